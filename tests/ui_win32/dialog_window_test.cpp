// Dialogs on Win32 as the program's classes use them: commands by id, the
// keys the system's dialog manager gives, automatic buttons clicked, a
// drop-down's and a list's notifications, and the modal hook.
#include "ui/platform/win32/dialog_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "res/ids.h"
#include "ui/platform/win32/command_menu.h"
#include "ui/platform/win32/controls.h"
#include "ui/platform/win32/message_box.h"

namespace {

namespace w = korimbe::win32ui;
namespace ids = res::ids;

// The item edit dialog as the program writes it: OK refuses an empty name,
// Enter does nothing.
class EditDialog : public w::DialogWindow {
public:
    // The handlers are registered before any window exists and run once doModal has created it. An
    // empty name only brings up the message and leaves the dialog open; otherwise the button's id
    // becomes the result.
    EditDialog() : DialogWindow(*res::findDialog(res::kEditDialog)) {
        onCommand(ids::edit::kOk, [this] {
            if (itemText(ids::edit::kOutputName).empty())
                w::messageBox("変換後のファイル名を入力してください");
            else
                endDialog(ids::edit::kOk);
        });
        onCommand(ids::edit::kCancel, [this] { endDialog(ids::edit::kCancel); });
    }

protected:
    // With no default button the dialog manager turns Enter into IDOK. The empty body swallows
    // that command, while the visible OK button goes through its handler for kOk.
    void onOK() override {}
};

// The key as the dialog manager gets it from the message loop, with the
// focus moved there as Tab moves it.
void press(HWND dialog, HWND focus, WPARAM key) {
    // TRUE says that wParam is a control's handle, not a direction. Unlike a bare SetFocus, this
    // message also keeps the dialog's default button in step with the focus.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    // Handed straight to IsDialogMessageW, so no message loop has to run and the command has
    // arrived by the time press returns.
    MSG down{focus, WM_KEYDOWN, key, 0, 0, {}};
    IsDialogMessageW(dialog, &down);
    // The two top bits mark a key that was down and is now released, as a real WM_KEYUP carries
    // them.
    MSG up{focus, WM_KEYUP, key, 0xC0000000, 0, {}};
    IsDialogMessageW(dialog, &up);
}

TEST(Win32DialogWindow, TheEditDialogRefusesAnEmptyNameAndEndsWithItsOk) {
    EditDialog dialog;
    w::ModalHook::start();
    // Runs inside doModal, once the dialog is up. Both answers have to be queued before that call,
    // because it does not return until the dialog ends.
    w::ModalHook::expect<w::DialogWindow>([](w::DialogWindow& d) {
        EXPECT_EQ(GetFocus(), d.item(ids::edit::kOutputName)) << "the first control of the tab order";
        press(d.window(), d.item(ids::edit::kOutputName), VK_RETURN);
        EXPECT_FALSE(d.isEnded()) << "Enter does nothing";
        // True says only that the click was delivered. The handler finds the name empty and shows
        // the message box, which takes the answer queued second, and the dialog stays open.
        EXPECT_TRUE(d.clickButton(ids::edit::kOk));
        EXPECT_FALSE(d.isEnded());
        d.setItemText(ids::edit::kOutputName, "メモ.html");
        EXPECT_TRUE(d.clickButton(ids::edit::kOk));
    });
    w::ModalHook::expectMessage("変換後のファイル名を入力してください");
    // The result is the id the handler gave to endDialog after the second click.
    EXPECT_EQ(dialog.doModal(), ids::edit::kOk);
    for (const std::string& p : w::ModalHook::finish()) ADD_FAILURE() << p;
}

TEST(Win32DialogWindow, TheKeysSendTheCommandsTheDialogManagerGivesThem) {
    struct Case {
        int templateId;
        int focus;  // the control that has the focus
        WPARAM key;
        int disabled;  // a control disabled first, 0 for none
        int command;   // the command that arrives, 0 for none
    };
    // Return sends the focused push button's id, else the default button's, else IDOK. Escape
    // sends IDCANCEL, unless the control with that id is disabled, as in the last row, where no
    // command arrives.
    const Case cases[] = {
        {res::kSaveDialog, 1045, VK_RETURN, 0, IDOK},                              // the default button
        {res::kEditDialog, ids::edit::kOutputName, VK_RETURN, 0, IDOK},            // no default: 1
        {res::kEditDialog, ids::edit::kCancel, VK_RETURN, 0, ids::edit::kCancel},  // a focused push button
        {res::kEditDialog, ids::edit::kOutputName, VK_ESCAPE, 0, IDCANCEL},
        {res::kMainDialog, ids::main::kOutputFolder, VK_ESCAPE, ids::kCancel, 0},  // while a run lasts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dialog " + std::to_string(c.templateId) + " focus " + std::to_string(c.focus) +
                     " key " + std::to_string(c.key));
        // A new dialog for each case, so that a disabled control or a moved focus does not carry
        // over to the next.
        w::DialogWindow dialog(*res::findDialog(c.templateId));
        ASSERT_TRUE(dialog.create());
        ShowWindow(dialog.window(), SW_SHOW);
        std::vector<int> seen;
        // Each handler keeps its own copy of id, since it runs after the loop has moved on; seen
        // is shared by all three.
        for (int id : {IDOK, IDCANCEL, ids::edit::kCancel})
            dialog.onCommand(id, [&seen, id] { seen.push_back(id); });
        if (c.disabled) dialog.enableItem(c.disabled, false);
        press(dialog.window(), dialog.item(c.focus), c.key);
        // Comparing the whole list also catches a key that sends its command twice or sends a
        // second one.
        EXPECT_EQ(seen, c.command ? std::vector<int>{c.command} : std::vector<int>{});
    }
    // The close box is Escape, and as silent while 2 is disabled.
    w::DialogWindow main(*res::findDialog(res::kMainDialog));
    ASSERT_TRUE(main.create());
    SendMessageW(main.window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(main.isEnded());
    // 2 is IDCANCEL. No handler is registered for it on this dialog, so closing ends it with that
    // result.
    EXPECT_EQ(main.result(), 2);
    w::DialogWindow running(*res::findDialog(res::kMainDialog));
    ASSERT_TRUE(running.create());
    running.enableItem(ids::kCancel, false);
    SendMessageW(running.window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(running.isEnded());
}

TEST(Win32DialogWindow, AClickedRadioButtonTakesTheCheckFromItsGroupOnly) {
    w::DialogWindow page(*res::findDialog(res::kModePage));
    ASSERT_TRUE(page.create());
    ShowWindow(page.window(), SW_SHOW);
    int clicks = 0;
    page.onCommand(ids::mode::kLineBreaks, [&] { ++clicks; });
    // One button is checked in each of two groups beforehand, so the click on kLineBreaks has one
    // mark to take away, kStyleSheet's, and one to leave, kHtml's.
    page.checkButton(ids::mode::kStyleSheet, 1);
    page.checkButton(ids::mode::kHtml, 1);
    EXPECT_TRUE(page.clickButton(ids::mode::kLineBreaks));
    EXPECT_EQ(page.isButtonChecked(ids::mode::kLineBreaks), 1);
    EXPECT_EQ(page.isButtonChecked(ids::mode::kStyleSheet), 0);
    EXPECT_EQ(page.isButtonChecked(ids::mode::kHtml), 1) << "another group";
    EXPECT_TRUE(page.clickButton(ids::mode::kLineBreaks));
    EXPECT_EQ(clicks, 2) << "a click on the checked button is a command too";
    // A check box turns over; a disabled button sends nothing.
    EXPECT_TRUE(page.clickButton(ids::mode::kEscapeAmp));
    EXPECT_TRUE(page.clickButton(ids::mode::kEscapeAmp));
    // Two clicks turn the box over and back again, so it ends unchecked.
    EXPECT_EQ(page.isButtonChecked(ids::mode::kEscapeAmp), 0);
    page.enableItem(ids::mode::kLineBreaks, false);
    // False reports that the button was disabled and not clicked, and the count staying at 2
    // confirms that no command was sent.
    EXPECT_FALSE(page.clickButton(ids::mode::kLineBreaks));
    EXPECT_EQ(clicks, 2);
}

TEST(Win32DialogWindow, TheUsersChoicesInAListAndADropDownReachTheirHandlers) {
    w::DialogWindow main(*res::findDialog(res::kMainDialog));
    ASSERT_TRUE(main.create());
    ShowWindow(main.window(), SW_SHOW);
    HWND names = main.item(ids::main::kSettingList);
    for (const char* name : {"A", "B", "C"}) w::combo::insertString(names, -1, name);
    std::vector<int> chosen;
    main.onSelected(ids::main::kSettingList, [&](int index) { chosen.push_back(index); });
    w::combo::setCurSel(names, 0);  // the program's selection: no handler
    // Down moves the selection from 0 to 1 as a user's key would. Only 1 may be recorded; a 0 in
    // the list would mean that setCurSel had called the handler.
    SendMessageW(names, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(chosen, std::vector<int>{1});

    HWND list = main.item(ids::main::kFileList);
    w::list::insertColumn(list, 0, "変換対象ファイル", 200);
    w::list::insertRow(list, 0, {"C:\\a.txt"});
    int doubleClicks = 0;
    int deletes = 0;
    main.onNotify(ids::main::kFileList, NM_DBLCLK, [&](const NMHDR&) -> LRESULT {
        ++doubleClicks;
        return 0;
    });
    main.onNotify(ids::main::kFileList, LVN_KEYDOWN, [&](const NMHDR& header) -> LRESULT {
        // The cast holds because an LVN_KEYDOWN notification carries an NMLVKEYDOWN, whose first
        // member is the NMHDR the handler receives. It would be wrong for other codes.
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) ++deletes;
        return 0;
    });
    RECT client{};
    GetClientRect(list, &client);
    // Mouse messages carry client coordinates. The list has a single row at the top, so a point
    // near the bottom edge shows that the handler hears of double clicks on empty space too.
    const LPARAM below = MAKELPARAM(10, client.bottom - 3);  // on no row
    // The system does not combine sent messages into a double click, so WM_LBUTTONDBLCLK is sent
    // in place of the second press.
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, below);
    SendMessageW(list, WM_LBUTTONUP, 0, below);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, below);
    SendMessageW(list, WM_LBUTTONUP, 0, below);
    SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(deletes, 1);
}

