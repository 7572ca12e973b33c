/*
 * Turns a stat result into a FileStatus through one helper, so the three queries differ only in
 * their call: stat follows a link, lstat describes the link itself, fstat asks about an open
 * descriptor. A failed call gives its errno as an Error and no status.
 */
#include "os/file_identity.h"

#include <sys/stat.h>

namespace korimbe::os {

namespace {

FileStatus statusFrom(const struct stat& info) {
    FileStatus status;
    if (S_ISREG(info.st_mode))
        status.type = FileType::Regular;
    else if (S_ISDIR(info.st_mode))
        status.type = FileType::Folder;
    else if (S_ISLNK(info.st_mode))
        status.type = FileType::SymbolicLink;
    if (S_ISREG(info.st_mode)) status.size = static_cast<std::uint64_t>(info.st_size);
    status.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // 07777 drops the type bits and keeps the permission, set-id and sticky bits: 0100644 becomes
    // 0644.
    status.ownership = {static_cast<std::uint32_t>(info.st_mode & 07777),
                        static_cast<std::uint32_t>(info.st_uid), static_cast<std::uint32_t>(info.st_gid)};
    return status;
}

}  // namespace

Expected<FileStatus> statusOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return lastError();
    return statusFrom(info);
}

Expected<FileStatus> linkStatusOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return lastError();
    return statusFrom(info);
}

Expected<FileStatus> statusOf(Descriptor descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return lastError();
    return statusFrom(info);
}

}  // namespace korimbe::os
