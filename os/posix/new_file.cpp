#include "os/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimbe::os {

Expected<Descriptor> createNewFile(const std::string& path, const FileOwnership* like) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like ? 0600 : 0666);
    if (fd < 0) return lastError();
    if (!like) return fd;
    // Owner first: a change of owner clears the set-id bits the mode then
    // restores. Where the owner may not be given away, the group may still be
    // one the process belongs to.
    if (::fchown(fd, like->owner, like->group) != 0) {
        // Failing that too, the file keeps the process's group: still the user's.
        const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), like->group);
        static_cast<void>(groupOnly);
    }
    (void)::fchmod(fd, like->mode & 07777);
    return fd;
}

Outcome makePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0) return lastError();
    return {};
}

}  // namespace korimbe::os
