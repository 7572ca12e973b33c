// Where the settings files and the default output folder are on this
// platform. A copy whose own folder holds korim2.ini and may be written (a
// build tree, a portable copy) keeps everything beside the program; an
// installed copy keeps each user's settings in the user's configuration
// folder, seeded from the installed defaults, and never writes to those.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace korimbe {

// Why a settings folder was chosen, in the order the choices are tried.
enum class SettingsFolderSource {
    Option,       // --settings-dir DIR
    Environment,  // KORIMBE_SETTINGS_DIR
    Program,      // the program's own folder (portable)
    User,         // $XDG_CONFIG_HOME/korimbe/, ~/.config/korimbe/
};

// The user's folder and the variable as help texts name them, in the
// spelling of the system's own shell.
#ifdef _WIN32
inline constexpr std::string_view kUserSettingsFolderShown = "%APPDATA%\\Korimbe\\";
inline constexpr std::string_view kSettingsDirVariableShown = "%KORIMBE_SETTINGS_DIR%";
#else
inline constexpr std::string_view kUserSettingsFolderShown = "~/.config/korimbe/";
inline constexpr std::string_view kSettingsDirVariableShown = "$KORIMBE_SETTINGS_DIR";
#endif

// Everything the choice depends on. Folders end with a separator (an empty
// folder stands for the current one); an empty home or configHome is unknown.
struct SettingsFolderInputs {
    std::optional<std::string> option;
    std::optional<std::string> environment;
    std::string programFolder;
    std::string configHome;  // os::userConfigurationFolder
    std::string home;        // os::homeFolder

    // From this process: its environment and its own folder. option is the
    // value of --settings-dir as given, when given.
    static SettingsFolderInputs fromProcess(std::optional<std::string> option);
};

struct SettingsFolder {
    std::string path;  // ends with a separator, except the empty current folder
    SettingsFolderSource source = SettingsFolderSource::Program;
};

// True when folder holds the file korim2.ini and this user may create and
// rename files in folder, which is all a rewrite needs.
bool isPortableFolder(const std::string& folder);

// The folder chosen, without creating anything. Fails only when the user
// folder is needed and neither XDG_CONFIG_HOME nor a home is known.
Result<SettingsFolder> locateSettingsFolder(const SettingsFolderInputs& inputs);

// The installed defaults: <program folder>/../share/korimbe/ when it holds
// korim2.ini, else the data folder the build was configured for.
std::string installedDefaultsFolder(const std::string& programFolder);

// Makes folder (and missing parents, mode 0700) and, while it lacks
// korim2.ini, copies into it each of korim1.ini, korim3.ini and, last,
// korim2.ini that defaults has and folder lacks. Each copy appears whole or
// not at all, and no existing file is replaced, so a seed cut short is
// finished by the next call. Messages name the path that failed.
Status seedSettingsFolder(const std::string& folder, const std::string& defaults);

// locateSettingsFolder, then for the user folder seedSettingsFolder from
// installedDefaultsFolder. A folder named by option or environment is used
// as it is.
Result<SettingsFolder> settingsFolderInUse(const SettingsFolderInputs& inputs);

// The program folder + "YourBox/" when the program folder is portable,
// otherwise home + "YourBox/" (the program folder's when no home is known).
std::string defaultOutputFolder(const SettingsFolderInputs& inputs);

// Creates outputFolder with its parents when it is the default folder and is
// missing; a folder the user typed is left alone, to fail or not when pages
// are written to it. The failure is outputFolder + "がオープンできませんでした".
Status ensureDefaultOutputFolder(const std::string& outputFolder, const std::string& defaultFolder);

}  // namespace korimbe
