// Handing a page or a folder to the desktop: the browser, the file manager.
//
//   plat::openLocalFile(path);  // text (UTF-8)
//
// Tests put an opener of their own in place to see what would be opened:
//   const plat::FileOpener previous = plat::setFileOpener([&](const std::string& p) { opened.push_back(p);
//   return true; });
#pragma once

#include <functional>
#include <string>

namespace plat {

using FileOpener = std::function<bool(const std::string& path)>;

// Returns the opener it replaces; an empty one gives back the desktop's own.
FileOpener setFileOpener(FileOpener opener);
// A local file or folder, its path as text. False when nothing could open
// it. The desktop's opener may refuse only once it has run (no browser, a
// browser that will not start): failed is then called later, on this thread.
bool openLocalFile(const std::string& path, const std::function<void()>& failed = {});

}  // namespace plat
