/*
 * Asks the system for a folder, returned with a closing slash, and falls back where it gives none:
 * programFolder to the current folder, currentFolder to "./". Both double the buffer while the
 * path does not fit.
 */
#include "os/program_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace korimbe::os {

std::string currentFolder() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            std::string folder(buffer.data());
            if (folder.empty() || folder.back() != '/') folder += '/';
            return folder;
        }
        if (errno != ERANGE) return "./";
        buffer.resize(buffer.size() * 2);
    }
}

std::string programFolder() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return currentFolder();
        // readlink adds no closing zero and cuts silently, so a full buffer counts as too small.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos) return currentFolder();
            // /opt/k/run gives /opt/k/.
            return path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);  // the path may have been cut short
    }
}

}  // namespace korimbe::os
