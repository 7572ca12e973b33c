// What the main window keeps between runs: the list, the output folder, the
// chosen setting, its place, and the choices of its questions. A small file
// of the program's own in the settings folder, never one of the store's;
// replaced whole on every save, so a reader sees the old state or the new.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr std::string_view kWindowStateFile = "korimbe-window.state";

struct WindowState {
    struct Row {
        std::string source;  // the file system's bytes
        std::string output;  // the file system's bytes
        std::string title;   // UTF-8, as the list shows it
        bool operator==(const Row&) const = default;
    };
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Place&) const = default;
    };
    std::vector<Row> rows;                    // top first
    std::optional<std::string> outputFolder;  // the file system's bytes
    std::optional<std::string> settingName;   // cp932 bytes
    std::optional<Place> place;
    bool askBeforeOverwrite = true;
    std::string folderPatterns = "*.txt;*.TXT";  // names that count as text files, ';' between
    bool folderSubfolders = false;
    bool operator==(const WindowState&) const = default;
};

std::string formatWindowState(const WindowState& state);
// Nothing when the text is no state this program wrote.
std::optional<WindowState> parseWindowState(std::string_view text);

// folder ends with a separator. A missing, unreadable or damaged file gives
// the empty state.
WindowState loadWindowState(const std::string& folder);
// False when the file could not be replaced; the old one then stays whole.
bool saveWindowState(const std::string& folder, const WindowState& state);

}  // namespace ui
