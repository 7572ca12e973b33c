/*
 * Shows the system's chooser for files or for a folder and keeps what was picked as absolute
 * paths. Both modal calls first reset to the cancelled state, so an early return reads as 2 with
 * no path left from an earlier run. Then either the ModalHook answers or a COM chooser is shown; a
 * pick from the chooser is stored through the same choose() that a hook answer can call, so both
 * get the same path handling.
 */
#include "ui/platform/win32/file_dialog.h"

#include <shobjidl.h>

#include "ui/platform/win32/dialog_template.h"

namespace korimbe::win32ui {

namespace {

// COM on this thread for as long as one chooser is shown.
class ComApartment {
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        // S_FALSE, for a thread that already had COM in this mode, is a success too and needs its
        // own CoUninitialize. RPC_E_CHANGED_MODE took no reference, so a release then would undo
        // someone else's.
        if (SUCCEEDED(m_result)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    // A thread already in another apartment still has COM.
    bool ready() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// Holds one COM reference that a call fills in through &p; p starts null, so a failed call leaves
// nothing to release.
template <class T>
struct Releasing {
    T* p = nullptr;
    ~Releasing() {
        if (p) p->Release();
    }
};

std::string displayPath(IShellItem* item) {
    PWSTR name = nullptr;
    // Fails for items with no place in the file system; doModal() leaves such items out.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) return {};
    std::string path = narrow(name);
    CoTaskMemFree(name);
    return path;
}

// The chooser shown until the user ends it; false when cancelled or failed.
bool show(IFileOpenDialog* dialog, HWND owner) {
    return SUCCEEDED(dialog->Show(owner ? owner : GetActiveWindow()));
}

}  // namespace

std::string absolutePath(const std::string& path) {
    const std::wstring wide = widen(path);
    // Asked with no buffer, the call returns the size including the closing null; the second call
    // returns the length without it. For "C:\a" n is 5 and the string is cut to 4.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
    return narrow(full);
}

FileOpenDialog::FileOpenDialog(const std::string& filter, HWND owner) : m_owner(owner) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    // A piece counts only when a '|' follows it, so text after the last bar is dropped. "A|*.a||"
    // gives "A", "*.a" and an empty piece; the loop below takes the first pair and stops, since
    // the third piece has no partner.
    for (std::size_t bar; (bar = filter.find('|', from)) != std::string::npos; from = bar + 1)
        parts.push_back(filter.substr(from, bar - from));
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        m_labels.push_back(parts[i]);
        m_patterns.push_back(parts[i + 1]);
    }
}

std::string FileOpenDialog::fileTitleOf(const std::string& path) {
    std::string name =
        path.substr(path.find_last_of("\\/") == std::string::npos ? 0 : path.find_last_of("\\/") + 1);
    // The folder is already cut off, so a dot in its name does no harm: "C:\x.y\c.tar.gz" becomes
    // "c.tar.gz", then "c.tar".
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

void FileOpenDialog::choose(const std::vector<std::string>& paths) {
    m_paths.clear();
    for (const std::string& path : paths) m_paths.push_back(absolutePath(path));
    m_result = m_paths.empty() ? 2 : 1;
}

void FileOpenDialog::cancel() {
    m_paths.clear();
    m_result = 2;
}

std::string FileOpenDialog::promptDescription() const {
    std::string labels;
    for (const std::string& label : m_labels) labels += (labels.empty() ? "" : ", ") + label;
    return "file chooser (" + labels + ")";
}

int FileOpenDialog::doModal() {
    cancel();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    // Declared before the interface holders, so it is destroyed after them: their pointers must be
    // released before CoUninitialize.
    ComApartment com;
    Releasing<IFileOpenDialog> dialog;
    if (!com.ready() || FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_PPV_ARGS(&dialog.p))))
        return m_result;
    std::vector<std::wstring> texts;
    // The filter specs keep c_str() pointers into these strings. Growth of the vector would move
    // the strings and could leave the pointers dangling, so room for two per label is taken first.
    texts.reserve(2 * m_labels.size());
    std::vector<COMDLG_FILTERSPEC> types;
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        texts.push_back(widen(m_labels[i]));
        texts.push_back(widen(m_patterns[i]));
        types.push_back({texts[texts.size() - 2].c_str(), texts.back().c_str()});
    }
    if (!types.empty()) {
        dialog.p->SetFileTypes(static_cast<UINT>(types.size()), types.data());
        dialog.p->SetFileTypeIndex(1);
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.p->GetOptions(&options);
    // FOS_NOCHANGEDIR keeps the process's current folder, against which absolutePath() resolves
    // relative paths.
    options |= FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    if (m_multi) options |= FOS_ALLOWMULTISELECT;
    dialog.p->SetOptions(options);
    if (!show(dialog.p, m_owner)) return m_result;
    Releasing<IShellItemArray> items;
    if (FAILED(dialog.p->GetResults(&items.p))) return m_result;
    DWORD count = 0;
    items.p->GetCount(&count);
    std::vector<std::string> paths;
    for (DWORD i = 0; i < count; ++i) {
        Releasing<IShellItem> item;
        if (SUCCEEDED(items.p->GetItemAt(i, &item.p))) {
            std::string path = displayPath(item.p);
            if (!path.empty()) paths.push_back(std::move(path));
        }
    }
    choose(paths);
    return m_result;
}

std::string withTrailingSeparator(const std::string& folder) {
    std::string path = absolutePath(folder);
    // Going byte by byte works in UTF-8, where no byte of a longer character equals '/'. "C:/a"
    // ends as "C:\a\", while "C:\" keeps its single backslash.
    for (char& c : path)
        if (c == '/') c = '\\';
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

void FolderDialog::choose(const std::string& folder) {
    m_path = withTrailingSeparator(folder);
    m_result = 1;
}

void FolderDialog::cancel() {
    m_path.clear();
    m_result = 2;
}

int FolderDialog::doModal() {
    cancel();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    ComApartment com;
    Releasing<IFileOpenDialog> dialog;
    if (!com.ready() || FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_PPV_ARGS(&dialog.p))))
        return m_result;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.p->GetOptions(&options);
    dialog.p->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                         FOS_NOCHANGEDIR);
    if (!m_start.empty()) {
        const std::wstring start = widen(absolutePath(m_start));
        const DWORD attributes = GetFileAttributesW(start.c_str());
        Releasing<IShellItem> folder;
        // INVALID_FILE_ATTRIBUTES has every bit set and would pass the directory test, so it is
        // ruled out first. A start folder that fails here is simply not set.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder.p))))
            dialog.p->SetFolder(folder.p);
    }
    if (!show(dialog.p, m_owner)) return m_result;
    Releasing<IShellItem> chosen;
    if (FAILED(dialog.p->GetResult(&chosen.p))) return m_result;
    const std::string path = displayPath(chosen.p);
    if (!path.empty()) choose(path);
    return m_result;
}

}  // namespace korimbe::win32ui
