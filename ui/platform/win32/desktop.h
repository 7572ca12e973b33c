// What the program hands the desktop and is handed by it: a page or a
// folder opened by the desktop's own program (ShellExecuteW), and files and
// folders dropped from the Explorer (WM_DROPFILES).
//
//   win32ui::openLocalFile(folder);      // false when nothing could open it
//   win32ui::acceptDroppedFiles(list, [](const std::vector<std::string>& paths) { ... });
//
// Tests put an opener of their own in place to see what would be opened:
//   const win32ui::UrlOpener previous = win32ui::setUrlOpener([&](const std::string& p) { ...; return true;
//   });
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace korimbe::win32ui {

using UrlOpener = std::function<bool(const std::string& localPath)>;

// Returns the opener it replaces; an empty one gives back the desktop's own.
UrlOpener setUrlOpener(UrlOpener opener);
// A file or folder (UTF-8) opened as a double click in the Explorer opens it.
bool openLocalFile(const std::string& path);

using DropHandler = std::function<void(const std::vector<std::string>& paths)>;
// Files and folders dropped on the window come to handler as full paths in
// UTF-8, in the order the drop lists them. The window keeps taking drops
// until it is destroyed.
void acceptDroppedFiles(HWND window, DropHandler handler);
// The paths an HDROP holds, in order.
std::vector<std::string> droppedPaths(HDROP drop);

}  // namespace korimbe::win32ui
