/*
 * Asks the user through a system box, or hands the prompt to the ModalHook before any window is
 * made. A plain message has one OK button; a yes/no question prefers a task dialog and falls back
 * to an ordinary message box when that is missing or fails. Either way No is the preset button of
 * a question, and the caption is the program file's name.
 */
#include "ui/platform/win32/message_box.h"

#include <commctrl.h>

#include <vector>

#include "ui/platform/win32/dialog_template.h"

namespace korimbe::win32ui {

std::string applicationTitle() {
    std::vector<wchar_t> path(MAX_PATH);
    // A full buffer means the path was cut, so the size doubles (260, 520 and so on) until the
    // result is shorter than the buffer.
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring name(path.begin(), path.end());
    // Without a separator find_last_of gives npos, and npos + 1 is 0: the whole name stays.
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (const std::size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    return narrow(name);
}

void messageBox(const std::string& text, HWND owner) {
    if (ModalHook::active()) {
        ModalHook::recordMessage(text);
        MessagePrompt prompt(text, nullptr);
        ModalHook::answer(prompt);
        return;
    }
    MessageBoxW(owner ? owner : GetActiveWindow(), widen(text).c_str(), widen(applicationTitle()).c_str(),
                MB_OK | MB_SETFOREGROUND);
}

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Only version 6 of the common controls has task dialogs: a program with
// the window's manifest; null without it.
TaskDialogIndirectFunction taskDialog() {
    // Finds the library only if it is already loaded and takes no reference, so there is nothing
    // to free. The function is looked up at run time because a direct import would keep the
    // program from starting where the library lacks it.
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (!controls) return nullptr;
    return reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
}

}  // namespace

QuestionAnswer askYesNo(const std::string& text, const std::string& checkText, HWND owner) {
    QuestionPrompt prompt(text, checkText);
    if (ModalHook::active()) {
        ModalHook::answer(prompt);
        return {prompt.yes(), prompt.checked()};
    }
    initCommonControls();
    const std::wstring title = widen(applicationTitle());
    const std::wstring content = widen(text);
    const std::wstring check = widen(checkText);
    if (TaskDialogIndirectFunction show = taskDialog()) {
        const TASKDIALOG_BUTTON buttons[] = {{IDYES, L"はい"}, {IDNO, L"いいえ"}};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof(config);
        config.hwndParent = owner ? owner : GetActiveWindow();
        config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
        config.pszWindowTitle = title.c_str();
        config.pszContent = content.c_str();
        config.cButtons = 2;
        config.pButtons = buttons;
        config.nDefaultButton = IDNO;
        // A null text, as config{} leaves it, means no check box.
        if (!check.empty()) config.pszVerificationText = check.c_str();
        int button = IDNO;
        BOOL checked = FALSE;
        if (SUCCEEDED(show(&config, &button, nullptr, &checked))) return {button == IDYES, checked != FALSE};
    }
    // Without task dialogs the question goes without its check box.
    const int button = MessageBoxW(owner ? owner : GetActiveWindow(), content.c_str(), title.c_str(),
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_SETFOREGROUND);
    return {button == IDYES, false};
}

}  // namespace korimbe::win32ui
