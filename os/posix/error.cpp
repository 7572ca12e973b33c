#include "os/error.h"

#include <cerrno>
#include <cstring>

namespace korimbe::os {

namespace {

// strerror_r comes in two forms, the GNU one returning the text.
[[maybe_unused]] const char* textOf(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
[[maybe_unused]] const char* textOf(const char* text, const char*) { return text; }

}  // namespace

Error errorOf(int code) {
    char buffer[256] = {};
    const char* text = textOf(::strerror_r(code, buffer, sizeof buffer), buffer);
    Error error{code, text ? std::string(text) : "Unknown error " + std::to_string(code)};
    errno = code;
    return error;
}

Error lastError() { return errorOf(errno); }

}  // namespace korimbe::os
