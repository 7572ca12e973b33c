// The system's lock on a folder, exclusive between processes, which goes
// when its holder ends, however it ends. On POSIX the folder itself carries
// it and no file appears; Windows locks a hidden file in the folder, which
// stays. Waiting and the time limit are the caller's.
#pragma once

#include <cstdint>
#include <string>

#include "os/error.h"

namespace korimbe::os {

class FolderLock {
public:
    enum class Attempt { Locked, Busy, Failed };

    FolderLock() = default;
    ~FolderLock();  // releases the lock
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    // Opens folder (ending with a separator; empty for the current folder)
    // for locking, taking no lock yet.
    static Expected<FolderLock> open(const std::string& folder);

    // Takes the lock without waiting: Busy while another holds it, Failed
    // when the folder cannot be locked.
    Attempt tryLock();

private:
    explicit FolderLock(std::intptr_t handle) : m_handle(handle) {}
    std::intptr_t m_handle = -1;  // the platform's handle of the open folder
};

}  // namespace korimbe::os
