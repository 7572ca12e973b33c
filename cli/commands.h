// The commands of korimbe-cli. Each takes the whole argument list (program
// name first, the command word among the positional arguments) and returns
// the exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/option_parser.h"
#include "settings/settings_folder.h"

namespace korimbe::cli {

using Arguments = std::vector<std::string>;

// The options every command knows.
struct CommonOptions {
    Option settingsDir{
        {"settings-dir"},
        say("Folder of korim1.ini, korim2.ini and korim3.ini (default: " +
                std::string(kSettingsDirVariableShown) +
                ", else the program's folder when it holds them and may be written, else " +
                std::string(kUserSettingsFolderShown) + ", made from the installed defaults).",
            "korim1.ini、korim2.ini、korim3.ini のフォルダー (既定: " +
                std::string(kSettingsDirVariableShown) +
                "、なければ設定ファイルがあり書き込めるならプログラムのフォルダー、なければ " +
                std::string(kUserSettingsFolderShown) + " をインストールされた既定値から作ります)。"),
        "DIR"};
    Option help{{"h", "help"}, say("Show this help.", "このヘルプを表示します。"), {}};
    Option version{{"V", "v", "version"}, say("Show the version.", "バージョンを表示します。"), {}};
    Option listEncodings{{"list-encodings"},
                         say("List the encoding names that the encoding options and settings set take.",
                             "文字コードのオプションと settings set がとる文字コードの名前を表示します。"),
                         {}};

    void addTo(OptionParser& parser) const;
    // The folder in use with its trailing separator, as the settings store
    // expects it; the per-user folder is made and seeded on first use. After
    // a failure, printed here, nullopt.
    std::optional<std::string> settingsFolder(const OptionParser& parser, const RawArguments& raw) const;
};

// The first line of the store's not-found message, for a setting name that
// no record carries.
std::string unknownSettingMessage(const std::string& name);

// The help of a command, as printed: without the blank lines around it.
std::string trimmedHelp(const OptionParser& parser, const RawArguments& raw);

// The synopsis of convert with every option, each line starting with indent
// and none wider than width.
std::string convertSynopsis(std::string_view indent, std::size_t width);

// The encodings and every name they are taken by, from the field table.
std::string encodingList();

// settings path: prints the folder in use, creating nothing; rest are the
// arguments after the action.
int printSettingsPath(const CommonOptions& common, const OptionParser& parser, const RawArguments& raw,
                      const Arguments& rest);

int runConvert(const RawArguments& raw);
// Says on standard error that a signal ended a conversion.
void announceInterruption(int signal);
int runSettings(const RawArguments& raw);

}  // namespace korimbe::cli
