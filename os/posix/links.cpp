/*
 * Walks a chain of links, checking each link's owner before reading where it leads; the first name
 * that is no link, or cannot be examined, ends the walk without an error.
 */
#include "os/links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "os/path.h"

namespace korimbe::os {

namespace {

// The links of one path name the kernel follows at most.
constexpr int kMaxLinks = 40;

std::string linkTarget(const std::string& path, std::size_t size) {
    std::vector<char> buffer(size + 1);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return {};
        // A full buffer may hold a target cut short, so only a shorter result is taken.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

Outcome mayFollow(const std::string& path) {
    std::string current = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
        const std::string folder = folderOf(current);
        struct stat holder {};
        if (::stat(callPath(folder).c_str(), &holder) != 0) return lastError();
        const bool shared = (holder.st_mode & S_ISVTX) && (holder.st_mode & S_IWOTH);
        // In a folder of mode 1777 owned by 0, user 1000 may follow links of 1000 and 0, but one
        // of 1001 gives EACCES.
        if (shared && link.st_uid != ::geteuid() && link.st_uid != holder.st_uid) return errorOf(EACCES);
        const std::string target = linkTarget(current, static_cast<std::size_t>(link.st_size));
        if (target.empty()) return lastError();
        // A relative target counts from the link's own folder: /tmp/a leading to b gives /tmp/b.
        current = isAbsolute(target) ? target : folder + target;
    }
    return {};  // the open reports the loop
}

}  // namespace korimbe::os