TEST(Win32DialogWindow, ADialogLeftOpenByItsAnswerIsReportedAndCancelled) {
    w::DialogWindow about(*res::findDialog(res::kAboutDialog));
    w::ModalHook::start();
    w::ModalHook::expect<w::DialogWindow>([](w::DialogWindow&) {});
    // The answer does nothing, yet doModal returns: the hook cancels the dialog with 2 instead of
    // waiting for a person.
    EXPECT_EQ(about.doModal(), 2);
    const std::vector<std::string> problems = w::ModalHook::finish();
    // An assertion, because problems[0] is read next and must exist.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "dialog 100 \"ﾊﾞｰｼﾞｮﾝ情報 コリンベ\" was left open by its answer");
}

TEST(Win32DialogWindow, TheDialogsCommandsMakeItsContextMenuAndAnswerTheirKeys) {
    w::DialogWindow main(*res::findDialog(res::kMainDialog));
    int opened = 0;
    int helped = 0;
    plat::Command& open = main.addCommand("openOutputFolder", "出力フォルダを開く");
    open.setShortcut(plat::Shortcut::CtrlShiftO);
    open.onTriggered([&] { ++opened; });
    plat::Command& help = main.addCommand("help", "ヘルプ");
    help.setShortcut(plat::Shortcut::F1);
    help.onTriggered([&] { ++helped; });
    ASSERT_TRUE(main.create());

    w::ModalHook::start();
    // One menu is expected although two requests follow. opened ending at 1 shows that only the
    // first brought up the dialog's menu.
    w::ModalHook::expect<plat::MenuPrompt>([](plat::MenuPrompt& m) {
        EXPECT_EQ(m.names(), (std::vector<std::string>{"openOutputFolder", "help"}));
        m.choose("openOutputFolder");
    });
    SendMessageW(main.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main.window()), MAKELPARAM(10, 10));
    // A control's own request is the control's: no menu of the dialog's.
    RECT list{};
    GetWindowRect(main.item(ids::main::kFileList), &list);
    // wParam names the window the request is for; here it is the list and not the dialog, and that
    // alone tells the two requests apart.
    SendMessageW(main.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main.item(ids::main::kFileList)),
                 MAKELPARAM((list.left + list.right) / 2, (list.top + list.bottom) / 2));
    for (const std::string& p : w::ModalHook::finish()) ADD_FAILURE() << p;
    EXPECT_EQ(opened, 1);

    HWND edit = main.item(ids::main::kOutputFolder);
    EXPECT_TRUE(main.translateShortcut(MSG{edit, WM_KEYDOWN, VK_F1, 0, 0, {}}));
    // False leaves the key to the edit, where a plain O is ordinary typing; true means that a
    // command took it.
    EXPECT_FALSE(main.translateShortcut(MSG{edit, WM_KEYDOWN, 'O', 0, 0, {}}));
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // A key message does not say whether Ctrl or Shift is down, so they are set in the thread's
    // keyboard state, where 0x80 marks a key as held.
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    EXPECT_TRUE(main.translateShortcut(MSG{edit, WM_KEYDOWN, 'O', 0, 0, {}}));
    // Released again, because the state belongs to the thread and would reach the tests that run
    // after this one.
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(helped, 1);
    // One from the context menu and one from the keys.
    EXPECT_EQ(opened, 2);
}

