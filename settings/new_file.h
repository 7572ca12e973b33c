// Files that must be new: the store's work file and the temporary file of a
// page are created, never opened over something already there, so a link or
// a file planted under their name is never written through.
#pragma once

#include <sys/stat.h>

#include <string>

namespace korimbe::detail {

// Creates path for writing with O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC and
// returns its descriptor, or -1 with errno set. With like, the new file takes
// like's permission bits and, where the process may set them, its owner and
// group, so that it can take the place of that file; without it, the default
// mode.
int createNewFile(const std::string& path, const struct stat* like);

// What a rename should replace for path: the file a symbolic link leads to
// (the link stays), else path itself. Empty when path is a link that leads
// nowhere.
std::string replacementTarget(const std::string& path);

}  // namespace korimbe::detail
