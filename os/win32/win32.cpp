/*
 * Converts text between UTF-8 and UTF-16, maps Win32 errors to errno codes and moves between
 * handles and CRT descriptors. The error helpers read GetLastError(), which a later Win32 call may
 * overwrite, so they belong directly after the call that failed.
 */
#include "os/win32/win32.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace korimbe::os::win32 {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures and the second converts. The size is passed, so no terminator
    // is needed or counted: the two bytes of "é" give n = 1. A size of 0 would be an error, hence
    // the early return for empty text.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}

// Several errors share one code, so callers lose detail: a file that another process holds open (a
// sharing violation) looks like a refused permission. Anything not listed becomes EIO.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_CANNOT_MAKE:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return ENOTSUP;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EIO;
    }
}

Error lastSystemError() { return errorOf(errnoOf(GetLastError())); }

Error pathError(const std::string& path) {
    // Read first, because the attribute queries below can replace it.
    const DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
        // Climbs to the nearest parent that exists. For C:\a\f.txt\x\y, where f.txt is a file,
        // C:\a\f.txt\x is missing and C:\a\f.txt is found, giving ENOTDIR. If a folder is found
        // instead, the saved error decides.
        std::size_t end = path.find_last_of("\\/");
        while (end != std::string::npos && end > 0) {
            const std::string parent = path.substr(0, end);
            const DWORD attributes = GetFileAttributesW(widen(parent).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return errorOf(ENOTDIR);
                break;
            }
            end = parent.find_last_of("\\/");
        }
    }
    return errorOf(errnoOf(error));
}

Expected<Descriptor> descriptorOf(HANDLE handle, int flags) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        // Taken before CloseHandle() and put back after it, so that errno still tells of the
        // failed conversion.
        Error error = lastError();
        CloseHandle(handle);
        errno = error.code;
        return error;
    }
    return fd;
}

// The descriptor still owns the handle, so callers must not close it.
HANDLE handleOf(Descriptor descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

HANDLE openForAttributes(const std::string& path, bool ownLink) {
    // Windows opens a folder only with the backup flag. The caller closes the handle.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (ownLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

// Needs a handle opened with ownLink, as otherwise the target is examined. A failed query counts
// as no link.
bool isLinkOrJunction(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

}  // namespace korimbe::os::win32
