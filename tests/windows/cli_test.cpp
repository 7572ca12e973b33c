// korimbe-cli.exe as a Windows user meets it: the help names the folder
// Windows keeps the settings in, and a settings folder with a Japanese name
// given in the environment is the one written.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path besideThisProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / name;
}

struct Outcome {
    DWORD code = 0;
    std::string output;
};

// Runs korimbe-cli.exe with arguments (already quoted), its standard output
// and error read through one pipe.
Outcome runCli(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    Outcome outcome;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {~0u, "no pipe"};
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring command = L"\"" + besideThisProgram(L"korimbe-cli.exe").wstring() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return {~0u, "not started"};
    }
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) outcome.output.append(buffer, n);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &outcome.code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return outcome;
}

// The columns of a line on a console: two for the Japanese characters of
// the help (three bytes each in UTF-8), else one.
std::size_t columns(const std::string& line) {
    std::size_t width = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) width += byte >= 0xE3 && byte <= 0xEF ? 2 : 1;
    }
    return width;
}

// The folder and the variable as cmd.exe writes them, the lines with the
// longer spellings still within an 80-column console.
TEST(Cli, HelpNamesTheWindowsSettingsFolder) {
    for (const wchar_t* arguments : {L"--help", L"settings --help", L"convert --help"}) {
        const Outcome help = runCli(arguments);
        EXPECT_EQ(0u, help.code) << help.output;
        EXPECT_NE(std::string::npos, help.output.find("%APPDATA%\\Korimbe\\")) << help.output;
        EXPECT_NE(std::string::npos, help.output.find("%KORIMBE_SETTINGS_DIR%")) << help.output;
        EXPECT_EQ(std::string::npos, help.output.find("$KORIMBE")) << help.output;
        EXPECT_EQ(std::string::npos, help.output.find(".config")) << help.output;
        std::istringstream lines(help.output);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("%KORIMBE_SETTINGS_DIR%") != std::string::npos ||
                line.find("%APPDATA%") != std::string::npos) {
                EXPECT_LE(columns(line), 80u) << line;
            }
        }
    }
}

TEST(Cli, SettingsGoIntoAJapaneseFolderNamedByTheEnvironment) {
    const korimbe::testing::TempDir dir;
    const fs::path folder = fs::path(std::u8string(dir.path().begin(), dir.path().end())) / L"設定フォルダー";
    fs::create_directory(folder);
    for (const wchar_t* ini : {L"korim1.ini", L"korim2.ini", L"korim3.ini"})
        fs::copy_file(besideThisProgram(ini), folder / ini);
    ASSERT_TRUE(SetEnvironmentVariableW(L"KORIMBE_SETTINGS_DIR", folder.wstring().c_str()));
    const Outcome set = runCli(L"settings set 日本語 mode=2");
    const Outcome path = runCli(L"settings path");
    const Outcome show = runCli(L"settings show 日本語");
    SetEnvironmentVariableW(L"KORIMBE_SETTINGS_DIR", nullptr);
    EXPECT_EQ(0u, set.code) << set.output;
    // Only the folder that took the setting knows the name.
    EXPECT_EQ(0u, show.code) << show.output;
    const std::u8string expected = folder.u8string();
    EXPECT_NE(std::string::npos, path.output.find(std::string(expected.begin(), expected.end())))
        << path.output;
}

}  // namespace
