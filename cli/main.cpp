// korimbe-cli: converts text files into HTML pages from scripts and
// terminals, and manages the named settings.
#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/system.h"
#include "convert/run/interrupt.h"
#include "cp932/isa.h"
#include "settings/messages.h"
#include "settings/settings_folder.h"

using namespace korimbe::cli;

namespace {

// English words on lines of at most 80 columns (a byte each), each line
// after indent: the names in them are spelt differently on each system.
std::string wrapped(std::string_view indent, std::string_view words) {
    std::string out;
    std::size_t column = 0;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = words.find(' ', start);
        if (end == std::string_view::npos) end = words.size();
        const std::string_view word = words.substr(start, end - start);
        if (column > 0 && column + 1 + word.size() > 80) {
            out += '\n';
            column = 0;
        }
        if (column == 0) {
            out += indent;
            column = indent.size();
        } else {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end + 1;
    }
    return out + '\n';
}

// The synopsis of convert comes from its options, so it names them all.
std::string generalHelp() {
    const std::string userFolder(korimbe::kUserSettingsFolderShown);
    const std::string variable(korimbe::kSettingsDirVariableShown);
    if (inJapanese()) {
        return "使い方: korimbe-cli COMMAND [OPTIONS] ...\n"
               "\n"
               "Shift_JIS (コードページ 932) か UTF-8 のテキストファイルを、名前の付いた設定で\n"
               "HTML 4.01 のページにします。名前の付いた設定を一覧し、表示し、変え、削除します。\n"
               "\n"
               "コマンド:\n" +
               convertSynopsis("  ", 80) +
               "  settings list\n"
               "  settings show NAME\n"
               "  settings set NAME FIELD=VALUE...\n"
               "  settings delete NAME\n"
               "  settings path\n"
               "\n"
               "FILE がなく標準入力が端末でないとき、convert は標準入力を読んで\n"
               "ページを標準出力に書きます (フィルター)。\n"
               "\n"
               "どのコマンドにもあるオプション:\n"
               "  --settings-dir DIR  korim1.ini、korim2.ini、korim3.ini のフォルダー\n"
               "                      (既定: " +
               variable +
               "、なければ設定ファイルがあり\n"
               "                      書き込めるならプログラムのフォルダー、なければ\n"
               "                      " +
               userFolder +
               " をインストールされた既定値から作ります)\n"
               "  -h, --help          ヘルプを表示します。コマンドの後ではそのコマンドのヘルプ\n"
               "  -V, -v, --version   バージョンを表示します\n"
               "  --list-encodings    オプションと settings set がとる文字コードの名前を表示\n"
               "\n"
               "終了ステータス: 0 成功、1 失敗、2 使い方の誤り、130 と 143 は SIGINT と SIGTERM\n"
               "による中断。";
    }
    return "Usage: korimbe-cli COMMAND [OPTIONS] ...\n"
           "\n"
           "Converts text files in Shift_JIS (code page 932) or UTF-8 into HTML 4.01 pages\n"
           "with a named setting, and lists, shows, changes and deletes the named settings.\n"
           "\n"
           "Commands:\n" +
           convertSynopsis("  ", 80) +
           "  settings list\n"
           "  settings show NAME\n"
           "  settings set NAME FIELD=VALUE...\n"
           "  settings delete NAME\n"
           "  settings path\n"
           "\n"
           "With no FILE and standard input not a terminal, convert reads standard input\n"
           "and writes the page to standard output, as a filter does.\n"
           "\n"
           "Options of every command:\n"
           "  --settings-dir DIR  folder of korim1.ini, korim2.ini and korim3.ini\n" +
           wrapped("                      ", "(default: " + variable +
                                                 "; else the program's folder when it holds them and may be "
                                                 "written; else " +
                                                 userFolder + ", made from the installed defaults)") +
           "  -h, --help          show help; after a command, the help of that command\n"
           "  -V, -v, --version   show the version\n"
           "  --list-encodings    list the encoding names the options and settings set take\n"
           "\n"
           "Exit status: 0 success, 1 failure, 2 usage error, 130 and 143 interrupted\n"
           "by SIGINT and SIGTERM.";
}

// A command's output that did not reach standard output (a full disk, a
// closed descriptor) is a failure, whatever the command did.
int standardOutputWritten(int status) {
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const int error = errno;
    if (std::fclose(stdout) == 0 && !failed) return status;
    printError(say("standard output could not be written: ", "標準出力に書けませんでした: ") +
               systemReason(failed ? error : errno));
    return status == kExitSuccess ? kExitFailure : status;
}

// Whether the command would rewrite the store: settings set or delete.
bool changesTheStore(int argc, char** argv) {
    bool settings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "settings") settings = true;
        if (settings && (arg == "set" || arg == "delete")) return true;
    }
    return false;
}

int runProgram(int argc, char** argv) {
    if (const auto error = korimbe::isa::useEnvironment()) {
        std::fprintf(stderr, "korimbe-cli: %s\n", error->c_str());
        return kExitUsage;
    }
    // Before any thread exists, so that every thread leaves the signals to it.
    korimbe::endOnInterrupt(announceInterruption);
    system::startConsole();
    system::utf8Arguments(argc, argv);
    const RawArguments raw(argc, argv);

    // A first pass finds the command; its own options are unknown here and
    // are checked by the command's parser.
    OptionParser parser;
    const CommonOptions common;
    common.addTo(parser);
    parser.addPositional("command", {}, {});
    const bool parsed = parser.parse(raw.arguments());

    if (parser.isSet(common.version)) {
        printLine("korimbe-cli " KORIMBE_VERSION);
        return standardOutputWritten(kExitSuccess);
    }
    if (parser.isSet(common.listEncodings)) {
        printLine(encodingList());
        return standardOutputWritten(kExitSuccess);
    }
    const Arguments& positional = parser.positional();
    if (positional.empty()) {
        if (parser.isSet(common.help)) {
            printLine(generalHelp());
            return standardOutputWritten(kExitSuccess);
        }
        return usageError(parsed ? say("no command given", "コマンドがありません") : parser.errorText());
    }
    const std::string& command = positional.front();
    if (command == "convert") return standardOutputWritten(runConvert(raw));
    if (command == "settings") return standardOutputWritten(runSettings(raw));
    return usageError(say("unknown command \"" + command + "\" (commands: convert, settings)",
                          "\"" + command + "\" というコマンドはありません (コマンド: convert, settings)"));
}

}  // namespace

// Memory that runs out outside the store's own reads and rewrites (which
// name their file) ends the command with the message of the settings file it
// reads or updates, never with an abort; the store is left as it was.
int main(int argc, char** argv) {
    try {
        return runProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        const std::string_view file = korimbe::msg::kSettingsFileName;
        printFailure(changesTheStore(argc, argv) ? korimbe::msg::updateFailure(file, ENOMEM)
                                                 : korimbe::msg::cannotOpenStoreFile(file, ENOMEM));
        return kExitFailure;
    }
}
