/*
 * Looks in the environment first; the caller passes the home found by homeFolder to
 * userConfigurationFolder, which needs it only without an absolute XDG_CONFIG_HOME.
 */
#include "os/user_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "os/path.h"

namespace korimbe::os {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return asFolder(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with found still null means no such user. The entry's strings lie in buffer,
    // so pw_dir is valid only while buffer lives.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return asFolder(found->pw_dir);
    }
    return {};
}

std::string userConfigurationFolder(const std::string& home) {
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return asFolder(config);
    if (!home.empty()) return asFolder(home) + ".config/";
    return {};
}

}  // namespace korimbe::os
