#pragma once

#include <string>

namespace korimbe {

// Directory of the running executable, ending with the platform separator;
// the current working directory when it cannot be determined.
std::string programFolder();

// The platform's path separator as text ("/" on POSIX).
extern const char kPathSeparator[];

}  // namespace korimbe
