#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/system.h"

namespace korimbe::cli::system {

namespace {

HANDLE handleOf(Stream stream) {
    return GetStdHandle(stream == Stream::Input    ? STD_INPUT_HANDLE
                        : stream == Stream::Output ? STD_OUTPUT_HANDLE
                                                   : STD_ERROR_HANDLE);
}

std::string utf8Of(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string text(static_cast<std::size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    return text;
}

UINT g_outputCodePage = 0;
UINT g_inputCodePage = 0;

// The console is the user's after this program: its code pages go back.
void restoreConsole() {
    if (g_outputCodePage) SetConsoleOutputCP(g_outputCodePage);
    if (g_inputCodePage) SetConsoleCP(g_inputCodePage);
}

}  // namespace

void utf8Arguments(int& argc, char**& argv) {
    // The C runtime's argv is in the ANSI code page, which may lack the
    // characters of a file name: the wide command line has them all.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return;
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back(utf8Of(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

void startConsole() {
    // Pages, lists and store files are bytes: the C runtime's text mode
    // would turn each LF of a page written to standard output into CR CR LF.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Messages are UTF-8 inside; a console shows them as such.
    if (GetConsoleWindow() || isTerminal(Stream::Error) || isTerminal(Stream::Output)) {
        g_outputCodePage = GetConsoleOutputCP();
        g_inputCodePage = GetConsoleCP();
        SetConsoleOutputCP(CP_UTF8);
        SetConsoleCP(CP_UTF8);
        std::atexit(restoreConsole);
    }
}

bool isTerminal(Stream stream) {
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    // The NUL device is a character device too, but no console.
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode);
}

std::optional<int> errorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handleOf(Stream::Error), &info)) return std::nullopt;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns <= 0) return std::nullopt;
    return columns;
}

// Arguments and messages are UTF-8 here: the arguments come from the wide
// command line, and the console is switched to UTF-8 above.
bool consoleIsUtf8() { return true; }

bool japaneseLocale() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

std::string toConsole(std::string_view utf8) { return std::string(utf8); }

std::string fromConsole(std::string_view bytes, bool& valid) {
    valid = true;
    return std::string(bytes);
}

std::optional<std::uint64_t> regularFileSize(int descriptor) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) || info.Directory)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
}

}  // namespace korimbe::cli::system
