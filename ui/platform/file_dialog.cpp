/*
 * Asks for files to open or for a folder and keeps the answer as absolute paths. Each DoModal
 * first resets itself to cancelled, then lets an active ModalHook answer in place of a window, or
 * else runs a QFileDialog. An accepted window goes through choose, which sets the paths and the
 * result together; 1 means chosen and 2 cancelled. Folder paths also get a trailing separator.
 */
#include "ui/platform/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace plat {

FileOpenDialog::FileOpenDialog(const QString& filter, QWidget* parent) : m_parent(parent) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Labels and patterns alternate, and an empty label ends the list. "Images|*.png;*.jpg||"
    // splits into four parts and yields one pair; a label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        m_labels << parts[i];
        m_patterns << parts[i + 1];
    }
}

QString FileOpenDialog::fileTitleOf(const QString& path) {
    QString name = QFileInfo(path).fileName();
    // Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty title.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

QString FileOpenDialog::fileTitle() const { return fileTitleOf(pathName()); }

std::vector<std::string> FileOpenDialog::pathNames() const {
    std::vector<std::string> out;
    for (const QString& path : m_paths) out.push_back(path.toStdString());
    return out;
}

void FileOpenDialog::choose(const QStringList& paths) {
    m_paths.clear();
    // Relative paths are resolved against the current directory, so later changes of directory do
    // not affect the answer.
    for (const QString& path : paths) m_paths << QFileInfo(path).absoluteFilePath();
    // An empty list counts as cancelled, so a result of 1 means there is at least one path.
    m_result = m_paths.isEmpty() ? 2 : 1;
}

void FileOpenDialog::cancel() {
    m_paths.clear();
    m_result = 2;
}

QString FileOpenDialog::promptDescription() const {
    return QStringLiteral("file chooser (%1)").arg(m_labels.join(QStringLiteral(", ")));
}

int FileOpenDialog::DoModal() {
    // Clears what an earlier run left, so an answer that chooses nothing reads as cancelled.
    m_result = 2;
    m_paths.clear();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    QStringList filters;
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        // "*.*" is every file on this platform too, with or without a dot.
        QString pattern = m_patterns[i];
        // Qt wants the patterns in parentheses with spaces between them: "*.png;*.jpg" under
        // "Images" becomes "Images (*.png *.jpg)".
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(m_labels[i], pattern);
    }
    // Without a parent of its own the chooser goes over the active window, which may be null.
    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(m_multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    if (dialog.exec() == QDialog::Accepted) choose(dialog.selectedFiles());
    return m_result;
}

QString withTrailingSeparator(const QString& folder) {
    QString path = QDir::toNativeSeparators(folder);
    // Adds a separator only where one is missing, so "/tmp/out" becomes "/tmp/out/" and "/" stays
    // as it is. Callers can append a file name directly.
    if (!path.endsWith(QDir::separator())) path += QDir::separator();
    return path;
}

std::string withTrailingSeparator(const std::string& folder) {
    return withTrailingSeparator(QString::fromStdString(folder)).toStdString();
}

void FolderDialog::choose(const QString& folder) {
    m_path = withTrailingSeparator(QFileInfo(folder).absoluteFilePath());
    m_result = 1;
}

void FolderDialog::cancel() {
    m_path.clear();
    m_result = 2;
}

int FolderDialog::DoModal() {
    // Starts from the cancelled state, so each way out except choose returns 2 with an empty path.
    cancel();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A start folder that is unset or no longer exists is passed over, and Qt picks the starting
    // place.
    if (!m_start.isEmpty() && QFileInfo(m_start).isDir()) dialog.setDirectory(m_start);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        choose(dialog.selectedFiles().first());
    return m_result;
}

}  // namespace plat
