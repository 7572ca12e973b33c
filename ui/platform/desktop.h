// Handing a page or a folder to the desktop: the browser, the file manager.
//
//   plat::openUrl(QUrl::fromLocalFile(path));
//
// Tests put an opener of their own in place to see what would be opened:
//   const plat::UrlOpener previous = plat::setUrlOpener([&](const QUrl& u) { opened << u; return true; });
#pragma once

#include <QUrl>
#include <functional>
#include <string>

namespace plat {

using UrlOpener = std::function<bool(const QUrl&)>;

// Returns the opener it replaces; an empty one gives back the desktop's own.
UrlOpener setUrlOpener(UrlOpener opener);
// False when nothing could open it. The desktop's opener for a local file
// may refuse only once it has run (no browser, a browser that will not
// start): failed is then called later, on this thread.
bool openUrl(const QUrl& url, const std::function<void()>& failed = {});
// A local file or folder, its path as text (UTF-8), as openUrl opens it.
bool openLocalFile(const std::string& path, const std::function<void()>& failed = {});

}  // namespace plat
