#include "os/path.h"

#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

// "C:" before anything else: the drive, which ends a folder part as a
// separator does ("C:memo.txt" is memo.txt in drive C's current folder).
bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

std::string asFolder(std::string path) {
    if (path.empty() || isSeparator(path.back())) return path;
    if (path.size() == 2 && hasDrive(path)) return path;  // "C:\" would be another folder
    path += '\\';
    return path;
}

std::string join(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

std::string folderOf(std::string_view path) {
    std::size_t end = path.find_last_of("\\/");
    if (end == std::string_view::npos && hasDrive(path)) end = 1;
    return end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

std::string_view fileNameOf(std::string_view path) {
    std::size_t end = path.find_last_of("\\/");
    if (end == std::string_view::npos && hasDrive(path)) end = 1;
    return end == std::string_view::npos ? path : path.substr(end + 1);
}

std::string callPath(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

bool isAbsolute(std::string_view path) {
    if (!path.empty() && isSeparator(path.front())) return true;  // a UNC share, or the drive's root
    return hasDrive(path) && path.size() >= 3 && isSeparator(path[2]);
}

std::filesystem::path toFilesystemPath(const std::string& path) {
    return std::filesystem::path(win32::widen(path));
}

std::string fromFilesystemPath(const std::filesystem::path& path) { return win32::narrow(path.native()); }

}  // namespace korimbe::os
