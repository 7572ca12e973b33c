#include "os/file_identity.h"

#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

Expected<FileStatus> statusOfHandle(HANDLE handle, bool ownLink) {
    FileStatus status;
    if (GetFileType(handle) != FILE_TYPE_DISK) return status;  // a pipe or a console: Other
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        // Wine gives a file redirected to a program no identity; its kind
        // is still known. Such a file is taken for no other one.
        FILE_STANDARD_INFO standard{};
        if (GetLastError() != ERROR_INVALID_HANDLE ||
            !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
            return win32::lastSystemError();
        status.type = standard.Directory ? FileType::Folder : FileType::Regular;
        if (status.type == FileType::Regular)
            status.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
        status.identity = {~std::uint64_t{0}, reinterpret_cast<std::uintptr_t>(handle)};
        return status;
    }
    if (ownLink && win32::isLinkOrJunction(handle))
        status.type = FileType::SymbolicLink;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        status.type = FileType::Folder;
    else
        status.type = FileType::Regular;
    if (status.type == FileType::Regular)
        status.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    // The volume and the file's index on it: st_ino is always 0 in the C
    // runtime, and would make every two files the same.
    status.identity = {info.dwVolumeSerialNumber,
                       static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    status.ownership.mode = info.dwFileAttributes;
    return status;
}

Expected<FileStatus> statusOfPath(const std::string& path, bool ownLink) {
    const HANDLE handle = win32::openForAttributes(path, ownLink);
    if (handle == INVALID_HANDLE_VALUE) return win32::pathError(path);
    Expected<FileStatus> status = statusOfHandle(handle, ownLink);
    CloseHandle(handle);
    return status;
}

}  // namespace

Expected<FileStatus> statusOf(const std::string& path) { return statusOfPath(path, false); }

Expected<FileStatus> linkStatusOf(const std::string& path) { return statusOfPath(path, true); }

Expected<FileStatus> statusOf(Descriptor descriptor) {
    const HANDLE handle = win32::handleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return errorOf(EBADF);
    return statusOfHandle(handle, false);
}

}  // namespace korimbe::os
