/*
 * Passes URLs and local paths to the desktop, unless a replacement opener has been set, which then
 * gets every URL instead. A local path becomes a file URL and takes the same route as the rest. On
 * Linux local files go through xdg-open when it is installed, and its failure may be reported
 * after the call has returned; otherwise QDesktopServices answers at once.
 */
#include "ui/platform/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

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

bool openUrl(const QUrl& url, const std::function<void()>& failed) {
    if (opener()) return opener()(url);
#if defined(Q_OS_LINUX)
    // The desktop's opener tells by its exit status whether anything took the file.
    if (url.isLocalFile() && !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(QStringLiteral("xdg-open"));
        process->setArguments({url.toString(QUrl::FullyEncoded)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // The lambda holds its own copy of failed because it runs after openUrl has returned.
        // Deletion is deferred, as the process is still emitting its signal here.
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if ((status != QProcess::NormalExit || code != 0) && failed) failed();
                         });
        process->start();
        // Blocks for up to five seconds. True means only that xdg-open started; a bad exit status
        // arrives later through failed.
        if (process->waitForStarted(5000)) return true;
        delete process;
        return false;
    }
#endif
    (void)failed;
    return QDesktopServices::openUrl(url);
}

bool openLocalFile(const std::string& path, const std::function<void()>& failed) {
    return openUrl(QUrl::fromLocalFile(QString::fromStdString(path)), failed);
}

}  // namespace plat
