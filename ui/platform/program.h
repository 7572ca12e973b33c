// The window program's start as the platform runs it: its command line and
// help, the window system reached (or a message why not), the system's own
// translations of its dialogs' standard words, then the program's own part.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// What the program tells about itself, UTF-8.
struct ProgramInfo {
    std::string name;     // "korimbe"
    std::string version;  // "3.01"
    // The help's own texts: what the program does, its settings folder
    // option (with the value DIR), and its FILE arguments.
    std::string description, settingsDirHelp, filesHelp;
    // Said on standard error, with exit status 1, when there is no display to show a window on.
    std::string noDisplay;
    int iconId = 0;  // the windows' icon
};

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string text;                        // the help, the version line ("korimbe 3.01") or the usage error
    std::optional<std::string> settingsDir;  // as given, text
    std::vector<std::string> files;          // as given, text
};

// arguments as the program received them, the program first, as text. Help
// wins over the errors of other arguments; a lone "--" ends the options.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& info);

// Whether the user's desktop speaks Japanese (else the program's own texts are English).
bool userLanguageIsJapanese();

// Loads the system's translations of the standard words of its dialogs
// (Cancel, ...) for the user's language; false when there are none.
bool loadSystemTranslations();

// Runs the program: help and version are parsed and handed to run without
// reaching a display; otherwise the window system is started (or noDisplay
// said and 1 returned), the translations and the icon set up, and run gets
// the parsed command line. Returns run's exit status.
int runProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<int(const CommandLine&)>& run);

}  // namespace plat
