#include "os/temporary_files.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "os/path.h"
#include "os/win32/win32.h"

namespace korimbe::os {

long processId() { return static_cast<long>(GetCurrentProcessId()); }

bool processGone(long pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process; denied is doubt
    DWORD code = 0;
    // A process that ended may still be held open by someone.
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

Outcome listFolder(const std::string& folder, const std::function<void(std::string_view name)>& each) {
    const std::wstring pattern = win32::widen(join(asFolder(folder), "*"));
    WIN32_FIND_DATAW entry{};
    const HANDLE listing =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) {
        const Error error = win32::pathError(folder);
        // Nothing matched: an empty folder (a drive's root has no "." either),
        // or no folder at all.
        const DWORD attributes = GetFileAttributesW(win32::widen(callPath(folder)).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
        if (attributes != INVALID_FILE_ATTRIBUTES) return errorOf(ENOTDIR);
        return error;
    }
    do {
        if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0) continue;
        each(win32::narrow(entry.cFileName));
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return {};
}

Expected<Descriptor> createScratchFile() {
    // Named, as Windows has no unnamed files, but hidden in the folder for
    // temporary files, shared with nobody, and deleted by the system when
    // the last handle closes, however the process ends.
    static std::atomic<unsigned> sequence = 0;
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return win32::lastSystemError();
    for (int attempt = 0;; ++attempt) {
        const std::wstring path = std::wstring(folder, n) + L".korimbe-scratch-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(sequence++) + L".tmp";
        const HANDLE handle = CreateFileW(
            path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return win32::descriptorOf(handle, _O_RDWR);
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100) return win32::lastSystemError();
    }
}

void killThisProcess() {
    TerminateProcess(GetCurrentProcess(), 137);
    for (;;) Sleep(INFINITE);
}

}  // namespace korimbe::os
