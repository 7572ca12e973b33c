// Drives the installed window as a user of the Explorer would, from outside
// the process, by the system's own means: the file is opened with the
// command the installer registered for "Open with", 作成 is pressed, the
// completion box is answered, and the window is closed.
//
//   korimbe-window-driver.exe FILE
//
// Prints, one a line in UTF-8: rows=<rows in the list>, output=<the output
// folder box>, done=<the completion box's count>, exit=<the window's exit
// status>. Any other window it shows meanwhile (a message box, a question)
// is printed as prompt=<its caption and texts>, and the window is ended and
// the driver too, with 1.
// clang-format off
#include <windows.h>  // before the headers that need its types
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <string>
#include <vector>

#include "res/ids.h"

namespace {

constexpr wchar_t kCaption[] = L"コリンベ";

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

void say(const std::string& line) {
    const std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

int fail(const std::string& why) {
    const std::string out = "window_driver: " + why + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    return 1;
}

std::wstring textOf(HWND window) {
    // WM_GETTEXT is marshalled across processes; GetWindowTextW is not.
    const LRESULT n = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The command "Open with" runs for a .txt file, as registered.
std::wstring openWithCommand() {
    wchar_t value[2048];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE,
                     L"Software\\Classes\\Applications\\korimbe.exe\\shell\\open\\command", nullptr,
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

BOOL CALLBACK addText(HWND window, LPARAM data) {
    const std::wstring text = textOf(window);
    if (!text.empty()) *reinterpret_cast<std::string*>(data) += " | " + utf8(text);
    return TRUE;
}

// A window's caption and its controls' texts, for a report.
std::string textsOf(HWND window) {
    std::string texts = utf8(textOf(window));
    EnumChildWindows(window, addText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

struct Found {
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process && IsWindowVisible(window)) found->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> visibleWindowsOf(DWORD process) {
    Found found{process, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

bool exited(HANDLE process, DWORD wait) { return WaitForSingleObject(process, wait) == WAIT_OBJECT_0; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return fail("usage: korimbe-window-driver.exe FILE");
    std::wstring command = openWithCommand();
    const std::size_t at = command.find(L"%1");
    if (at == std::wstring::npos)
        return fail("no \"Open with\" command with %1 is registered: " + utf8(command));
    command.replace(at, 2, argv[1]);

    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &started))
        return fail("cannot start " + utf8(command));
    CloseHandle(started.hThread);
    const HANDLE process = started.hProcess;

    HWND main = nullptr;
    for (int i = 0; i < 600 && !main; ++i) {
        if (exited(process, 50)) return fail("the window ended before it was shown");
        const HWND candidate = FindWindowW(L"#32770", kCaption);
        DWORD owner = 0;
        if (candidate) GetWindowThreadProcessId(candidate, &owner);
        // Made hidden, it is shown once its list and boxes are filled.
        if (owner == started.dwProcessId && IsWindowVisible(candidate) &&
            GetDlgItem(candidate, res::ids::main::kCreate))
            main = candidate;
    }
    if (!main) return fail("no main window \"コリンベ\" within 30 s");

    const HWND list = GetDlgItem(main, res::ids::main::kFileList);
    say("rows=" + std::to_string(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    say("output=" + utf8(textOf(GetDlgItem(main, res::ids::main::kOutputFolder))));

    // Posted: the click runs the whole Create, and its boxes, before it returns.
    PostMessageW(GetDlgItem(main, res::ids::main::kCreate), BM_CLICK, 0, 0);
    bool done = false;
    for (int i = 0; i < 1200 && !done; ++i) {
        if (exited(process, 50)) return fail("the window ended during Create");
        for (const HWND window : visibleWindowsOf(started.dwProcessId)) {
            if (window == main) continue;
            if (const HWND count = GetDlgItem(window, res::ids::done::kPageCount)) {
                say("done=" + utf8(textOf(count)));
                PostMessageW(GetDlgItem(window, res::ids::kOk), BM_CLICK, 0, 0);
                done = true;
                break;
            }
            if (GetDlgItem(window, res::ids::progress::kBar)) continue;
            // Anything else is a prompt the run should not have raised.
            say("prompt=" + textsOf(window));
            TerminateProcess(process, 99);
            return 1;
        }
    }
    if (!done) {
        std::string shown;
        for (const HWND window : visibleWindowsOf(started.dwProcessId))
            shown += " \"" + utf8(textOf(window)) + "\"";
        TerminateProcess(process, 99);
        return fail("no completion box within 60 s; shown:" + shown);
    }

    // The completion box gone, the window is closed as its close box would.
    for (int i = 0; i < 200 && GetDlgItem(main, res::ids::main::kCreate) && !IsWindowEnabled(main); ++i)
        Sleep(50);
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (!exited(process, 30000)) {
        TerminateProcess(process, 99);
        return fail("the window did not end when closed");
    }
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    say("exit=" + std::to_string(status));
    CloseHandle(process);
    return 0;
}
