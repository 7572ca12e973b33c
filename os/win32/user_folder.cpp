#include "os/user_folder.h"

#include <shlobj.h>

#include "os/path.h"
#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

std::string environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
    if (n == 0 || n >= size) return {};
    value.resize(n);
    return win32::narrow(value);
}

std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path)
        folder = win32::narrow(path);
    CoTaskMemFree(path);
    return folder.empty() ? folder : asFolder(folder);
}

}  // namespace

std::string homeFolder() {
    if (std::string home = environment(L"USERPROFILE"); !home.empty()) return asFolder(home);
    return knownFolder(FOLDERID_Profile);
}

std::string userConfigurationFolder(const std::string&) {
    if (std::string roaming = environment(L"APPDATA"); !roaming.empty()) return asFolder(roaming);
    return knownFolder(FOLDERID_RoamingAppData);
}

}  // namespace korimbe::os
