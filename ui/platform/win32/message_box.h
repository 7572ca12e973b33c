// Message boxes on Win32: one OK button, or はい and いいえ with an optional
// check box, the application's title as caption, the program's words on the
// buttons whatever the system's language.
//
//   win32ui::messageBox("変換後のファイル名を入力してください");
//   if (win32ui::askYesNo(question, "次回から確認しない").yes) ...
//
// With the ModalHook started nothing is shown: the text is recorded and the
// prompt handed to the queued answer.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "ui/platform/win32/modal_hook.h"

namespace korimbe::win32ui {

// A message box as a ModalHook answer sees it.
class MessagePrompt : public Prompt {
public:
    explicit MessagePrompt(std::string text) : m_text(std::move(text)) {}
    const std::string& text() const { return m_text; }
    std::string promptDescription() const override { return "message box \"" + m_text + "\""; }
    void answerByDefault() override {}  // OK is the only answer

private:
    std::string m_text;
};

// A question with はい and いいえ (the default), and an optional check box.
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

// The program file's name without its extension ("korimbe").
std::string applicationTitle();

// owner null: the active window of this thread.
void messageBox(const std::string& text, HWND owner = nullptr);
// checkText empty: no check box.
QuestionAnswer askYesNo(const std::string& text, const std::string& checkText = {}, HWND owner = nullptr);

}  // namespace korimbe::win32ui
