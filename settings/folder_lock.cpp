#include "settings/folder_lock.h"

#include <thread>
#include <utility>

#include "settings/messages.h"

namespace korimbe {

Result<FolderLock> FolderLock::acquire(const std::string& folder, std::chrono::milliseconds timeout) {
    os::Expected<os::FolderLock> opened = os::FolderLock::open(folder);
    if (!opened) return msg::cannotOpenStoreFile(msg::kSettingsFileName, opened.error().code);
    FolderLock lock(std::move(opened).value());
    // The system's lock cannot wait with a limit: try, and sleep a little
    // between tries.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const os::FolderLock::Attempt attempt = lock.m_lock.tryLock();
        if (attempt == os::FolderLock::Attempt::Locked) return lock;
        if (attempt == os::FolderLock::Attempt::Failed) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return Failure{msg::updateError(msg::kSettingsFileName)};
}

}  // namespace korimbe
