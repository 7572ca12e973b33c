// Runs headless Chromium on a page and gives back what a script in the page
// left in its title: the page is rendered as a user's browser renders it,
// and the script measures it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace korimbe::testing {

// The browser's command, or empty when none is installed.
inline std::string chromiumCommand() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return name;
    }
    return {};
}

// Loads the file at path in a window of the given width and returns the
// document's title once its scripts have run; nullopt when the browser
// gives no title.
inline std::optional<std::string> titleAfterScripts(const std::string& browser, const std::string& path,
                                                    const std::string& profileDir, int width = 1000) {
    const std::string command = "timeout 120 " + browser +
                                " --headless --disable-gpu --no-sandbox --no-first-run"
                                " --user-data-dir='" +
                                profileDir + "' --window-size=" + std::to_string(width) +
                                ",800 --dump-dom 'file://" + path + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string dom;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dom.append(buffer, n);
    ::pclose(pipe);
    const std::size_t open = dom.find("<title>");
    const std::size_t close = dom.find("</title>");
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    return dom.substr(open + 7, close - open - 7);
}

}  // namespace korimbe::testing
