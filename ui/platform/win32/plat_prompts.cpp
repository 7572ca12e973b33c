// message_box.h, file_dialog.h and desktop.h on Win32, over this backend's
// boxes, choosers and opener (message_box.h, file_dialog.h, desktop.h here),
// answered through the platform layer's modal hook.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/result.h"
#include "cp932/cp932.h"
#include "ui/platform/desktop.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/message_box.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/desktop.h"
#include "ui/platform/win32/file_dialog.h"
#include "ui/platform/win32/message_box.h"

namespace plat {

namespace w = korimbe::win32ui;

namespace {
// Null when there is no parent, or when the parent has no backend or no window made yet; the
// chooser is then opened with a null owner.
HWND ownerOf(Window* parent) { return parent && parent->backend() ? parent->backend()->window() : nullptr; }
}  // namespace

std::string applicationTitle() { return w::applicationTitle(); }

void messageBox(const std::string& text) { w::messageBox(text); }

QuestionAnswer askYesNo(const std::string& text, const std::string& checkText) {
    const w::QuestionAnswer answer = w::askYesNo(text, checkText);
    return {answer.yes, answer.checked};
}

// A path's bytes are UTF-8 on Windows: the file system's text as it is.
std::string failureText(const korimbe::Failure& failure) {
    // Only the text before and after the path is decoded from CP932. The path is joined in
    // untouched, since decoding its UTF-8 bytes as CP932 would garble every name outside ASCII.
    return korimbe::cp932::decode(failure.textBeforePath()).utf8 + std::string(failure.path()) +
           korimbe::cp932::decode(failure.textAfterPath()).utf8;
}

void messageBox(const korimbe::Failure& failure) { messageBox(failureText(failure)); }

// Ends the process with exit code 1 in either case; an empty text only means that nothing is
// printed or shown first. std::exit runs static destructors and atexit handlers, but not the
// destructors of the callers' local objects.
void fatal(const std::string& text) {
    if (!text.empty()) {
        // Written and flushed before the box is put up, so the line is already out while the box
        // waits.
        std::fprintf(stderr, "%s: %s\n", applicationTitle().c_str(), text.c_str());
        std::fflush(stderr);
        messageBox(text);
    }
    std::exit(1);
}

void fatal(const korimbe::Failure& failure) { fatal(failureText(failure)); }

// ---- file_dialog.h

FileOpenDialog::FileOpenDialog(const std::string& filter, Window* parent) : m_parent(parent) {
    // The backend's class does the parsing; only the labels and patterns are kept, and DoModal
    // joins them into a filter again.
    const w::FileOpenDialog parsed(filter);
    m_labels = parsed.filterLabels();
    m_patterns = parsed.filterPatterns();
}

std::string FileOpenDialog::fileTitleOf(const std::string& path) {
    return w::FileOpenDialog::fileTitleOf(path);
}

// An empty list counts as cancelled (2), otherwise the result is 1. DoModal ends here with the
// real chooser's paths.
void FileOpenDialog::choose(const std::vector<std::string>& paths) {
    m_paths.clear();
    for (const std::string& path : paths) m_paths.push_back(w::absolutePath(path));
    m_result = m_paths.empty() ? 2 : 1;
}

void FileOpenDialog::cancel() {
    m_paths.clear();
    m_result = 2;
}

std::string FileOpenDialog::promptDescription() const {
    std::string labels;
    // The labels "Text" and "All" give "file chooser (Text, All)".
    for (const std::string& label : m_labels) labels += (labels.empty() ? "" : ", ") + label;
    return "file chooser (" + labels + ")";
}

int FileOpenDialog::DoModal() {
    // Starts from the cancelled state, so a hook that answers nothing gives 2, and no paths of an
    // earlier run are left behind.
    cancel();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    std::string filter;
    // The labels "Text" and "All" with the patterns "*.txt" and "*.*" give "Text|*.txt|All|*.*||",
    // the last bar closing the list. Each label needs its pattern at the same index.
    for (std::size_t i = 0; i < m_labels.size(); ++i) filter += m_labels[i] + "|" + m_patterns[i] + "|";
    filter += "|";
    w::FileOpenDialog chooser(filter, ownerOf(m_parent));
    chooser.setMultiSelect(m_multi);
    // With any other answer the cancelled state set at the start stands.
    if (chooser.doModal() == 1) choose(chooser.pathNames());
    return m_result;
}

std::string withTrailingSeparator(const std::string& folder) { return w::withTrailingSeparator(folder); }

void FolderDialog::choose(const std::string& folder) {
    // Stored with its separator, so a file name can be appended to it directly.
    m_path = withTrailingSeparator(folder);
    m_result = 1;
}

void FolderDialog::cancel() {
    m_path.clear();
    m_result = 2;
}

int FolderDialog::DoModal() {
    cancel();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    // The start folder is used only on this way, not when the hook answers.
    w::FolderDialog chooser(m_start, ownerOf(m_parent));
    if (chooser.doModal() == 1) choose(chooser.pathName());
    return m_result;
}

// ---- desktop.h

FileOpener setFileOpener(FileOpener opener) {
    // The backend's opener takes the same shape.
    w::UrlOpener previous = w::setUrlOpener(opener ? w::UrlOpener(std::move(opener)) : w::UrlOpener());
    // An empty opener stays empty in both directions, so the caller can test what it gets back.
    return previous ? FileOpener(std::move(previous)) : FileOpener();
}

// The callback is left unnamed because it is never called here; the returned bool is the only
// report of a failure.
bool openLocalFile(const std::string& path, const std::function<void()>&) {
    // The system's opener answers at once: nothing fails later.
    return w::openLocalFile(path);
}

}  // namespace plat
