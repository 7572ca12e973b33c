/*
 * Holds an flock on a descriptor of the folder, which the object owns; -1 stands for no folder.
 * open gets the descriptor, tryLock may then be called repeatedly on it, and the destructor or a
 * move assignment closes it.
 */
#include "os/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "os/path.h"

namespace korimbe::os {

FolderLock::~FolderLock() {
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));  // closing the descriptor releases the lock
}

FolderLock::FolderLock(FolderLock&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (m_handle >= 0) ::close(static_cast<int>(m_handle));
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

Expected<FolderLock> FolderLock::open(const std::string& folder) {
    // The folder itself carries the lock, so no lock file appears in it.
    const int fd = ::open(callPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    return FolderLock(fd);
}

FolderLock::Attempt FolderLock::tryLock() {
    if (m_handle < 0) return Attempt::Failed;
    if (::flock(static_cast<int>(m_handle), LOCK_EX | LOCK_NB) == 0) return Attempt::Locked;
    // A call cut short by a signal counts as Busy, a reason to try again and not a failure of the
    // folder.
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Busy : Attempt::Failed;
}

}  // namespace korimbe::os
