// The folders of the user running the program, where a copy that may not
// write beside itself keeps its settings. Every folder ends with a separator;
// an empty string is unknown.
#pragma once

#include <string>

namespace korimbe::os {

// The user's home: $HOME, else the password database's entry (POSIX);
// %USERPROFILE% (Windows).
std::string homeFolder();

// The folder below which programs keep each user's configuration:
// $XDG_CONFIG_HOME when it is absolute, else home + ".config/" (POSIX);
// %APPDATA% (Windows). Empty when neither is known.
std::string userConfigurationFolder(const std::string& home);

}  // namespace korimbe::os
