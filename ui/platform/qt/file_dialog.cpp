/*
 * Runs the modal file and folder choosers on QFileDialog and keeps each outcome as a result code,
 * 1 for accepted and 2 for cancelled, beside the chosen path or paths. DoModal first puts the
 * object in the cancelled state, so leaving early or dismissing the dialog needs no further work.
 * An active ModalHook then answers in place of a real dialog. A real selection goes through
 * choose, which makes paths absolute before storing them.
 */
#include "ui/platform/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "ui/platform/qt/text.h"
#include "ui/platform/qt/window.h"

namespace plat {

// The filter alternates labels and patterns between bars: "Text|*.txt|All|*.*||" gives two pairs
// and stops at the empty label. A last label without a pattern is dropped.
FileOpenDialog::FileOpenDialog(const std::string& filter, Window* parent) : m_parent(parent) {
    const QStringList parts = qt::text(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        m_labels.push_back(qt::utf8(parts[i]));
        m_patterns.push_back(qt::utf8(parts[i + 1]));
    }
}

std::string FileOpenDialog::fileTitleOf(const std::string& path) {
    QString name = QFileInfo(qt::text(path)).fileName();
    // Only the last extension goes: "a.tar.gz" becomes "a.tar".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return qt::utf8(name);
}

void FileOpenDialog::choose(const std::vector<std::string>& paths) {
    m_paths.clear();
    for (const std::string& path : paths)
        m_paths.push_back(qt::utf8(QFileInfo(qt::text(path)).absoluteFilePath()));
    // An empty list counts as a cancelled dialog.
    m_result = m_paths.empty() ? 2 : 1;
}

void FileOpenDialog::cancel() {
    m_paths.clear();
    m_result = 2;
}

std::string FileOpenDialog::promptDescription() const {
    std::string labels;
    // The constructor stores no empty label, so labels is empty only before the first one and the
    // comma goes between labels.
    for (const std::string& label : m_labels) labels += (labels.empty() ? "" : ", ") + label;
    return "file chooser (" + labels + ")";
}

int FileOpenDialog::DoModal() {
    m_result = 2;
    m_paths.clear();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    QStringList filters;
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        // "*.*" is every file on this platform too, with or without a dot.
        QString pattern = qt::text(m_patterns[i]);
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt wants spaces between the patterns in parentheses, so "*.txt;*.log" under the label
        // Text ends as "Text (*.txt *.log)".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go into one arg call, so a "%2" inside a label is not taken for a
        // placeholder.
        filters << QStringLiteral("%1 (%2)").arg(qt::text(m_labels[i]), pattern);
    }
    QWidget* parent = m_parent ? qt::parentWidget(m_parent) : QApplication::activeWindow();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(m_multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    if (dialog.exec() == QDialog::Accepted) {
        std::vector<std::string> chosen;
        for (const QString& path : dialog.selectedFiles()) chosen.push_back(qt::utf8(path));
        choose(chosen);
    }
    return m_result;
}

std::string withTrailingSeparator(const std::string& folder) {
    QString path = QDir::toNativeSeparators(qt::text(folder));
    // The test keeps a root folder such as "/" from getting a second separator.
    if (!path.endsWith(QDir::separator())) path += QDir::separator();
    return qt::utf8(path);
}

void FolderDialog::choose(const std::string& folder) {
    m_path = withTrailingSeparator(qt::utf8(QFileInfo(qt::text(folder)).absoluteFilePath()));
    m_result = 1;
}

void FolderDialog::cancel() {
    m_path.clear();
    m_result = 2;
}

int FolderDialog::DoModal() {
    cancel();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    QWidget* parent = m_parent ? qt::parentWidget(m_parent) : QApplication::activeWindow();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString start = qt::text(m_start);
    // A start folder that no longer exists is ignored, and the dialog opens where Qt chooses.
    if (!start.isEmpty() && QFileInfo(start).isDir()) dialog.setDirectory(start);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        choose(qt::utf8(dialog.selectedFiles().first()));
    return m_result;
}

}  // namespace plat
