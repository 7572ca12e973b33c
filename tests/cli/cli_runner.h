// Runs the built korimbe-cli as a child process on a scratch settings folder.
// Arguments are passed as raw bytes, so file names that are not UTF-8 can be
// given as a shell would give them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/settings/test_support.h"

namespace korimbe::testing {

struct CliResult {
    int status = -1;  // exit status, or -1 when the child did not exit normally
    std::string out;
    std::string err;
};

struct CliOptions {
    std::string cwd;                // empty: the test's own
    std::string input;              // standard input
    std::string outputFile;         // standard output appended to this file (a device too); empty: out
    bool stderrIsTerminal = false;  // standard error on a pseudo-terminal
    bool stdinIsTerminal = false;   // standard input on a pseudo-terminal (input is then not given)
    bool withoutRoot = false;       // run as "nobody" when the tests run as root
    std::string program;            // empty: the built korimbe-cli
    int processors = 0;             // > 0: the child may run on only that many of ours
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
    std::size_t addressSpace = 0;  // > 0: the child's address space is limited to that many bytes
};

// Confines the calling process to the first count processors it may run on.
inline bool keepProcessors(int count) {
    cpu_set_t allowed, kept;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    CPU_ZERO(&kept);
    for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < count; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        CPU_SET(cpu, &kept);
        ++n;
    }
    return CPU_COUNT(&kept) == count && ::sched_setaffinity(0, sizeof kept, &kept) == 0;
}

// In the forked child: says on standard error why the program was not run,
// with errno, and ends with 127. Only calls that are safe after a fork.
[[noreturn]] inline void childFailed(const char* why) {
    char number[16];
    char* digits = number + sizeof number;
    for (int e = errno; digits == number + sizeof number || e > 0; e /= 10)
        *--digits = static_cast<char>('0' + e % 10);
    const auto say = [](const char* text, std::size_t size) {
        [[maybe_unused]] const auto written = ::write(2, text, size);
    };
    say("cli runner: ", 12);
    say(why, std::strlen(why));
    say(" (errno ", 8);
    say(digits, static_cast<std::size_t>(number + sizeof number - digits));
    say(")\n", 2);
    ::_exit(127);
}

inline CliOptions inFolder(std::string cwd) {
    CliOptions options;
    options.cwd = std::move(cwd);
    return options;
}
inline CliOptions withInput(std::string input) {
    CliOptions options;
    options.input = std::move(input);
    return options;
}
inline CliOptions onTerminal() {
    CliOptions options;
    options.stderrIsTerminal = true;
    return options;
}

inline CliResult runCli(const std::vector<std::string>& args, const CliOptions& options = {}) {
    int in[2], out[2], err[2];
    int ptyMaster = -1, ptySlave = -1;
    int inputMaster = -1;
    if (::pipe(in) || ::pipe(out)) throw std::runtime_error("pipe failed");
    if (options.stdinIsTerminal) {
        int slave = -1;
        if (::openpty(&inputMaster, &slave, nullptr, nullptr, nullptr))
            throw std::runtime_error("openpty failed");
        ::close(in[0]);
        in[0] = slave;
    }
    if (options.stderrIsTerminal) {
        if (::openpty(&ptyMaster, &ptySlave, nullptr, nullptr, nullptr))
            throw std::runtime_error("openpty failed");
        err[0] = ptyMaster;
        err[1] = ptySlave;
    } else if (::pipe(err)) {
        throw std::runtime_error("pipe failed");
    }

    std::vector<std::string> argvStrings = {options.program.empty() ? std::string(KORIMBE_CLI)
                                                                    : options.program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (inputMaster >= 0) ::close(inputMaster);
        if (!options.outputFile.empty()) {
            const int file = ::open(options.outputFile.c_str(), O_WRONLY | O_APPEND);
            if (file < 0 || ::dup2(file, 1) < 0) childFailed("cannot open the output file");
            ::close(file);
        }
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) childFailed("cannot enter the folder");
        if (options.processors > 0 && !keepProcessors(options.processors))
            childFailed("cannot keep to fewer processors");
        const rlimit space{options.addressSpace, options.addressSpace};
        if (options.addressSpace > 0 && ::setrlimit(RLIMIT_AS, &space) != 0)
            childFailed("cannot limit memory");
        // Root ignores file modes; nobody (65534) does not.
        const bool asNobody = options.withoutRoot && ::geteuid() == 0;
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) childFailed("cannot become nobody");
        for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
        // A sanitizer report must not pass for the program's own failure status.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            const char* old = ::getenv(name);
            ::setenv(name, ((old ? std::string(old) + ":" : std::string()) + "exitcode=86").c_str(), 1);
        }
        ::execv(argv[0], argv.data());
        childFailed(asNobody ? "nobody cannot run the program: every folder above the build tree must let "
                               "others search it (a clone under mktemp -d is mode 0700)"
                             : "cannot run the program");
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (!options.input.empty() && !options.stdinIsTerminal) {
        [[maybe_unused]] const auto written = ::write(in[1], options.input.data(), options.input.size());
    }
    ::close(in[1]);

    CliResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {  // end, or EIO once the pty's last writer is gone
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (inputMaster >= 0) ::close(inputMaster);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A scratch folder holding copies of the installed korim1.ini, korim2.ini
// and korim3.ini.
class SettingsFolder : public TempDir {
public:
    SettingsFolder() {
        for (const char* name : {"korim1.ini", "korim2.ini", "korim3.ini"}) {
            std::filesystem::copy_file(std::string(KORIMBE_TEST_DATA) + "/../../data/" + name, file(name));
        }
    }
    std::string settings() const { return *readBytes(file("korim2.ini")); }
    std::string names() const { return *readBytes(file("korim1.ini")); }
    std::string options() const { return *readBytes(file("korim3.ini")); }

    // korimbe-cli with --settings-dir pointing here.
    CliResult run(std::vector<std::string> args, const CliOptions& options = {}) const {
        args.insert(args.begin() + (args.empty() ? 0 : 1), {"--settings-dir", path()});
        return runCli(args, options);
    }
};

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace korimbe::testing
