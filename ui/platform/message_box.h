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

// The program file's name without its extension ("korimbe").
QString applicationTitle();

void messageBox(const QString& text);
// A failure's message: the path it names as the file system's text, the rest
// from cp932.
QString failureText(const korimbe::Failure& failure);
void messageBox(const korimbe::Failure& failure);

// Shows the text (nothing when it is empty) and ends the process with exit status 1.
[[noreturn]] void fatal(const QString& text);
[[noreturn]] void fatal(const korimbe::Failure& failure);

}  // namespace plat
