#include "os/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "os/path.h"

namespace korimbe::os {

namespace {

bool inGroup(gid_t group) {
    if (group == ::getegid()) return true;
    gid_t groups[NGROUPS_MAX];
    const int count = ::getgroups(NGROUPS_MAX, groups);
    return std::find(groups, groups + std::max(count, 0), group) != groups + std::max(count, 0);
}

}  // namespace

Outcome replaceFile(const std::string& finished, const std::string& target) {
    if (std::rename(finished.c_str(), target.c_str()) != 0) return lastError();
    return {};
}

Descriptor holdReplaced(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

void releaseReplaced(Descriptor held) {
    if (held >= 0) ::close(held);
}

Outcome placeWithoutReplacing(const std::string& finished, const std::string& target) {
    if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EEXIST) {
        ::unlink(finished.c_str());
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    // A file system without that rename: a hard link does not replace either.
    if (::link(finished.c_str(), target.c_str()) == 0 || errno == EEXIST) {
        ::unlink(finished.c_str());
        return {};
    }
    if (::rename(finished.c_str(), target.c_str()) != 0) return lastError();
    return {};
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

Outcome writableOrMissing(const std::string& path) {
    // From the permission bits, as the owner, group or others see them:
    // access() would let root write anything. Root itself is held back only
    // by a file that nobody may write.
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MODE | STATX_UID | STATX_GID, &info) != 0) {
        if (errno == ENOENT) return {};
        return lastError();
    }
    if (info.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) return errorOf(EPERM);
    const uid_t user = ::geteuid();
    unsigned bit = S_IWOTH;
    if (user == 0) {
        bit = S_IWUSR | S_IWGRP | S_IWOTH;
    } else if (user == info.stx_uid) {
        bit = S_IWUSR;
    } else if (inGroup(info.stx_gid)) {
        bit = S_IWGRP;
    }
    if ((info.stx_mode & bit) != 0) return {};
    return errorOf(EACCES);
}

bool mayCreateFilesIn(const std::string& folder) {
    // For root this passes everywhere but on a read-only file system, which
    // is what root may indeed write to.
    return ::faccessat(AT_FDCWD, callPath(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(callPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace korimbe::os
