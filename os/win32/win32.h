// What the Windows sources of the seam share: UTF-8 paths turned into the
// UTF-16 the wide calls take, and Win32 errors as the errno codes the core
// tests.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

#include "os/error.h"
#include "os/file.h"

namespace korimbe::os::win32 {

// UTF-8 to UTF-16 and back; a malformed sequence becomes U+FFFD rather than
// ending the path early.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The errno code nearest to a Win32 error.
int errnoOf(DWORD error);
// GetLastError(), mapped; errno is set to the code.
Error lastSystemError();

// The failure of a call on path, mapped as lastSystemError() does, except
// that a missing path below a file (not a folder) is ENOTDIR, as on POSIX:
// Windows says "path not found" for both.
Error pathError(const std::string& path);

// A CRT descriptor owning handle, binary; on failure the handle is closed.
Expected<Descriptor> descriptorOf(HANDLE handle, int flags);

// The handle behind a descriptor, INVALID_HANDLE_VALUE when there is none.
HANDLE handleOf(Descriptor descriptor);

// Opens path for nothing but its attributes, folders too; with ownLink, a
// symbolic link or junction itself rather than what it leads to.
HANDLE openForAttributes(const std::string& path, bool ownLink);

// True when the reparse point behind handle is a symbolic link or a junction
// (not, say, a file whose content lives in the cloud).
bool isLinkOrJunction(HANDLE handle);

}  // namespace korimbe::os::win32
