/*
 * Takes the window program from its command line to the main window. runWindowProgram settles what
 * concerns the whole process first, the environment and the interrupt handler, then gives
 * plat::runProgram the program's description and a callback for the parsed command line. The
 * callback either answers with text and an exit status, or finds the settings folder and starts
 * the application object with it. parseWindowCommandLine parses against the same description.
 */
#include "ui/window_program.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "convert/run/interrupt.h"
#include "cp932/isa.h"
#include "res/dialog_templates.h"
#include "settings/settings_folder.h"
#include "ui/main_dialog.h"
#include "ui/platform/files.h"
#include "ui/platform/message_box.h"
#include "ui/preview.h"

#ifndef KORIMBE_VERSION
#define KORIMBE_VERSION "0"
#endif

namespace {

// Adds a newline only when the text lacks one, so empty text prints a blank line. The empty test
// must come first, since back() on an empty string is undefined.
void print(std::FILE* stream, std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Gives 0 for help and version, 2 for a usage error, whose text goes to stderr and so stays out of
// redirected output. The -1 for Run is no exit status: runWindowProgram handles Run before it
// calls this.
int answer(const WindowCommandLine& line) {
    switch (line.action) {
        case WindowCommandLine::Action::Help:
        case WindowCommandLine::Action::Version:
            print(stdout, line.text);
            return 0;
        case WindowCommandLine::Action::UsageError:
            print(stderr, "korimbe: " + line.text + "\nTry 'korimbe --help'.");
            return 2;
        case WindowCommandLine::Action::Run:
            break;
    }
    return -1;
}

// The help speaks the desktop's language when it is Japanese, else English.
// Japanese lines are broken by hand: each character takes two columns.
plat::ProgramInfo programInfo() {
    plat::ProgramInfo info;
    info.name = "korimbe";
    info.version = KORIMBE_VERSION;
    info.iconId = res::kAppIcon;
    info.noDisplay =
        "korimbe: no display to show the window on; korimbe-cli converts without one "
        "(korimbe-cli convert --help)\n";
    const std::string userFolder(korimbe::kUserSettingsFolderShown);
    const std::string variable(korimbe::kSettingsDirVariableShown);
    if (plat::userLanguageIsJapanese()) {
        info.description =
            "Shift_JIS（コードページ 932）または UTF-8 のテキストファイルを\n"
            "HTML 4.01 のページにします。FILE は「一覧に追加」と同じく一覧に\n"
            "加わり、最初のものが一番上になります。";
        info.settingsDirHelp =
            "korim1.ini、korim2.ini、korim3.ini のフォルダー\n（既定: " + variable +
            "、なければ\n設定ファイルがあり書き込めるならプログラムの\nフォルダー、なければ " + userFolder +
            " を\nインストールされた既定値から作ります）。";
        info.filesHelp = "一覧に加えるテキストファイル。";
        return info;
    }
    info.description =
        "Turns text files in Shift_JIS (code page 932) or UTF-8 into HTML 4.01 pages.\n"
        "Each FILE is added to the list as with \"一覧に追加\" (Add to list), the first\non top.";
    info.settingsDirHelp = "Folder of korim1.ini, korim2.ini and korim3.ini (default: " + variable +
                           ", else the program's folder when it holds them and may be written, else " +
                           userFolder + ", made from the installed defaults).";
    info.filesHelp = "Text files to add to the list.";
    return info;
}

}  // namespace

WindowCommandLine parseWindowCommandLine(const std::vector<std::string>& arguments) {
    return plat::parseCommandLine(arguments, programInfo());
}

int runWindowProgram(int argc, char** argv) {
    if (const auto error = korimbe::isa::useEnvironment()) {
        std::fprintf(stderr, "korimbe: %s\n", error->c_str());
        return 2;
    }
    // Before any thread exists: a Create interrupted by SIGINT or SIGTERM
    // leaves no temporary page behind.
    korimbe::endOnInterrupt([](int signal) {
        removePreviewPages();
        std::fprintf(stderr, "korimbe: interrupted by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    });
    return plat::runProgram(argc, argv, programInfo(), [](const WindowCommandLine& line) {
        // Help, version and usage errors end here, before a settings folder is looked for, so they
        // work even where none can be had.
        if (line.action != WindowCommandLine::Action::Run) return answer(line);
        std::optional<std::string> dir;
        // The option arrives as text and is turned into a file name's bytes. Without the option
        // dir stays empty, which is distinct from an empty name.
        if (line.settingsDir) dir = plat::encodeName(*line.settingsDir);
        const korimbe::SettingsFolderInputs inputs =
            korimbe::SettingsFolderInputs::fromProcess(std::move(dir));
        const auto folder = korimbe::settingsFolderInUse(inputs);
        // This must end the program, because folder.value() is read right after it.
        if (!folder) plat::fatal(folder.failure());

        CMainApp theApp({folder.value().path, korimbe::defaultOutputFolder(inputs)}, line.files);
        theApp.InitInstance();
        return 0;
    });
}
