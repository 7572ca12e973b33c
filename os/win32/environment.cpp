#include "os/environment.h"

#include "os/win32/win32.h"

namespace korimbe::os {

std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wideName = win32::widen(name);
    // The value may change between the two calls: retry with the new size.
    std::wstring value;
    DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    while (size != 0) {
        value.resize(size);
        const DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
        if (n < size) {
            value.resize(n);
            return win32::narrow(value);
        }
        size = n;
    }
    // An empty value also reads as 0.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
}

}  // namespace korimbe::os
