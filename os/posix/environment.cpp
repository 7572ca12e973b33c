/*
 * Copies the bytes getenv finds into a string the caller owns; a variable set to nothing gives an
 * empty string, not nullopt.
 */
#include "os/environment.h"

#include <cstdlib>

namespace korimbe::os {

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace korimbe::os
