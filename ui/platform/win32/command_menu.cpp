/*
 * Holds the state of commands and turns lists of them into pop-up menus. A choice from the menu,
 * or from the queued answer that replaces it, ends in Command::trigger, which updates the check
 * mark and runs the handlers. Menu entries are numbered by position in the list, and popUpMenu
 * relies on that to find the command again. Keys take another path: commandForKey only finds the
 * command and leaves triggering to its caller.
 */
#include "ui/platform/win32/command_menu.h"

#include <memory>
#include <utility>

#include "ui/platform/win32/dialog_template.h"

namespace plat {

Command::Command(std::string name, const std::string& text)
    : m_name(std::move(name)), m_backend(std::make_unique<Backend>()) {
    m_backend->text = text;
}

Command::~Command() = default;

std::string Command::text() const { return m_backend->text; }
bool Command::isEnabled() const { return m_backend->enabled; }
void Command::setEnabled(bool enabled) { m_backend->enabled = enabled; }
bool Command::isCheckable() const { return m_backend->checkable; }
void Command::setCheckable(bool checkable) {
    m_backend->checkable = checkable;
    // Keeps the rule that a command which is not checkable is not checked; setChecked keeps it
    // from its side.
    if (!checkable) m_backend->checked = false;
}
bool Command::isChecked() const { return m_backend->checked; }
void Command::setChecked(bool checked) { m_backend->checked = checked && m_backend->checkable; }
void Command::setShortcut(Shortcut shortcut) { m_backend->shortcut = shortcut; }
void Command::onTriggered(std::function<void()> handler) {
    m_backend->handlers.push_back(std::move(handler));
}

void Command::trigger() {
    if (!m_backend->enabled) return;
    // Toggled before the handlers run, so they read the new state from isChecked().
    if (m_backend->checkable) m_backend->checked = !m_backend->checked;
    // A handler may add others or end the window: run the ones there now.
    const std::vector<std::function<void()>> handlers = m_backend->handlers;
    // Only the local copy is used from here on, so the loop does not depend on the command's own
    // list staying unchanged.
    for (const std::function<void()>& handler : handlers)
        if (handler) handler();
}

}  // namespace plat

namespace korimbe::win32ui {

std::wstring menuText(const plat::Command& command) {
    std::wstring text = widen(command.text());
    switch (command.backend().shortcut) {
        case plat::Shortcut::None:
            break;
        case plat::Shortcut::F1:
            text += L"\tF1";
            break;
        case plat::Shortcut::CtrlShiftO:
            text += L"\tCtrl+Shift+O";
            break;
    }
    return text;
}

HMENU buildMenu(const plat::Menu& menu) {
    HMENU popup = CreatePopupMenu();
    UINT_PTR entry = 0;
    for (const plat::Command* command : menu.items) {
        // Separators use up a number too: for {open, null, preview} the entries are 1 and 3, so
        // entry - 1 is the index in items.
        ++entry;
        if (!command) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // The states are read once, here, so a menu has to be built afresh for each showing.
        const UINT flags = MF_STRING | (command->isEnabled() ? MF_ENABLED : MF_GRAYED) |
                           (command->isChecked() ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(popup, flags, entry, menuText(*command).c_str());
    }
    return popup;
}

void popUpMenu(HWND owner, const plat::Menu& menu, POINT screen) {
    if (ModalHook::active()) {
        plat::MenuPrompt prompt(menu);
        ModalHook::answer(prompt);
        if (plat::Command* command = prompt.chosen()) command->trigger();
        return;
    }
    int chosen = -1;
    {
        HMENU popup = buildMenu(menu);
        // The menu closes when the user clicks elsewhere only while its owner is in front.
        SetForegroundWindow(owner);
        const auto entry = static_cast<int>(TrackPopupMenu(
            popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, owner, nullptr));
        DestroyMenu(popup);
        // With TPM_RETURNCMD the call returns the entry's number, or 0 when the menu is dismissed,
        // which gives -1 here.
        chosen = entry - 1;
    }
    // The command runs after the menu is destroyed, so a handler may open windows or another menu.
    if (chosen < 0 || chosen >= static_cast<int>(menu.items.size())) return;
    if (plat::Command* command = menu.items[static_cast<std::size_t>(chosen)]) command->trigger();
}

plat::Command* commandForKey(const std::vector<plat::Command*>& commands, UINT key, bool control, bool shift,
                             bool alt) {
    plat::Shortcut wanted = plat::Shortcut::None;
    if (key == VK_F1 && !control && !shift && !alt) wanted = plat::Shortcut::F1;
    // The key code of a letter is its capital in ASCII. Modifiers must match exactly: Shift+F1
    // finds nothing.
    if (key == 'O' && control && shift && !alt) wanted = plat::Shortcut::CtrlShiftO;
    if (wanted == plat::Shortcut::None) return nullptr;
    // A disabled command does not end the search; a later enabled one with the same shortcut is
    // still found.
    for (plat::Command* command : commands)
        if (command && command->backend().shortcut == wanted && command->isEnabled()) return command;
    return nullptr;
}

}  // namespace korimbe::win32ui
