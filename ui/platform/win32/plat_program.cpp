// program.h on Win32: the command line from the system's wide one, help and
// version said on the console the program was started from.
#include <windows.h>
// After windows.h, which it takes for granted.
#include <shellapi.h>

#include <cstdio>
#include <string_view>

#include "ui/platform/program.h"
#include "ui/platform/win32/dialog_template.h"

namespace plat {

namespace w = korimbe::win32ui;

bool userLanguageIsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// The system's own dialogs (the choosers, the message boxes' buttons it
// captions) already speak the user's language.
bool loadSystemTranslations() { return true; }

namespace {

std::string helpText(const ProgramInfo& info) {
    const bool japanese = userLanguageIsJapanese();
    std::string text = (japanese ? "使い方: " : "Usage: ") + info.name +
                       (japanese ? " [オプション]" : " [options]") + " [FILE...]\n" + info.description +
                       "\n\n" + (japanese ? "オプション:\n" : "Options:\n");
    auto option = [&text](const std::string& names, const std::string& help) {
        std::string line = "  " + names;
        line.resize(std::max<std::size_t>(line.size() + 2, 26), ' ');
        // Lines after the first stand under the first's text.
        std::string indented;
        for (const char c : help)
            indented += c == '\n' ? std::string("\n") + std::string(26, ' ') : std::string(1, c);
        text += line + indented + "\n";
    };
    option("-?, -h, --help", japanese ? "このヘルプを表示します。" : "Displays help on commandline options.");
    option("-v, --version", japanese ? "バージョンを表示します。" : "Displays version information.");
    option("--settings-dir <DIR>", info.settingsDirHelp);
    text += japanese ? "\n引数:\n" : "\nArguments:\n";
    std::string files = "  FILE";
    files.resize(26, ' ');
    text += files + info.filesHelp + "\n";
    return text;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& info) {
    CommandLine line;
    std::string error;
    bool help = false;
    bool version = false;
    bool options = true;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help" || a == "-?" || a == "--help-all")) {
            help = true;
        } else if (options && (a == "-v" || a == "--version")) {
            version = true;
        } else if (options && a == "--settings-dir") {
            if (i + 1 < arguments.size())
                line.settingsDir = arguments[++i];
            else if (error.empty())
                error = "Missing value after '--settings-dir'.";
        } else if (options && a.rfind("--settings-dir=", 0) == 0) {
            line.settingsDir = a.substr(std::string_view("--settings-dir=").size());
        } else if (options && a.size() > 1 && a[0] == '-') {
            if (error.empty()) error = "Unknown option '" + a.substr(a.find_first_not_of('-')) + "'.";
        } else {
            line.files.push_back(a);
        }
    }
    // Help wins over the errors of other arguments, as with other programs.
    if (help) {
        line = {CommandLine::Action::Help, helpText(info), std::nullopt, {}};
    } else if (version) {
        line = {CommandLine::Action::Version, info.name + " " + info.version, std::nullopt, {}};
    } else if (!error.empty()) {
        line = {CommandLine::Action::UsageError, error, std::nullopt, {}};
    }
    return line;
}

namespace {

std::vector<std::string> systemArguments() {
    std::vector<std::string> out;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) out.push_back(w::narrow(wide[i]));
    if (wide) LocalFree(wide);
    return out;
}

// A window program has no console of its own: what it says goes to the one
// it was started from, if any.
void speakToTheStartingConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    SetConsoleOutputCP(CP_UTF8);
    // Either stream that cannot reach the console says nothing, as before.
    std::FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) reopened = nullptr;
}

}  // namespace

int runProgram(int, char**, const ProgramInfo& info, const std::function<int(const CommandLine&)>& run) {
    const CommandLine line = parseCommandLine(systemArguments(), info);
    if (line.action != CommandLine::Action::Run) speakToTheStartingConsole();
    w::initCommonControls();
    return run(line);
}

}  // namespace plat
