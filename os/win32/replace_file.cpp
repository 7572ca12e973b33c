#include "os/replace_file.h"

#include <cerrno>
#include <vector>

#include "os/path.h"
#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

// An indexer or a virus scanner may hold a file for a moment just after it
// was written or while it is read; such a hold is waited out, briefly.
bool heldForAMoment(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}
constexpr int kAttempts = 20;
constexpr DWORD kPauseMs = 50;

bool readOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// "\\?\C:\x" and "\\?\UNC\server\share\x" as the paths they stand for.
std::string withoutPrefix(std::string path) {
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
    if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

}  // namespace

// An open file cannot be replaced here: nothing is held.
Descriptor holdReplaced(const std::string&) { return -1; }

void releaseReplaced(Descriptor) {}

Outcome replaceFile(const std::string& finished, const std::string& target) {
    // Every handle on finished is closed by now; the move is one step, and
    // written through before it returns. A failed move leaves the old file
    // as it was.
    const std::wstring from = win32::widen(finished);
    const std::wstring to = win32::widen(target);
    if (readOnly(to)) return errorOf(EACCES);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD error = GetLastError();
        if (!heldForAMoment(error) || attempt == kAttempts) return errorOf(win32::errnoOf(error));
        Sleep(kPauseMs);
    }
}

Outcome placeWithoutReplacing(const std::string& finished, const std::string& target) {
    const std::wstring from = win32::widen(finished);
    const std::wstring to = win32::widen(target);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            DeleteFileW(from.c_str());
            return {};
        }
        if (!heldForAMoment(error) || attempt == kAttempts) return errorOf(win32::errnoOf(error));
        Sleep(kPauseMs);
    }
}

std::string replacementTarget(const std::string& path) {
    const HANDLE own = win32::openForAttributes(path, true);
    if (own == INVALID_HANDLE_VALUE) return path;
    const bool link = win32::isLinkOrJunction(own);
    CloseHandle(own);
    if (!link) return path;
    const HANDLE target = win32::openForAttributes(path, false);
    if (target == INVALID_HANDLE_VALUE) return {};  // a link that leads nowhere
    std::vector<wchar_t> buffer(MAX_PATH);
    std::string resolved;
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(target, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) break;
        if (n < buffer.size()) {
            resolved = withoutPrefix(win32::narrow(std::wstring_view(buffer.data(), n)));
            break;
        }
        buffer.resize(n + 1);
    }
    CloseHandle(target);
    return resolved;
}

Outcome writableOrMissing(const std::string& path) {
    const std::wstring wide = win32::widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
        return errorOf(win32::errnoOf(error));
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) return errorOf(EACCES);
    // The file's permissions, as the system judges them for this user (the
    // read-only flag is not all: under Program Files the folder's access
    // list forbids writing). Another program holding it is no refusal.
    const HANDLE handle =
        CreateFileW(wide.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return {};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return {};
    return errorOf(win32::errnoOf(error));
}

bool mayCreateFilesIn(const std::string& folder) {
    // Tried, not judged from attributes: a folder's read-only flag means
    // nothing on Windows, and what counts is its access list.
    const std::string trial =
        join(asFolder(folder), ".korimbe-trial." + std::to_string(GetCurrentProcessId()) + ".tmp");
    const HANDLE handle =
        CreateFileW(win32::widen(trial).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                        FILE_FLAG_OPEN_REPARSE_POINT,
                    nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

void syncFolder(const std::string&) {
    // Nothing to do: a folder cannot be flushed on Windows, and each move
    // above is written through.
}

}  // namespace korimbe::os
