// The window's commands on Win32: what choosing one does, the pop-up menus
// that list them (through the modal hook and as a person at the keyboard
// chooses), and the shortcut keys.
#include "ui/platform/win32/command_menu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/dialog_window.h"

namespace {

namespace w = korimbe::win32ui;

// seen holds the mark as the handler finds it, so it proves the mark turns first. The early
// setChecked(true) is ignored, the first trigger turns false to true, the second turns it back,
// and the disabled third adds nothing.
TEST(Win32Commands, AChoiceRunsTheHandlersOfAnEnabledCommandAfterItsMarkTurns) {
    plat::Command keep("keep", "次回から確認しない");
    std::vector<bool> seen;
    keep.onTriggered([&] { seen.push_back(keep.isChecked()); });
    keep.setChecked(true);
    EXPECT_FALSE(keep.isChecked()) << "only a checkable command takes a mark";
    keep.setCheckable(true);
    keep.trigger();
    keep.trigger();
    keep.setEnabled(false);
    keep.trigger();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Reads by position, since a separator has no text to find it by. The zeroed buffer makes a failed
// read an empty string, and text beyond 127 characters would be cut.
std::string entryText(HMENU menu, UINT position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return w::narrow(text);
}

TEST(Win32Commands, AMenuListsItsCommandsAsTheyStand) {
    plat::Command open("openOutputFolder", "出力フォルダを開く");
    open.setShortcut(plat::Shortcut::CtrlShiftO);
    plat::Command preview("preview", "プレビュー");
    preview.setEnabled(false);
    plat::Command keep("keep", "確認する");
    keep.setCheckable(true);
    keep.setChecked(true);
    // The null pointer stands for a separator and takes position 1, so preview is at 2 and keep at
    // 3.
    HMENU menu = w::buildMenu({{&open, nullptr, &preview, &keep}});
    // Asserted before the states are read: GetMenuState answers an absent position with all bits
    // set, which would pass the flag checks below.
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(entryText(menu, 0), "出力フォルダを開く\tCtrl+Shift+O");
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(entryText(menu, 2), "プレビュー");
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_CHECKED);
    DestroyMenu(menu);
}

TEST(Win32Commands, AMenuAnsweredThroughTheHookTriggersOnlyWhatMayBeChosen) {
    int opened = 0;
    int previews = 0;
    plat::Command open("open", "出力フォルダを開く");
    open.onTriggered([&] { ++opened; });
    plat::Command preview("preview", "プレビュー");
    preview.onTriggered([&] { ++previews; });
    preview.setEnabled(false);
    const plat::Menu menu{{&open, nullptr, &preview}};
    w::ModalHook::start();
    for (const char* choice :
         std::initializer_list<const char*>{"open", "", "preview", "none such", nullptr}) {
        // Queued before the pop-up, because popUpMenu hands the prompt to this answer while it
        // runs. The separator shows up among the names as an empty one.
        w::ModalHook::expect<plat::MenuPrompt>([choice](plat::MenuPrompt& m) {
            EXPECT_EQ(m.names(), (std::vector<std::string>{"open", "", "preview"}));
            if (choice) m.choose(choice);
        });
        w::popUpMenu(nullptr, menu, {0, 0});
    }
    for (const std::string& p : w::ModalHook::finish()) ADD_FAILURE() << p;
    // Of the five rounds only "open" may run a handler; the separator, the disabled command, the
    // unknown name and the round without a choice leave both counts alone.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(previews, 0);
}

// No modal hook is started here, so popUpMenu runs the system's real menu loop.
TEST(Win32Commands, APersonChoosesFromTheSystemsMenuByKeyboard) {
    w::DialogWindow main(*res::findDialog(res::kMainDialog));
    ASSERT_TRUE(main.create());
    ShowWindow(main.window(), SW_SHOW);
    int opened = 0;
    plat::Command open("open", "出力フォルダを開く");
    open.onTriggered([&] { ++opened; });
    plat::Command preview("preview", "プレビュー");
    // The keys wait in the queue for the menu's own loop; should it not take
    // them, the menu is closed after a while rather than left waiting.
    PostMessageW(main.window(), WM_KEYDOWN, VK_DOWN, 0);
    // Down highlights the first entry and Return chooses it, which is why open is the command
    // expected to run.
    PostMessageW(main.window(), WM_KEYDOWN, VK_RETURN, 0);
    // Without a window SetTimer ignores the id passed and returns a new one, which KillTimer needs
    // later. If it fires, EndMenu closes the menu and opened stays 0, so the test fails instead of
    // hanging.
    const UINT_PTR timer = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    w::popUpMenu(main.window(), {{&open, nullptr, &preview}}, {100, 100});
    KillTimer(nullptr, timer);
    EXPECT_EQ(opened, 1);
}

// The modifiers must match exactly: Ctrl+F1, Ctrl+O and Ctrl+Shift+Alt+O find nothing. A letter's
// virtual key code is its capital, hence 'O'.
TEST(Win32Commands, AShortcutKeyFindsItsEnabledCommand) {
    plat::Command help("help", "ヘルプ");
    help.setShortcut(plat::Shortcut::F1);
    plat::Command open("open", "出力フォルダを開く");
    open.setShortcut(plat::Shortcut::CtrlShiftO);
    const std::vector<plat::Command*> commands{&help, &open};
    struct Case {
        UINT key;
        bool control, shift, alt;
        plat::Command* found;
    };
    const Case cases[] = {
        {VK_F1, false, false, false, &help},  {'O', true, true, false, &open},
        {VK_F1, true, false, false, nullptr}, {'O', true, false, false, nullptr},
        {'O', true, true, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w::commandForKey(commands, c.key, c.control, c.shift, c.alt), c.found) << c.key;
    // The same keys found open a moment ago, so only its being disabled can make the result null.
    open.setEnabled(false);
    EXPECT_EQ(w::commandForKey(commands, 'O', true, true, false), nullptr);
}

}  // namespace
