// Which settings folder a command uses, and `settings path`, which prints it.
#include <cstdio>

#include "cli/commands.h"
#include "cli/console.h"
#include "settings/settings_folder.h"

namespace korimbe::cli {

namespace {

SettingsFolderInputs folderInputs(const CommonOptions& common, const OptionParser& parser,
                                  const RawArguments& raw) {
    std::optional<std::string> option;
    if (parser.isSet(common.settingsDir)) option = raw.path(parser.value(common.settingsDir));
    return SettingsFolderInputs::fromProcess(std::move(option));
}

}  // namespace

std::optional<std::string> CommonOptions::settingsFolder(const OptionParser& parser,
                                                         const RawArguments& raw) const {
    const SettingsFolderInputs inputs = folderInputs(*this, parser, raw);
    const Result<SettingsFolder> folder = settingsFolderInUse(inputs);
    if (!folder) {
        printFailure(folder.failure());
        return std::nullopt;
    }
    return folder.value().path;
}

int printSettingsPath(const CommonOptions& common, const OptionParser& parser, const RawArguments& raw,
                      const Arguments& rest) {
    if (!rest.empty())
        return usageError(say("settings path takes no arguments", "settings path は引数をとりません"));
    // Only where the folder is: asking creates nothing.
    const SettingsFolderInputs inputs = folderInputs(common, parser, raw);
    const Result<SettingsFolder> folder = locateSettingsFolder(inputs);
    if (!folder) {
        printFailure(folder.failure());
        return kExitFailure;
    }
    // The bytes of the path, which need not be text in any encoding.
    const std::string line = (folder.value().path.empty() ? std::string("./") : folder.value().path) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0)
        return kExitFailure;
    return kExitSuccess;
}

}  // namespace korimbe::cli
