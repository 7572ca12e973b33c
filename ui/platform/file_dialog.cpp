/*
 * Lets the user pick one existing file, or takes the answer from the modal hook when that is
 * active. The constructor turns the filter text into parallel lists of labels and patterns, which
 * DoModal rewrites in Qt's form. Both routes store their outcome through choose, or cancel, in the
 * path and result that callers read afterwards.
 */
#include "ui/platform/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace plat {

FileOpenDialog::FileOpenDialog(const QString& filter, QWidget* parent) : m_parent(parent) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "A|*.a||" splits into "A", "*.a", "", "": the pair at 0 is kept and the empty label at 2
    // ends the loop. A last label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        m_labels << parts[i];
        m_patterns << parts[i + 1];
    }
}

QString FileOpenDialog::fileTitleOf(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

QString FileOpenDialog::fileTitle() const { return fileTitleOf(m_path); }

void FileOpenDialog::choose(const QString& path) {
    m_path = QFileInfo(path).absoluteFilePath();
    m_result = 1;
}

void FileOpenDialog::cancel() {
    m_path.clear();
    m_result = 2;
}

QString FileOpenDialog::promptDescription() const {
    return QStringLiteral("file chooser (%1)").arg(m_labels.join(QStringLiteral(", ")));
}

int FileOpenDialog::DoModal() {
    // Starting as cancelled keeps an earlier choice from surviving when the object is used again.
    m_result = 2;
    m_path.clear();
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    QStringList filters;
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        // "*.*" is every file on this platform too, with or without a dot.
        QString pattern = m_patterns[i];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt separates patterns by spaces, so "*.a;*.b" becomes "*.a *.b".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(m_labels[i], pattern);
    }
    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        choose(dialog.selectedFiles().first());
    return m_result;
}

}  // namespace plat
