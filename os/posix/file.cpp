/*
 * Wraps the POSIX descriptor calls so that a failure comes back as an Error, taken from errno
 * before another call can overwrite it. A descriptor or stream returned on success is the caller's
 * to close. The calls that move data, read, readAt and writeAll, begin again on EINTR; the others
 * report it. The overloads for a stream fetch its descriptor and pass it on.
 */
#include "os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korimbe::os {

Expected<Descriptor> openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    return fd;
}

Expected<Descriptor> openRegularForReading(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO from waiting, and O_NOCTTY keeps a terminal from
    // becoming the controlling one. The type is then asked of the descriptor, so a path that
    // changes in between makes no difference.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return lastError();
    struct stat info {};
    int refusal = 0;
    // info starts as zeros, so a mode still 0 below means that fstat failed and errno holds its
    // code; a regular file has O_NONBLOCK taken off again instead.
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        refusal = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (info.st_mode == 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        refusal = errno;  // fstat or fcntl failed
    }
    if (refusal == 0) return fd;
    ::close(fd);
    // The code was kept in refusal because close may change errno; errorOf sets it anew.
    return errorOf(refusal);
}

Expected<std::FILE*> openStream(const std::string& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file) return lastError();
    return file;
}

Expected<std::FILE*> streamOf(Descriptor descriptor, const char* mode) {
    std::FILE* file = ::fdopen(descriptor, mode);
    if (!file) {
        Error error = lastError();
        ::close(descriptor);
        // close may have overwritten errno, so the code of fdopen's failure is put back.
        errno = error.code;
        return error;
    }
    return file;
}

Expected<Descriptor> duplicate(Descriptor descriptor) {
    // Both descriptors share one position: a read through either moves the other.
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return lastError();
    return copy;
}

Outcome close(Descriptor descriptor) {
    if (::close(descriptor) != 0) return lastError();
    return {};
}

Expected<std::size_t> read(Descriptor descriptor, char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(descriptor, bytes, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return lastError();
    }
}

Expected<std::size_t> readAt(Descriptor descriptor, char* bytes, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t n = ::pread(descriptor, bytes, size, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return lastError();
    }
}

Expected<std::uint64_t> positionOf(Descriptor descriptor) {
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    if (at < 0) return lastError();
    return static_cast<std::uint64_t>(at);
}

Outcome seekTo(Descriptor descriptor, std::uint64_t offset) {
    if (::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) return lastError();
    return {};
}

Outcome writeAll(Descriptor descriptor, const char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t w = ::write(descriptor, bytes + done, size - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        // After a short write the rest follows: of 10 bytes with 4 taken, the next call gets bytes
        // + 4 and size 6.
        done += static_cast<std::size_t>(w);
    }
    return {};
}

Outcome sync(Descriptor descriptor) {
    if (::fsync(descriptor) == 0) return {};
    // Pipes and character devices cannot be synchronised; that is no failure
    // of the data written to them.
    if (errno == EINVAL || errno == ENOTSUP) return {};
    return lastError();
}

Outcome sync(std::FILE* stream) { return sync(::fileno(stream)); }

Expected<bool> isFolder(Descriptor descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return lastError();
    return S_ISDIR(info.st_mode);
}

Expected<bool> isFolder(std::FILE* stream) { return isFolder(::fileno(stream)); }

Outcome removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return lastError();
    return {};
}

}  // namespace korimbe::os
