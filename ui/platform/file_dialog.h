// Choosing existing files to open, and a folder.
//
//   plat::FileOpenDialog dlg(QStringLiteral("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||"));
//   dlg.setMultiSelect(true);
//   if (dlg.DoModal() == 1) use(dlg.pathNames());  // in the chooser's order
//
//   plat::FolderDialog folder(start);
//   if (folder.DoModal() == 1) use(folder.pathName());  // ends with a separator
//
// The filter text is pairs of label and pattern separated by '|' and ended
// by "||"; the first pair is chosen at the start. A pattern "*.*" means every
// file. Tests answer it with choose(path) or cancel() from a ModalHook answer.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "ui/platform/modal_hook.h"

class QWidget;

namespace plat {

class FileOpenDialog : public Prompt {
public:
    explicit FileOpenDialog(const QString& filter, QWidget* parent = nullptr);
    explicit FileOpenDialog(const std::string& filter, QWidget* parent = nullptr)
        : FileOpenDialog(QString::fromStdString(filter), parent) {}

    int DoModal();  // 1 when a file was chosen, 2 when cancelled

    // Several files may be chosen at once.
    void setMultiSelect(bool multi) { m_multi = multi; }
    bool isMultiSelect() const { return m_multi; }

    QString pathName() const { return m_paths.value(0); }
    // The chosen files, UTF-8, in the chooser's order.
    std::vector<std::string> pathNames() const;
    // The file's name without its folder and without the part from its last dot.
    QString fileTitle() const;
    static QString fileTitleOf(const QString& path);

    QStringList filterLabels() const { return m_labels; }
    QStringList filterPatterns() const { return m_patterns; }

    // Answers for tests.
    void choose(const QString& path) { choose(QStringList{path}); }
    void choose(const QStringList& paths);
    void cancel();

    QString promptDescription() const override;
    void answerByDefault() override { cancel(); }

private:
    QWidget* m_parent;
    QStringList m_labels;
    QStringList m_patterns;
    QStringList m_paths;
    bool m_multi = false;
    int m_result = 2;
};

// Choosing an existing folder; the chosen one ends with a path separator.
class FolderDialog : public Prompt {
public:
    explicit FolderDialog(QString start = {}, QWidget* parent = nullptr)
        : m_parent(parent), m_start(std::move(start)) {}
    explicit FolderDialog(const std::string& start, QWidget* parent = nullptr)
        : FolderDialog(QString::fromStdString(start), parent) {}

    int DoModal();  // 1 when a folder was chosen, 2 when cancelled
    std::string pathName() const { return m_path.toStdString(); }  // UTF-8
    QString startFolder() const { return m_start; }

    // Answers for tests.
    void choose(const QString& folder);
    void cancel();

    QString promptDescription() const override { return QStringLiteral("folder chooser"); }
    void answerByDefault() override { cancel(); }

private:
    QWidget* m_parent;
    QString m_start;
    QString m_path;
    int m_result = 2;
};

// A folder path as this platform writes it, ending with one separator.
QString withTrailingSeparator(const QString& folder);
std::string withTrailingSeparator(const std::string& folder);

}  // namespace plat
