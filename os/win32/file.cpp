#include "os/file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

Expected<Descriptor> openForReading(const std::string& path) {
    // Shared for delete, so a reader never keeps another program from
    // replacing the file; folders open too, to be recognised as folders.
    const HANDLE handle =
        CreateFileW(win32::widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return win32::pathError(path);
    return win32::descriptorOf(handle, _O_RDONLY);
}

Expected<Descriptor> openRegularForReading(const std::string& path) {
    Expected<Descriptor> fd = openForReading(path);
    if (!fd) return fd;
    const HANDLE handle = win32::handleOf(fd.value());
    int refusal = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        refusal = EINVAL;
    } else if (GetFileInformationByHandle(handle, &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        refusal = EISDIR;
    }
    if (refusal == 0) return fd;
    _close(fd.value());
    return errorOf(refusal);
}

Expected<std::FILE*> openStream(const std::string& path, const char* mode) {
    // Opened by the wide call and always binary: the C runtime's narrow
    // fopen reads the path in the ANSI code page, and its text mode would
    // translate line ends the core translates itself.
    if (std::strcmp(mode, "rb") == 0) {
        Expected<Descriptor> fd = openForReading(path);
        if (!fd) return fd.error();
        return streamOf(fd.value(), mode);
    }
    const bool append = std::strcmp(mode, "ab") == 0;
    if (!append && std::strcmp(mode, "wb") != 0) return errorOf(EINVAL);
    const HANDLE handle =
        CreateFileW(win32::widen(path).c_str(), append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return win32::pathError(path);
    Expected<Descriptor> fd = win32::descriptorOf(handle, append ? _O_WRONLY | _O_APPEND : _O_WRONLY);
    if (!fd) return fd.error();
    return streamOf(fd.value(), mode);
}

Expected<std::FILE*> streamOf(Descriptor descriptor, const char* mode) {
    std::FILE* file = _fdopen(descriptor, mode);
    if (!file) {
        Error error = lastError();
        _close(descriptor);
        errno = error.code;
        return error;
    }
    return file;
}

Expected<Descriptor> duplicate(Descriptor descriptor) {
    const HANDLE handle = win32::handleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return errorOf(EBADF);
    HANDLE copy = nullptr;
    // Not inheritable, unlike _dup's copy.
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return win32::lastSystemError();
    return win32::descriptorOf(copy, 0);
}

Outcome close(Descriptor descriptor) {
    if (_close(descriptor) != 0) return lastError();
    return {};
}

Expected<std::size_t> read(Descriptor descriptor, char* bytes, std::size_t size) {
    const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int n = _read(descriptor, bytes, chunk);
    if (n >= 0) return static_cast<std::size_t>(n);
    // The writing end of a pipe closed: the end of the input, as on POSIX.
    if (GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
    return lastError();
}

Expected<std::size_t> readAt(Descriptor descriptor, char* bytes, std::size_t size, std::uint64_t offset) {
    const HANDLE handle = win32::handleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return errorOf(EBADF);
    // A read at an offset moves a synchronous handle's position on Windows,
    // and the workers of one row read parts of one file at once: the
    // position is saved and put back under one lock, so that no read of
    // another thread lands between.
    static std::mutex positioned;
    const std::lock_guard lock(positioned);
    LARGE_INTEGER was{};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &was, FILE_CURRENT)) return win32::lastSystemError();
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD chunk = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    const bool read = ReadFile(handle, bytes, chunk, &n, &at);
    const DWORD error = GetLastError();
    SetFilePointerEx(handle, was, nullptr, FILE_BEGIN);
    if (!read && error != ERROR_HANDLE_EOF) return errorOf(win32::errnoOf(error));
    return static_cast<std::size_t>(read ? n : 0);
}

Expected<std::uint64_t> positionOf(Descriptor descriptor) {
    const __int64 at = _lseeki64(descriptor, 0, SEEK_CUR);
    if (at < 0) return lastError();
    return static_cast<std::uint64_t>(at);
}

Outcome seekTo(Descriptor descriptor, std::uint64_t offset) {
    if (_lseeki64(descriptor, static_cast<__int64>(offset), SEEK_SET) < 0) return lastError();
    return {};
}

Outcome writeAll(Descriptor descriptor, const char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const std::size_t left = size - done;
        const unsigned chunk = left > INT_MAX ? INT_MAX : static_cast<unsigned>(left);
        const int w = _write(descriptor, bytes + done, chunk);
        if (w < 0) return lastError();
        if (w == 0) return errorOf(ENOSPC);
        done += static_cast<std::size_t>(w);
    }
    return {};
}

Outcome sync(Descriptor descriptor) {
    const HANDLE handle = win32::handleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return errorOf(EBADF);
    // Pipes and consoles cannot be synchronised; that is no failure of the
    // data written to them.
    if (GetFileType(handle) != FILE_TYPE_DISK) return {};
    if (FlushFileBuffers(handle)) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return {};
    return errorOf(win32::errnoOf(error));
}

Outcome sync(std::FILE* stream) { return sync(_fileno(stream)); }

Expected<bool> isFolder(Descriptor descriptor) {
    const HANDLE handle = win32::handleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return errorOf(EBADF);
    if (GetFileType(handle) != FILE_TYPE_DISK) return false;
    // The standard information, which Wine also gives for a redirected file.
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info))
        return win32::lastSystemError();
    return info.Directory != FALSE;
}

Expected<bool> isFolder(std::FILE* stream) { return isFolder(_fileno(stream)); }

Outcome removeFile(const std::string& path) {
    if (!DeleteFileW(win32::widen(path).c_str())) return win32::lastSystemError();
    return {};
}

}  // namespace korimbe::os
