// Work done in a forked child, for faults that must not reach the test
// process (lowered limits, dropped privileges); its answer comes back as
// bytes through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace korimbe::testing {

// Runs work in a child and returns the bytes it answered, empty when the
// child ended before answering (or could not be started); nullopt when no
// pipe could be made. The child leaves by _exit, so nothing of the test
// process's own teardown runs in it.
inline std::optional<std::string> answerFromChild(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string reply = work();
        for (std::size_t at = 0; at < reply.size();) {
            const ssize_t n = ::write(fds[1], reply.data() + at, reply.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return reply;
}

}  // namespace korimbe::testing
