// Message boxes with one OK button and the application's title as caption.
//
//   plat::messageBox("変換後のファイル名を入力してください");
//   if (!status) plat::fatal(status.failure());  // shows it, then exit(1)
//
// The fatal form also writes the text to standard error, so a run without a
// display (or a test's child process) still tells why it ended.
#pragma once

#include <string>
#include <utility>

#include "ui/platform/modal_hook.h"

namespace korimbe {
struct Failure;
}

namespace plat {

namespace detail {
class MessageBackend;  // the platform's own box while it is shown
}  // namespace detail

// A message box as a ModalHook answer sees it: shown, with its plain text.
class MessagePrompt : public Prompt {
public:
    MessagePrompt(std::string text, detail::MessageBackend* box) : m_text(std::move(text)), m_box(box) {}
    const std::string& text() const { return m_text; }
    detail::MessageBackend* backend() const { return m_box; }
    std::string promptDescription() const override { return "message box \"" + m_text + "\""; }
    void answerByDefault() override {}  // OK is the only answer

private:
    std::string m_text;
    detail::MessageBackend* m_box;
};

// A question with the buttons はい and いいえ (the default), and an
// optional check box under it, as a ModalHook answer sees it.
class QuestionPrompt : public Prompt {
public:
    QuestionPrompt(std::string text, std::string checkText)
        : m_text(std::move(text)), m_checkText(std::move(checkText)) {}
    const std::string& text() const { return m_text; }
    const std::string& checkText() const { return m_checkText; }
    // Answers for tests; checked only counts when there is a check box.
    void answer(bool yes, bool checked = false) {
        m_yes = yes;
        m_checked = checked && !m_checkText.empty();
    }
    bool yes() const { return m_yes; }
    bool checked() const { return m_checked; }

    std::string promptDescription() const override { return "question \"" + m_text + "\""; }
    void answerByDefault() override { answer(false); }

private:
    std::string m_text;
    std::string m_checkText;
    bool m_yes = false;
    bool m_checked = false;
};

struct QuestionAnswer {
    bool yes;
    bool checked;  // the check box, false without one
};
// checkText empty: no check box.
QuestionAnswer askYesNo(const std::string& text, const std::string& checkText = {});

// The program file's name without its extension ("korimbe").
std::string applicationTitle();

void messageBox(const std::string& text);
// A failure's message: the path it names as the file system's text, the rest
// from cp932.
std::string failureText(const korimbe::Failure& failure);
void messageBox(const korimbe::Failure& failure);

// Shows the text (nothing when it is empty) and ends the process with exit status 1.
[[noreturn]] void fatal(const std::string& text);
[[noreturn]] void fatal(const korimbe::Failure& failure);

}  // namespace plat
