/*
 * Wraps the system's calls on processes and folders, and makes scratch files that keep no name, so
 * that nothing is left to remove once they are closed.
 */
#include "os/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/path.h"

namespace korimbe::os {

long processId() { return static_cast<long>(::getpid()); }

// Signal 0 sends nothing and only tests for the process. EPERM means that it exists under another
// user, so ESRCH alone counts as gone.
bool processGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

Outcome listFolder(const std::string& folder, const std::function<void(std::string_view name)>& each) {
    DIR* listing = ::opendir(callPath(folder).c_str());
    if (!listing) return lastError();
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        each(entry->d_name);
    }
    ::closedir(listing);
    return {};
}

Expected<Descriptor> createScratchFile() {
    const char* variable = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const std::string folder = variable && *variable ? variable : "/tmp";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = folder + "/.korimbe-scratch-XXXXXX";
    // mkostemp writes the letters it chose over the Xs in name, so the unlink below removes that
    // very file; the open descriptor keeps the contents until it is closed.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) return lastError();
    ::unlink(name.c_str());
    return named;
}

void killThisProcess() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);  // not reached: SIGKILL cannot be caught
}

}  // namespace korimbe::os
