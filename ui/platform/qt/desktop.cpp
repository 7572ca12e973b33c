/*
 * Opens a local file with the desktop's program for it, unless setFileOpener has installed a
 * replacement. The replacement lives in a function-local static, and the setter returns the
 * previous one so that a caller can put it back. While one is set, openLocalFile returns its
 * answer and does not use the failed callback.
 */
#include "ui/platform/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace plat {

namespace {
FileOpener& opener() {
    static FileOpener current;
    return current;
}
}  // namespace

FileOpener setFileOpener(FileOpener next) {
    FileOpener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

bool openLocalFile(const std::string& path, const std::function<void()>& failed) {
    if (opener()) return opener()(path);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
#if defined(Q_OS_LINUX)
    // The desktop's opener tells by its exit status whether anything took the file.
    if (url.isLocalFile() && !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(QStringLiteral("xdg-open"));
        process->setArguments({url.toString(QUrl::FullyEncoded)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if ((status != QProcess::NormalExit || code != 0) && failed) failed();
                         });
        process->start();
        // True means only that xdg-open started within five seconds. A crash or a nonzero exit
        // code is reported through failed instead.
        if (process->waitForStarted(5000)) return true;
        delete process;
        return false;
    }
#endif
    (void)failed;
    return QDesktopServices::openUrl(url);
}

}  // namespace plat
