// Handing a page or a folder to the desktop: the browser, the file manager.
//
//   plat::openUrl(QUrl::fromLocalFile(path));
//
// Tests put an opener of their own in place to see what would be opened:
//   const plat::UrlOpener previous = plat::setUrlOpener([&](const QUrl& u) { opened << u; return true; });
#pragma once

#include <QUrl>
#include <functional>

namespace plat {

using UrlOpener = std::function<bool(const QUrl&)>;

// Returns the opener it replaces; an empty one gives back the desktop's own.
UrlOpener setUrlOpener(UrlOpener opener);
// False when nothing could open it.
bool openUrl(const QUrl& url);

}  // namespace plat
