// Paths as the core holds them: std::string in the platform's narrow
// spelling. On POSIX that is the file system's bytes as they are (no
// encoding is assumed); on Windows it is UTF-8, turned into UTF-16 at each
// system call. A folder ends with a separator, and the empty folder stands
// for the current one. Only this facility knows which bytes separate: on
// POSIX '/' alone, on Windows '\' and '/'.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korimbe::os {

// The separator a folder made here ends with.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

bool isSeparator(char c);

// The index of the last separator in path, npos when there is none.
std::size_t lastSeparator(std::string_view path);

// path with a separator appended unless it is empty or ends with one.
std::string asFolder(std::string path);

// folder (ending with a separator, or empty) followed by name.
std::string join(std::string_view folder, std::string_view name);

// The folder part of path, up to and with its last separator; empty when
// path holds none.
std::string folderOf(std::string_view path);

// The part of path after its last separator (all of it when there is none).
std::string_view fileNameOf(std::string_view path);

// What a system call is given for folder: the current folder for the empty
// one (".").
std::string callPath(const std::string& folder);

// True when path names a place from the root (on Windows also a drive or a
// UNC share), not relative to the current folder.
bool isAbsolute(std::string_view path);

// The same path for std::filesystem, and back: on Windows the narrow form is
// UTF-8, which std::filesystem would read in the ANSI code page.
std::filesystem::path toFilesystemPath(const std::string& path);
std::string fromFilesystemPath(const std::filesystem::path& path);

}  // namespace korimbe::os
