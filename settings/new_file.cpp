#include "settings/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace korimbe::detail {

int createNewFile(const std::string& path, const struct stat* like) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like ? 0600 : 0666);
    if (fd < 0 || !like) return fd;
    // Owner first: a change of owner clears the set-id bits the mode then
    // restores. Where the owner may not be given away, the group may still be
    // one the process belongs to.
    if (::fchown(fd, like->st_uid, like->st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), like->st_gid);
    (void)::fchmod(fd, like->st_mode & 07777);
    return fd;
}

std::string replacementTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string target(resolved);
    std::free(resolved);
    return target;
}

}  // namespace korimbe::detail
