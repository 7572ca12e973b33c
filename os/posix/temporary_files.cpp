#include "os/temporary_files.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/path.h"

namespace korimbe::os {

long processId() { return static_cast<long>(::getpid()); }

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

void killThisProcess() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);  // not reached: SIGKILL cannot be caught
}

}  // namespace korimbe::os
