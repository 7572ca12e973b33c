#include "os/folder_lock.h"

#include <utility>

#include "os/path.h"
#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

// A folder cannot carry a byte-range lock on Windows: a hidden file in it
// does, and stays there between runs (removing it would race a process
// that has just opened it).
constexpr char kLockFileName[] = "korimbe.lock";

void release(std::intptr_t value) {
    if (value == -1) return;
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    OVERLAPPED at{};
    // Explicitly: the system releases a closed handle's locks only later.
    UnlockFileEx(handle, 0, 1, 0, &at);
    CloseHandle(handle);
}

}  // namespace

FolderLock::~FolderLock() { release(m_handle); }

FolderLock::FolderLock(FolderLock&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release(m_handle);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

Expected<FolderLock> FolderLock::open(const std::string& folder) {
    const std::string path = join(folder, kLockFileName);
    const HANDLE handle =
        CreateFileW(win32::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return win32::pathError(path);
    return FolderLock(reinterpret_cast<std::intptr_t>(handle));
}

FolderLock::Attempt FolderLock::tryLock() {
    if (m_handle == -1) return Attempt::Failed;
    OVERLAPPED at{};
    if (LockFileEx(reinterpret_cast<HANDLE>(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   1, 0, &at))
        return Attempt::Locked;
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Attempt::Busy : Attempt::Failed;
}

}  // namespace korimbe::os