// The keys reach the shortcuts from the system's own modal loop too.
HHOOK g_activation = nullptr;
// A hook procedure is a plain function without captures, so the handle is kept in a global. On
// HCBT_ACTIVATE wParam is the window about to become active.
LRESULT CALLBACK pressF1ThenClose(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto dialog = reinterpret_cast<HWND>(wParam);
        // Posted, not sent: both messages wait until the dialog's own loop fetches them, F1 first,
        // so the shortcut runs before the cancel closes the dialog.
        PostMessageW(dialog, WM_KEYDOWN, VK_F1, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    // Passing on the next hook's answer lets the activation go ahead.
    return CallNextHookEx(g_activation, code, wParam, lParam);
}

TEST(Win32DialogWindow, AModalDialogsShortcutRunsFromItsOwnLoop) {
    w::DialogWindow about(*res::findDialog(res::kAboutDialog));
    int helped = 0;
    plat::Command& help = about.addCommand("help", "ヘルプ");
    help.setShortcut(plat::Shortcut::F1);
    help.onTriggered([&] { ++helped; });
    // Set before doModal, since the activation happens inside that call, and limited to this
    // thread.
    g_activation = SetWindowsHookExW(WH_CBT, pressF1ThenClose, nullptr, GetCurrentThreadId());
    const int result = about.doModal();
    // Removed at once, or windows activated later on this thread would get the same keys and be
    // cancelled.
    UnhookWindowsHookEx(g_activation);
    // IDCANCEL, from the posted command; the modal hook plays no part in this test.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(helped, 1);
}

}  // namespace
