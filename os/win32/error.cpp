#include "os/error.h"

#include <cerrno>
#include <cstring>

namespace korimbe::os {

Error errorOf(int code) {
    // The C runtime's own texts, as on other systems: the messages that show
    // a reason read alike everywhere.
    const char* text = std::strerror(code);
    Error error{code, text ? std::string(text) : "Unknown error " + std::to_string(code)};
    errno = code;
    return error;
}

Error lastError() { return errorOf(errno); }

}  // namespace korimbe::os
