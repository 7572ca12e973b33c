// A dialog window on Win32 from one of res/'s templates (grown to fit its
// texts), with its commands and notifications bound to handlers by control
// id: what the platform layer's CDialog stands on here.
//
//   class EditDialog : public win32ui::DialogWindow {
//   public:
//       EditDialog() : DialogWindow(*res::findDialog(res::kEditDialog)) {
//           onCommand(1015, [this] { if (!itemText(1013).empty()) endDialog(1015); });
//       }
//   };
//   EditDialog dialog; if (dialog.doModal(owner) == 1015) ...
//
// A button's click sends its id as a command: the handler bound to it runs,
// else id 1 runs onOK and id 2 onCancel. The system's dialog manager gives
// the keys: Enter sends the default button's id (1 when the template has
// none) unless the focus is on a push button, which it then presses; Escape
// and the close box send 2, not while control 2 is disabled.
// The dialog's commands (addCommand) make its context menu, on a free spot
// of the dialog (the right button, the menu key); their shortcuts work while
// the focus is anywhere in it.
// With the ModalHook started, doModal makes the dialog modeless, shows it and
// hands it to the queued answer, which must end it.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "res/dialog_templates.h"
#include "ui/platform/command.h"
#include "ui/platform/win32/modal_hook.h"

namespace korimbe::win32ui {

class DialogWindow : public Prompt {
public:
    // The template must outlive the dialog.
    explicit DialogWindow(const res::DialogTemplate& dialogTemplate) : m_template(&dialogTemplate) {}
    ~DialogWindow() override;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // The value given to endDialog; -1 when the dialog could not be made.
    int doModal(HWND owner = nullptr);
    // Made, initialised and hidden, without a modal loop; false on failure.
    bool create(HWND owner = nullptr);
    bool isCreated() const { return m_window != nullptr; }
    HWND window() const { return m_window; }
    const res::DialogTemplate& dialogTemplate() const { return *m_template; }

    void endDialog(int result);
    bool isEnded() const { return m_ended; }
    int result() const { return m_result; }

    HWND item(int id) const { return m_window ? GetDlgItem(m_window, id) : nullptr; }
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    std::string itemText(int id) const;
    // An edit box shows the start of its new text.
    void setItemText(int id, const std::string& text);
    int isButtonChecked(int id) const;  // 0 or 1
    void checkButton(int id, int state);

    void onCommand(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
    // A notification (WM_NOTIFY) of a control; the handler's value is the message's result.
    void onNotify(int id, UINT code, std::function<LRESULT(const NMHDR&)> handler) {
        m_notifications[{id, code}] = std::move(handler);
    }
    // The user's choice in a drop-down list (never a selection the program makes).
    void onSelected(int id, std::function<void(int index)> handler) { m_selections[id] = std::move(handler); }
    // As a click of control id would.
    void command(int id);
    // Clicks an enabled, shown button as the mouse would (a check box or
    // radio button changes first); false when it is disabled or missing.
    bool clickButton(int id);

    // A command of the dialog's own: in its context menu, by its shortcut.
    plat::Command& addCommand(std::string name, const std::string& text);
    std::vector<plat::Command*> commands() const;
    // Shows the menu at a point of control id (the dialog's own for 0), in
    // that control's client coordinates.
    void popUpMenu(const plat::Menu& menu, int id, POINT at);
    // A key the message loop is about to hand on: true when it was a
    // command's shortcut and has run it.
    bool translateShortcut(const MSG& message);

    std::string promptDescription() const override;
    void answerByDefault() override { endDialog(2); }

protected:
    // Once, when the window is made; true puts the focus on the first control of the tab order.
    virtual bool onInitDialog() { return true; }
    virtual void onOK() { endDialog(1); }
    virtual void onCancel() { endDialog(2); }
    // Every message the dialog procedure sees first; true when handled, with *result its value.
    virtual bool onMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR* /*result*/) {
        return false;
    }

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK filter(int code, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void dispatch(int id, int code, HWND from);

    const res::DialogTemplate* m_template;
    HWND m_window = nullptr;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = -1;
    std::map<int, std::function<void()>> m_commands;
    std::map<std::pair<int, UINT>, std::function<LRESULT(const NMHDR&)>> m_notifications;
    std::map<int, std::function<void(int)>> m_selections;
    std::vector<std::unique_ptr<plat::Command>> m_own;
};

}  // namespace korimbe::win32ui
