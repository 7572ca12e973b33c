// files.h on Win32, where a file name's bytes are its UTF-8 text (os/ reads
// and writes every path through the wide calls).
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "cp932/cp932.h"
#include "os/path.h"
#include "ui/platform/files.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/file_dialog.h"

namespace plat {

namespace fs = std::filesystem;
using korimbe::os::fromFilesystemPath;
using korimbe::os::toFilesystemPath;

namespace {

// Only the needed length is asked for, and nothing is converted. The call gives 0 for invalid
// bytes but also for empty input, so empty text is accepted separately.
bool validUtf8(const std::string& bytes) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                               nullptr, 0) > 0 ||
           bytes.empty();
}

// * any run of bytes, ? one byte; a byte is compared as it is.
bool matches(std::string_view name, std::string_view pattern) {
    // star is the last * seen and resume the place in the name where its run now ends. On a
    // mismatch the run grows by one byte and the pattern restarts after the *. With "*.gz" and
    // "a.tar.gz" the first dot fails at "t", and the run grows until the second dot fits.
    std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so what is left of the pattern may only be stars, which match nothing
    // at all.
    return p == pattern.size();
}

}  // namespace

// Names from an archive of a Shift_JIS system may come as its bytes.
std::string fileNameText(const std::string& bytes) {
    // UTF-8 is tried first, so plain ASCII names come back unchanged.
    return validUtf8(bytes) ? bytes : korimbe::cp932::decode(bytes).utf8;
}

std::string fileNameBytes(const std::string& path) { return korimbe::win32ui::absolutePath(path); }

std::string encodeName(const std::string& text) { return text; }
std::string decodeName(const std::string& bytes) { return fileNameText(bytes); }

// With the error_code overload a missing or unreadable path gives false instead of throwing.
bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(toFilesystemPath(path), error);
}

// create_directories returns false for a folder that already exists, so success is judged by
// whether the folder is there afterwards.
bool makeFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(toFilesystemPath(path), error);
    return isFolder(path);
}

bool endsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(toFilesystemPath(path), error);
}

// Runs of separators make no empty patterns: "*.txt; *.log" gives two. Text without any pattern
// gives an empty list, with which listFolderFiles matches no file.
std::vector<std::string> splitPatterns(const std::string& text) {
    std::vector<std::string> out;
    std::string part;
    for (const char c : text) {
        if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            if (!part.empty()) out.push_back(std::move(part));
            // A moved-from string has no specified content, so it is cleared before the next part.
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out.push_back(std::move(part));
    return out;
}

// Walks the folder, keeps the regular files whose bare name fits a pattern and counts the other
// regular files in skipped. A folder that cannot be opened gives an empty result, and an error on
// the way ends the walk with what was found so far.
FolderFiles listFolderFiles(const std::string& folder, const std::vector<std::string>& patterns,
                            bool subfolders) {
    struct Found {
        std::string key;  // the path below the folder
        std::string path;
    };
    std::vector<Found> found;
    FolderFiles result;
    const fs::path root = toFilesystemPath(folder);
    std::error_code error;
    auto consider = [&](const fs::directory_entry& entry) {
        // Kept apart from the outer error, which the loops test: one entry that cannot be examined
        // is passed over without ending the walk.
        std::error_code e;
        if (!entry.is_regular_file(e)) return;
        const std::string name = fromFilesystemPath(entry.path().filename());
        if (std::none_of(patterns.begin(), patterns.end(),
                         [&](const std::string& p) { return matches(name, p); })) {
            ++result.skipped;
            return;
        }
        found.push_back(
            {fromFilesystemPath(entry.path().lexically_relative(root)), fromFilesystemPath(entry.path())});
    };
    if (subfolders) {
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            consider(*it);
    } else {
        for (auto it = fs::directory_iterator(root, error); !error && it != fs::directory_iterator();
             it.increment(error))
            consider(*it);
    }
    // Directory iteration promises no order. The keys are compared bytewise, so "B.txt" comes
    // before "a.txt".
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    for (Found& f : found) result.files.push_back(std::move(f.path));
    return result;
}

struct TemporaryFolder::State {
    std::string path;  // empty when none could be made
};

// Tries up to 100 random names. Creating the folder is itself the test for a free name, so no
// other program can take it in between. On failure the path stays empty and isValid() gives false.
TemporaryFolder::TemporaryFolder(const std::string& prefix) : m_state(std::make_unique<State>()) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, temp)) return;
    std::random_device random;
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        // The array's size includes the terminator, so one is taken off to draw from the 36
        // characters only.
        for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof(letters) - 1)];
        const std::string path = korimbe::win32ui::narrow(temp) + name;
        if (CreateDirectoryW(korimbe::win32ui::widen(path).c_str(), nullptr)) {
            m_state->path = path + "\\";
            return;
        }
        // Only a taken name is worth another try; other errors would meet the next name as well.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

// Deletes the folder with everything in it. The error_code keeps a failure from throwing out of
// the destructor.
TemporaryFolder::~TemporaryFolder() {
    if (m_state->path.empty()) return;
    std::error_code error;
    fs::remove_all(toFilesystemPath(m_state->path), error);
}

bool TemporaryFolder::isValid() const { return !m_state->path.empty(); }
std::string TemporaryFolder::path() const { return m_state->path; }

}  // namespace plat
