// Message boxes with one OK button and the application's title as caption.
//
//   plat::messageBox(QStringLiteral("変換後のファイル名を入力してください"));
//   if (!status) plat::fatal(status.failure());  // shows it, then exit(1)
//
// The fatal form also writes the text to standard error, so a run without a
// display (or a test's child process) still tells why it ended.
#pragma once

#include <QString>
#include <string>
#include <utility>

#include "ui/platform/modal_hook.h"

class QMessageBox;

namespace korimbe {
struct Failure;
}

namespace plat {

// A message box as a ModalHook answer sees it: shown, with its plain text.
class MessagePrompt : public Prompt {
public:
    explicit MessagePrompt(QMessageBox& box);
    QMessageBox& box() const { return m_box; }
    QString promptDescription() const override;
    void answerByDefault() override {}  // OK is the only answer

private:
    QMessageBox& m_box;
};

// A question with the buttons はい and いいえ (the default), and an
// optional check box under it, as a ModalHook answer sees it.
class QuestionPrompt : public Prompt {
public:
    QuestionPrompt(QString text, QString checkText)
        : m_text(std::move(text)), m_checkText(std::move(checkText)) {}
    QString text() const { return m_text; }
    QString checkText() const { return m_checkText; }
    // Answers for tests; checked only counts when there is a check box.
    void answer(bool yes, bool checked = false) {
        m_yes = yes;
        m_checked = checked && !m_checkText.isEmpty();
    }
    bool yes() const { return m_yes; }
    bool checked() const { return m_checked; }

    QString promptDescription() const override { return QStringLiteral("question \"%1\"").arg(m_text); }
    void answerByDefault() override { answer(false); }

private:
    QString m_text;
    QString m_checkText;
    bool m_yes = false;
    bool m_checked = false;
};

struct QuestionAnswer {
    bool yes;
    bool checked;  // the check box, false without one
};
// checkText empty: no check box.
QuestionAnswer askYesNo(const QString& text, const QString& checkText = {});
// The same for UTF-8 texts; checkText empty: no check box.
QuestionAnswer askYesNo(const std::string& text, const std::string& checkText);
QuestionAnswer askYesNo(const std::string& text);

// The program file's name without its extension ("korimbe").
QString applicationTitle();

void messageBox(const QString& text);
void messageBox(const std::string& text);  // UTF-8
// A failure's message: the path it names as the file system's text, the rest
// from cp932.
QString failureText(const korimbe::Failure& failure);
void messageBox(const korimbe::Failure& failure);

// Shows the text (nothing when it is empty) and ends the process with exit status 1.
[[noreturn]] void fatal(const QString& text);
[[noreturn]] void fatal(const std::string& text);
[[noreturn]] void fatal(const korimbe::Failure& failure);

}  // namespace plat
