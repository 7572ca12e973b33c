/*
 * Splits and joins paths as plain text, without a system call, so a path need not exist. A folder
 * keeps its closing slash, which lets folderOf and fileNameOf cut a path into two parts that join
 * puts back together.
 */
#include "os/path.h"

namespace korimbe::os {

bool isSeparator(char c) { return c == '/'; }

std::size_t lastSeparator(std::string_view path) { return path.rfind('/'); }

std::string asFolder(std::string path) {
    // The empty folder must stay empty: a slash would turn the current folder into the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string join(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // The view points into path's characters, which must outlive it.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string callPath(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::filesystem::path toFilesystemPath(const std::string& path) { return std::filesystem::path(path); }

std::string fromFilesystemPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace korimbe::os
