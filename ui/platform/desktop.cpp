/*
 * Opens URLs through one replaceable opener kept for the whole program, or through
 * QDesktopServices while that opener is empty.
 */
#include "ui/platform/desktop.h"

#include <QDesktopServices>

namespace plat {

namespace {
UrlOpener& opener() {
    static UrlOpener current;
    return current;
}
}  // namespace

UrlOpener setUrlOpener(UrlOpener next) {
    UrlOpener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

bool openUrl(const QUrl& url) { return opener() ? opener()(url) : QDesktopServices::openUrl(url); }

}  // namespace plat
