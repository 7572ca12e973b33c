// Ctrl+C in the console of a running korimbe-cli.exe: the page being written
// goes with its temporary file, an older page of that name stays whole, and
// the program ends with 130. Needs a console shared with the program; where
// the test has none (ctest's pipes) it is skipped, and scripts/test-windows
// runs it once more on a terminal of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path besideThisProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / name;
}

bool temporaryPageIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().wstring().starts_with(L".korimbe-")) return true;
    return false;
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Interrupt, CtrlCRemovesThePageBeingWrittenAndKeepsTheOldOne) {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))
        GTEST_SKIP() << "no console to send Ctrl+C through";
    korimbe::testing::TempDir dir;
    const fs::path folder(std::u8string(dir.path().begin(), dir.path().end()));
    std::ofstream(folder / "stdin.html", std::ios::binary) << "the older page";

    // The source is a pipe this test keeps open: the row waits in the middle
    // of its page until the interrupt comes.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // A backslash before the closing quote would escape it.
    std::wstring output = folder.wstring();
    if (output.ends_with(L'\\')) output.pop_back();
    std::wstring command =
        L"\"" + besideThisProgram(L"korimbe-cli.exe").wstring() + L"\" convert -q -o \"" + output + L"\" -";
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(readEnd);
    const std::string part(64 * 1024, 'a');
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writeEnd, part.data(), static_cast<DWORD>(part.size()), &written, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!temporaryPageIn(folder) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(temporaryPageIn(folder)) << "the row never started its page";

    // To every process of the console: this one ignores it.
    SetConsoleCtrlHandler(nullptr, TRUE);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
    SetConsoleCtrlHandler(nullptr, FALSE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(writeEnd);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(130u, code);
    EXPECT_FALSE(temporaryPageIn(folder));
    EXPECT_EQ("the older page", contentOf(folder / "stdin.html"));
}

}  // namespace
