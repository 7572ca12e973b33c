#include "os/read_count.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace korimbe::os {

std::optional<ReadCount> bytesReadSoFar() {
    // The kernel's "rchar": every byte read by a system call, files and
    // pipes alike.
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    text[n] = '\0';
    const char* field = std::strstr(text, "rchar:");
    if (!field) return std::nullopt;
    return ReadCount{std::strtoull(field + 6, nullptr, 10), static_cast<std::uint64_t>(n)};
}

}  // namespace korimbe::os
