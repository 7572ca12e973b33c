/*
 * Each lookup takes a non-empty environment variable first and falls back on the shell's known
 * folder; the result is empty when neither gives a path.
 */
#include "os/user_folder.h"

#include <shlobj.h>

#include "os/environment.h"
#include "os/path.h"
#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path)
        folder = win32::narrow(path);
    // The caller must free the buffer whether or not the lookup succeeded, and freeing null does
    // nothing.
    CoTaskMemFree(path);
    return folder.empty() ? folder : asFolder(folder);
}

}  // namespace

std::string homeFolder() {
    if (std::string home = environmentVariable("USERPROFILE").value_or(""); !home.empty())
        return asFolder(home);
    return knownFolder(FOLDERID_Profile);
}

std::string userConfigurationFolder(const std::string&) {
    if (std::string roaming = environmentVariable("APPDATA").value_or(""); !roaming.empty())
        return asFolder(roaming);
    return knownFolder(FOLDERID_RoamingAppData);
}

}  // namespace korimbe::os
