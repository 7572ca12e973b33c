/*
 * Takes an exclusive flock on a directory, with the open descriptor standing for the lock: acquire
 * opens and locks it, a move hands it on and leaves -1 behind, and closing it gives the lock up.
 */
#include "settings/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "settings/messages.h"

namespace korimbe {

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing the descriptor releases the lock
}

FolderLock::FolderLock(FolderLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Result<FolderLock> FolderLock::acquire(const std::string& folder, std::chrono::milliseconds timeout) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return msg::cannotOpenStoreFile(msg::kSettingsFileName, errno);
    // From here on the descriptor has an owner, so the failing exits below close it too.
    FolderLock lock(fd);
    // flock cannot wait with a limit: try, and sleep a little between tries.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // The pauses run 1, 2, 4, 8, 16, then 20 ms, each cut to the time left, so one last try
        // follows the deadline.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return Failure{msg::updateError(msg::kSettingsFileName)};
}

}  // namespace korimbe
