// The platform layer's commands (ui/platform/command.h) on Win32, and the
// pop-up menus that list them (TrackPopupMenu): a disabled command greyed,
// a checked one marked, a shortcut written after a tab as Windows menus
// write them.
//
//   win32ui::popUpMenu(owner, {{&open, nullptr, &preview}}, screenPoint);
//
// With the ModalHook started nothing is shown: the menu is handed to the
// queued answer as the platform's MenuPrompt, which chooses a command by
// name or none.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/platform/command.h"
#include "ui/platform/win32/modal_hook.h"

namespace plat {

struct Command::Backend {
    std::string text;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    Shortcut shortcut = Shortcut::None;
    std::vector<std::function<void()>> handlers;
};

}  // namespace plat

namespace korimbe::win32ui {

// A menu's entry text: the command's text, then its shortcut after a tab.
std::wstring menuText(const plat::Command& command);
// A pop-up menu of the commands, entry i + 1 for command i; the caller destroys it.
HMENU buildMenu(const plat::Menu& menu);

// Shows the menu at a point of the screen and triggers what the user
// chooses (a disabled entry cannot be chosen).
void popUpMenu(HWND owner, const plat::Menu& menu, POINT screen);

// The enabled command whose shortcut the key is, or null.
plat::Command* commandForKey(const std::vector<plat::Command*>& commands, UINT key, bool control, bool shift,
                             bool alt);

}  // namespace korimbe::win32ui
