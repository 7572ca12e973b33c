#include "os/new_file.h"

#include <fcntl.h>

#include "os/win32/win32.h"

namespace korimbe::os {

Expected<Descriptor> createNewFile(const std::string& path, const FileOwnership* like) {
    // CREATE_NEW fails on anything under the name, a link or junction
    // included, so nothing planted there is written through. Shared for
    // delete, so the file can be removed while open when a run is cut short.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (like) {
        // Read-only stays behind: the replaced page's own attribute would
        // refuse the replacement, and the new file must be written first.
        attributes = like->mode &
                     (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE);
        if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    }
    const HANDLE handle =
        CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return win32::pathError(path);
    return win32::descriptorOf(handle, _O_WRONLY);
}

Outcome makePrivateFolder(const std::string& folder) {
    // The folder takes the permissions of its parent, which below the
    // user's profile are the user's alone.
    if (!CreateDirectoryW(win32::widen(folder).c_str(), nullptr)) return win32::lastSystemError();
    return {};
}

}  // namespace korimbe::os
