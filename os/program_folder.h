// Where the running program is.
#pragma once

#include <string>

namespace korimbe::os {

// The folder of the running executable, ending with a separator; the current
// folder when it cannot be determined.
std::string programFolder();

// The current working folder, ending with a separator; "./" (".\" on Windows)
// when it cannot be determined.
std::string currentFolder();

}  // namespace korimbe::os
