#include "ui/platform/win32/dialog_window.h"

#include <commctrl.h>

#include <vector>

#include "ui/platform/win32/command_menu.h"
#include "ui/platform/win32/controls.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/fit_text.h"

namespace korimbe::win32ui {

namespace {
// The innermost modal dialog, whose shortcuts the message filter tries.
DialogWindow* g_shortcuts = nullptr;
}  // namespace

// The input the dialog's own modal loop is about to hand on: a key of this
// dialog that is a command's shortcut runs the command and goes no further.
LRESULT CALLBACK DialogWindow::filter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && g_shortcuts &&
        g_shortcuts->translateShortcut(*reinterpret_cast<MSG*>(lParam)))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DialogWindow::~DialogWindow() {
    if (m_window) DestroyWindow(m_window);
}

INT_PTR CALLBACK DialogWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<DialogWindow*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
        self->m_window = window;
        fillComboBoxes(window, self->dialogTemplate());
        return self->onInitDialog() ? TRUE : FALSE;
    }
    auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
        self->m_window = nullptr;
        return FALSE;
    }
    return self->handle(message, wParam, lParam);
}

INT_PTR DialogWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    if (onMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (code == CBN_SELCHANGE) {
                if (const auto it = m_selections.find(id); it != m_selections.end()) {
                    const std::function<void(int)> handler = it->second;
                    handler(combo::curSel(reinterpret_cast<HWND>(lParam)));
                }
                return TRUE;
            }
            if (code == BN_CLICKED && lParam != 0) keepRadioTabStops(m_window);
            if (code == BN_CLICKED || lParam == 0) dispatch(id, code, reinterpret_cast<HWND>(lParam));
            return TRUE;
        }
        case WM_CONTEXTMENU: {
            // On a free spot of the dialog only: a control asks for its own menu.
            if (reinterpret_cast<HWND>(wParam) != m_window || m_own.empty()) return FALSE;
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (at.x == -1 && at.y == -1) {  // the menu key: at the dialog's corner
                at = {0, 0};
                ClientToScreen(m_window, &at);
            }
            plat::Menu menu;
            for (const auto& c : m_own) menu.items.push_back(c.get());
            win32ui::popUpMenu(m_window, menu, at);
            return TRUE;
        }
        case WM_CLOSE:
            // The close box, as Escape: now, not by a posted message.
            dispatch(IDCANCEL, BN_CLICKED, nullptr);
            return TRUE;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            const auto it = m_notifications.find({static_cast<int>(header.idFrom), header.code});
            if (it == m_notifications.end()) return FALSE;
            const std::function<LRESULT(const NMHDR&)> handler = it->second;
            SetWindowLongPtrW(m_window, DWLP_MSGRESULT, handler(header));
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void DialogWindow::dispatch(int id, int, HWND) {
    // A disabled control sends nothing, not even by the key that stands for it.
    if (HWND control = item(id); control && !IsWindowEnabled(control)) return;
    command(id);
}

void DialogWindow::command(int id) {
    if (const auto it = m_commands.find(id); it != m_commands.end()) {
        const std::function<void()> handler = it->second;  // may rebind itself
        handler();
    } else if (id == IDOK) {
        onOK();
    } else if (id == IDCANCEL) {
        onCancel();
    }
}

bool DialogWindow::clickButton(int id) {
    HWND button = item(id);
    if (!button || !IsWindowEnabled(button) || !(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE))
        return false;
    const auto type = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX) {
        SendMessageW(button, BM_SETCHECK,
                     SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        // The group's other buttons are cleared, as a click does.
        HWND other = button;
        do {
            if (other != button) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            other = GetNextDlgGroupItem(m_window, other, FALSE);
        } while (other && other != button);
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

plat::Command& DialogWindow::addCommand(std::string name, const std::string& text) {
    m_own.push_back(std::make_unique<plat::Command>(std::move(name), text));
    return *m_own.back();
}

std::vector<plat::Command*> DialogWindow::commands() const {
    std::vector<plat::Command*> all;
    for (const auto& c : m_own) all.push_back(c.get());
    return all;
}

void DialogWindow::popUpMenu(const plat::Menu& menu, int id, POINT at) {
    HWND place = id ? item(id) : m_window;
    if (!place) place = m_window;
    ClientToScreen(place, &at);
    win32ui::popUpMenu(m_window, menu, at);
}

bool DialogWindow::translateShortcut(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd))) return false;
    auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    plat::Command* command = commandForKey(commands(), static_cast<UINT>(message.wParam), held(VK_CONTROL),
                                           held(VK_SHIFT), held(VK_MENU));
    if (!command) return false;
    command->trigger();
    return true;
}

