#include "os/links.h"

namespace korimbe::os {

// Windows has no sticky folders: who may put a link in a folder is decided
// by the folder's permissions alone.
Outcome mayFollow(const std::string&) { return {}; }

}  // namespace korimbe::os
