// Choosing one existing file to open.
//
//   plat::FileOpenDialog dlg(QStringLiteral("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||"));
//   if (dlg.DoModal() == 1) use(dlg.pathName(), dlg.fileTitle());
//
// The filter text is pairs of label and pattern separated by '|' and ended
// by "||"; the first pair is chosen at the start. A pattern "*.*" means every
// file. Tests answer it with choose(path) or cancel() from a ModalHook answer.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/platform/modal_hook.h"

class QWidget;

namespace plat {

class FileOpenDialog : public Prompt {
public:
    explicit FileOpenDialog(const QString& filter, QWidget* parent = nullptr);

    int DoModal();  // 1 when a file was chosen, 2 when cancelled

    QString pathName() const { return m_path; }
    // The file's name without its folder and without the part from its last dot.
    QString fileTitle() const;
    static QString fileTitleOf(const QString& path);

    QStringList filterLabels() const { return m_labels; }
    QStringList filterPatterns() const { return m_patterns; }

    // Answers for tests.
    void choose(const QString& path);
    void cancel();

    QString promptDescription() const override;
    void answerByDefault() override { cancel(); }

private:
    QWidget* m_parent;
    QStringList m_labels;
    QStringList m_patterns;
    QString m_path;
    int m_result = 2;
};

}  // namespace plat
