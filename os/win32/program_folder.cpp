/*
 * Asks the system for wide paths and returns them narrowed, as folders; programFolder falls back
 * on currentFolder, and that on the relative ".\".
 */
#include "os/program_folder.h"

#include <vector>

#include "os/path.h"
#include "os/win32/win32.h"

namespace korimbe::os {

std::string currentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return ".\\";
    std::vector<wchar_t> buffer(size + 1);
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    // On success n leaves out the terminating null; a larger n means the folder's path grew
    // between the two calls.
    if (n == 0 || n >= buffer.size()) return ".\\";
    return asFolder(win32::narrow(std::wstring_view(buffer.data(), n)));
}

std::string programFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return currentFolder();
        // A path that does not fit returns the buffer's full size, so only a smaller n is
        // complete: 260 grows to 520, then 1040.
        if (n < buffer.size()) {
            const std::string path = win32::narrow(std::wstring_view(buffer.data(), n));
            const std::string folder = folderOf(path);
            return folder.empty() ? currentFolder() : folder;
        }
        buffer.resize(buffer.size() * 2);  // cut short: a long path
    }
}

}  // namespace korimbe::os
