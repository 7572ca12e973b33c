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

#include "ui/platform/message_box.h"
#include "ui/platform/win32/modal_hook.h"

namespace korimbe::win32ui {

// The prompts a ModalHook answer sees: the platform layer's own.
using MessagePrompt = plat::MessagePrompt;
using QuestionPrompt = plat::QuestionPrompt;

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
