// One writer at a time in a settings folder: an exclusive advisory lock on
// the folder itself (no lock file appears beside the settings), held from an
// update's first read to its last rename. Readers take none: every rewrite
// replaces its file in one rename. A store file that is a link is rewritten
// where it leads, so the folders it leads into are locked too: two folders
// whose files lead to the same place are one store.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "os/folder_lock.h"

namespace korimbe {

inline constexpr std::chrono::milliseconds kLockTimeout{10000};

class FolderLock {
public:
    FolderLock() = default;

    // Waits up to timeout for the lock of folder (ending with a separator;
    // empty for the current folder) and of the folders its store files lead
    // into, taken in one order by every process. Fails with the update error of
    // korim2.ini when the wait runs out or the folder cannot be locked, with
    // its cannot-open message when the folder cannot be opened.
    static Result<FolderLock> acquire(const std::string& folder,
                                      std::chrono::milliseconds timeout = kLockTimeout);

private:
    std::vector<os::FolderLock> m_locks;
};

}  // namespace korimbe