void DialogWindow::endDialog(int result) {
    m_ended = true;
    m_result = result;
    if (!m_window) return;
    if (m_modal)
        EndDialog(m_window, result);
    else
        ShowWindow(m_window, SW_HIDE);
}

bool DialogWindow::create(HWND owner) {
    if (m_window) return true;
    if (!initCommonControls()) return false;
    m_ended = false;
    m_result = -1;
    m_modal = false;
    const std::vector<WORD> bytes = buildTemplate(fitTemplate(*m_template));
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                               owner, &DialogWindow::procedure, reinterpret_cast<LPARAM>(this));
    return m_window != nullptr;
}

int DialogWindow::doModal(HWND owner) {
    if (!initCommonControls()) return -1;
    HWND parent = owner ? owner : GetActiveWindow();
    if (ModalHook::active()) {
        if (!create(parent)) return -1;
        if (!m_ended) {
            ShowWindow(m_window, SW_SHOWNORMAL);
            ModalHook::answer(*this);
        }
        if (!m_ended) {
            ModalHook::problem(promptDescription() + " was left open by its answer");
            endDialog(2);
        }
        DestroyWindow(m_window);
        return m_result;
    }
    m_ended = false;
    m_result = -1;
    m_modal = true;
    const std::vector<WORD> bytes = buildTemplate(fitTemplate(*m_template));
    // The shortcuts, from the system's own loop of the dialog.
    DialogWindow* outer = g_shortcuts;
    g_shortcuts = this;
    HHOOK watch = SetWindowsHookExW(WH_MSGFILTER, &DialogWindow::filter, nullptr, GetCurrentThreadId());
    const INT_PTR ended =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                parent, &DialogWindow::procedure, reinterpret_cast<LPARAM>(this));
    if (watch) UnhookWindowsHookEx(watch);
    g_shortcuts = outer;
    m_modal = false;
    if (ended == -1) return -1;
    return m_ended ? m_result : static_cast<int>(ended);
}

void DialogWindow::enableItem(int id, bool enable) {
    if (HWND control = item(id)) EnableWindow(control, enable ? TRUE : FALSE);
}

bool DialogWindow::isItemEnabled(int id) const {
    HWND control = item(id);
    return control && IsWindowEnabled(control);
}

std::string DialogWindow::itemText(int id) const {
    HWND control = item(id);
    if (!control) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void DialogWindow::setItemText(int id, const std::string& text) {
    HWND control = item(id);
    if (!control) return;
    SetWindowTextW(control, widen(text).c_str());
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    if (CompareStringOrdinal(name, -1, WC_EDITW, -1, TRUE) == CSTR_EQUAL) {
        SendMessageW(control, EM_SETSEL, 0, 0);
        SendMessageW(control, EM_SCROLLCARET, 0, 0);
    }
}

int DialogWindow::isButtonChecked(int id) const {
    HWND control = item(id);
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void DialogWindow::checkButton(int id, int state) {
    if (HWND control = item(id)) {
        SendMessageW(control, BM_SETCHECK, state ? BST_CHECKED : BST_UNCHECKED, 0);
        keepRadioTabStops(m_window);
    }
}

std::string DialogWindow::promptDescription() const {
    return "dialog " + std::to_string(m_template->id) + " \"" +
           (m_template->caption ? m_template->caption : "") + "\"";
}

}  // namespace korimbe::win32ui
