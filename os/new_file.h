// Files that must be new: the store's work file, a page's temporary file and
// the seed copies of the settings are created, never opened over something
// already there, so a link or a file planted under their name is never
// written through.
#pragma once

#include <string>

#include "os/error.h"
#include "os/file.h"
#include "os/file_identity.h"

namespace korimbe::os {

// Creates path for writing; fails with EEXIST when anything stands under its
// name, a symbolic link included (never followed). The descriptor is not
// inherited by programs this process starts. With like, the new file takes
// like's permission bits and, where the process may set them, its owner and
// group (on POSIX), so that it can take the place of that file; without it,
// the default permissions (the umask applied).
Expected<Descriptor> createNewFile(const std::string& path, const FileOwnership* like = nullptr);

// Makes folder with permissions for this user only (0700 on POSIX); an
// existing folder is EEXIST.
Outcome makePrivateFolder(const std::string& folder);

}  // namespace korimbe::os
