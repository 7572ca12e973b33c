// The process's environment variables, as UTF-8 whatever the system's code
// page: on Windows the C library's getenv gives the ANSI code page's bytes,
// which cannot hold a Japanese folder where that page is not UTF-8.
#pragma once

#include <optional>
#include <string>

namespace korimbe::os {

// The value of the variable name (ASCII); nullopt when it is not set.
std::optional<std::string> environmentVariable(const char* name);

}  // namespace korimbe::os
