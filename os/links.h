// Symbolic links another user may have planted. In a folder that everyone
// may write and whose sticky bit is set (/tmp), a link is followed only when
// its owner is the one following it or the folder's owner, as the kernel's
// protected-links rule has it; the store and the pages keep that rule
// whatever the machine's setting, so that nobody's link leads a write of
// another user's files.
#pragma once

#include <string>

#include "os/error.h"

namespace korimbe::os {

// Whether path may be followed: it is no link, or every link it leads
// through (a link to a link included) passes the rule; EACCES when one does
// not. A path that does not exist passes: its open tells why.
Outcome mayFollow(const std::string& path);

}  // namespace korimbe::os
