#include "os/temporary_files.h"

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
    const std::wstring pattern = win32::widen(join(folder, "*"));
    WIN32_FIND_DATAW entry{};
    const HANDLE listing =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};  // a drive's empty root
        return win32::lastSystemError();
    }
    do {
        if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0) continue;
        each(win32::narrow(entry.cFileName));
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return {};
}

void killThisProcess() {
    TerminateProcess(GetCurrentProcess(), 137);
    for (;;) Sleep(INFINITE);
}

}  // namespace korimbe::os
