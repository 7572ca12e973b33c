// The platform layer's own interface on its Win32 backend: one of the
// program's dialogs (the save-name dialog) run through the neutral modal
// hook, data exchange of UTF-8 text and a drop-down's own bytes, the
// real modal loop with a shortcut, and a place kept on the screen.
#include <windows.h>
// After windows.h, which it takes for granted.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp932/cp932.h"
#include "res/dialog_templates.h"
#include "res/ids.h"
#include "tests/ui_win32/layout_check.h"
#include "ui/dialog_save.h"
#include "ui/platform/application.h"
#include "ui/platform/choosers.h"
#include "ui/platform/dialog.h"
#include "ui/platform/files.h"
#include "ui/platform/message_box.h"
#include "ui/platform/modal_hook.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/dialog_template.h"

namespace {

namespace ids = res::ids;

// An encode that yields nothing comes back as an empty string, so a literal without a CP932 form
// turns up as a failed comparison instead of a dereference of nothing.
std::string cp932(const char* utf8) {
    auto bytes = korimbe::cp932::encode(utf8);
    return bytes ? *bytes : std::string();
}

// Each case runs the dialog through the modal hook: the expectations are queued first, DoModal
// then meets them in order, and finish hands back whatever did not go as queued.
TEST(Win32Platform, TheSaveNameDialogAcceptsANameAndRefusesTheBuiltInAndTheEmptyOne) {
    struct Case {
        const char* typed;  // nullptr: the proposed name left as it is
        // With nullptr no message box is queued for the case, so the name has to pass without one.
        const char* message;
        int result;
    };
    // The accepted and the refused spelling of the built-in name differ in letter case alone, so
    // the check has to tell case apart. A single blank passes too: just the empty name counts as
    // missing.
    const Case cases[] = {
        {nullptr, nullptr, CmydlgSave::kAccepted}, {"コリンベdefault", nullptr, CmydlgSave::kAccepted},
        {" ", nullptr, CmydlgSave::kAccepted},     {"コリンベDEFAULT", "別の名前にしてください", 2},
        {"", "設定名を入力してください", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(proposed)");
        CmydlgSave dialog;
        dialog.m_settingName = cp932("新しい設定");
        plat::ModalHook::start();
        // This runs later, inside DoModal, while the dialog stands open. It captures the loop's
        // case by reference, which holds because DoModal returns within the same turn of the loop.
        plat::ModalHook::expect<CmydlgSave>([&](CmydlgSave& d) {
            EXPECT_EQ(d.text(ids::save::kSettingName), "新しい設定") << "shown from the member";
            if (c.typed) d.setText(ids::save::kSettingName, c.typed);
            EXPECT_TRUE(d.clickButton(ids::kOk));
            // A refused name leaves the dialog open after OK. Cancel then ends it, which is where
            // the result 2 of the refused cases comes from; an accepted name has already ended it.
            if (!d.isEnded()) {
                EXPECT_TRUE(d.clickButton(ids::kCancel));
            }
        });
        // Queued after the dialog's own expectation because the message comes up during the OK
        // click, when the dialog has already been met.
        if (c.message) plat::ModalHook::expectMessage(c.message);
        EXPECT_EQ(dialog.DoModal(), c.result);
        for (const std::string& p : plat::ModalHook::finish()) ADD_FAILURE() << p;
        // The member is compared after acceptance alone. For the first case, where nothing was
        // typed, it must still hold the proposed name.
        if (c.result == CmydlgSave::kAccepted) {
            EXPECT_EQ(dialog.m_settingName, cp932(c.typed ? c.typed : "新しい設定"));
        }
    }
}

// A dialog of the test's own over the main dialog's template: the output
// folder as UTF-8, the setting's name as the drop-down's bytes.
class Fields : public plat::CDialog {
public:
    Fields() : CDialog(res::kMainDialog) {}
    std::string folder;
    std::string name;

protected:
    // One function serves both directions: UpdateData(false) carries the members to the controls,
    // UpdateData(true) carries the controls back to the members.
    void DoDataExchange(plat::DataExchange& dx) override {
        dx.textUtf8(ids::main::kOutputFolder, folder);
        dx.comboText(ids::main::kSettingList, name);
    }
};

TEST(Win32Platform, DataExchangeShowsAndFetchesTextAndADropDownsOwnBytes) {
    Fields dialog;
    // A name whose bytes decode to no character keeps them all the same.
    const std::string odd = std::string("\x83\x52\x83", 3);
    // The second argument is the text shown, the third the bytes the entry stands for. Position -1
    // appends, so this entry gets index 0 and the next one index 1.
    dialog.comboBox(ids::main::kSettingList).insertString(-1, "コリンベDEFAULT", cp932("コリンベDEFAULT"));
    dialog.comboBox(ids::main::kSettingList).insertString(-1, "コ?", odd);
    dialog.Create();
    dialog.folder = "C:\\出力\\";
    dialog.name = cp932("コ?");  // shown by its text, fetched as the entry's own bytes
    // The name is matched against the texts shown, so "コ?" selects the entry at index 1 although
    // that entry's own bytes are different.
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.text(ids::main::kOutputFolder), "C:\\出力\\");
    EXPECT_EQ(dialog.comboBox(ids::main::kSettingList).curSel(), 1);
    // Emptied so that the folder compared below can have come from the control alone, not from the
    // value set before.
    dialog.folder.clear();
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.folder, "C:\\出力\\");
    EXPECT_EQ(dialog.name, odd);
}

TEST(Win32Platform, TheRealModalLoopEndsByItsButtonsAndRunsItsShortcuts) {
    plat::CDialog about(res::kAboutDialog);
    int helped = 0;
    plat::Command& help = about.addCommand("help", "ヘルプ");
    help.setShortcut(plat::Shortcut::F1);
    help.onTriggered([&] { ++helped; });
    // The dialog's window is reached as the parent of its OK button, and it exists before DoModal
    // is called. The posts below need that handle.
    HWND window = about.item<HWND__>(ids::kOk) ? GetParent(about.item<HWND__>(ids::kOk)) : nullptr;
    ASSERT_NE(window, nullptr);
    // The keys wait in the queue for the dialog's own loop.
    PostMessageW(window, WM_KEYDOWN, VK_F1, 0);
    // Enter has to come after F1: it ends the loop, and a key queued behind it would not reach the
    // shortcut.
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(about.DoModal(), 1) << "Enter pressed the default OK";
    EXPECT_EQ(helped, 1);
    EXPECT_FALSE(about.isVisible());
}

// A radio group is one tab stop, on its checked button, else its first; the
// arrows move within the group (round from its last to its first, never into
// the check box after it) and check what they reach, sending its command.
TEST(Win32Platform, ARadioGroupIsOneTabStopAndTheArrowsCheckWithinIt) {
    namespace mode = ids::mode;
    // Handlers are set for five of the buttons and not for kParagraphs, which the test checks by
    // call but does not reach by an arrow key.
    plat::CDialog page(res::kModePage);
    std::vector<int> sent;
    for (int id : {mode::kStyleSheet, mode::kDivisions, mode::kHtml, mode::kHtm, mode::kUpperCase})
        page.onCommand(id, [&sent, id] { sent.push_back(id); });
    page.show();
    page.Create();
    HWND window = page.backend()->window();
    // GetFocus answers for the calling thread's windows, and the key tests start from the window
    // that has the focus, so the page is brought to the front first.
    SetForegroundWindow(window);
    auto item = [&](int id) { return page.item<HWND__>(id); };
    auto focus = [&](int id) {
        // With TRUE as the last argument, WM_NEXTDLGCTL takes a window handle and moves the focus
        // as the dialog manager does, keeping its default button in step, which a bare SetFocus
        // does not.
        SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE);
    };
    auto focused = [] { return GetDlgCtrlID(GetFocus()); };
    auto press = [&](WPARAM key) {
        // The key goes straight to the dialog manager as a hand-made message, so no message loop
        // is needed. IsDialogMessageW returns nonzero for a message it has processed, so a key it
        // passes over fails here.
        MSG m{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(window, &m)) << key;
    };
    // Asks where Tab, or Shift+Tab when back is true, would go from the given control, without
    // moving the focus.
    auto nextStop = [&](int from, bool back) {
        return GetDlgCtrlID(GetNextDlgTabItem(window, item(from), back ? TRUE : FALSE));
    };

    // Nothing checked: the groups' first buttons are their stops.
    focus(mode::kStyleSheet);
    // An ASSERT, since each Tab below starts from the control that has the focus.
    ASSERT_EQ(focused(), mode::kStyleSheet);
    press(VK_TAB);
    EXPECT_EQ(focused(), mode::kHtml) << "the rest of the first group is no stop";
    press(VK_TAB);
    EXPECT_EQ(focused(), mode::kUpperCase);

    // Checked as the data exchange checks, the stop moves to that button.
    page.checkButton(mode::kParagraphs, 1);
    page.checkButton(mode::kHtm, 1);
    // Backwards from the second group the stop is now kParagraphs, no longer the first button.
    // Forwards the stop is kHtm, so kHtml is passed over, and the check box follows as a stop of
    // its own.
    EXPECT_EQ(nextStop(mode::kHtml, true), mode::kParagraphs);
    EXPECT_EQ(nextStop(mode::kParagraphs, false), mode::kHtm);
    EXPECT_EQ(nextStop(mode::kHtm, false), mode::kUpperCase);
    // Cleared again, the group does not lose its stop.
    page.checkButton(mode::kParagraphs, 0);
    // With nothing checked in the first group, its first button is the stop once more.
    EXPECT_EQ(nextStop(mode::kHtm, true), mode::kStyleSheet);

    // From kParagraphs, Down reaches kDivisions and a second Down goes round to kStyleSheet. Each
    // step moves the focus and the check together, and the button left behind loses its check.
    page.checkButton(mode::kParagraphs, 1);
    focus(mode::kParagraphs);
    press(VK_DOWN);
    EXPECT_EQ(focused(), mode::kDivisions);
    EXPECT_EQ(page.isButtonChecked(mode::kDivisions), 1);
    EXPECT_EQ(page.isButtonChecked(mode::kParagraphs), 0);
    press(VK_DOWN);
    EXPECT_EQ(focused(), mode::kStyleSheet) << "round within the group";
    EXPECT_EQ(page.isButtonChecked(mode::kStyleSheet), 1);
    // The tab stop has followed the check to the button the arrows reached.
    EXPECT_EQ(nextStop(mode::kHtml, true), mode::kStyleSheet);

    // Ticked beforehand so that the check after the arrow key can show that moving within the
    // group leaves the tick alone.
    page.checkButton(mode::kUpperCase, 1);
    focus(mode::kHtm);
    press(VK_DOWN);
    EXPECT_EQ(focused(), mode::kHtml) << "the check box after the group is no part of it";
    EXPECT_EQ(page.isButtonChecked(mode::kHtml), 1);
    EXPECT_EQ(page.isButtonChecked(mode::kHtm), 0);
    EXPECT_EQ(page.isButtonChecked(mode::kUpperCase), 1);
    // Three arrow presses, three commands, in order. kHtm and kUpperCase have handlers too but are
    // missing here, so checking a button by call, or reaching it by Tab, sends no command.
    EXPECT_EQ(sent, (std::vector<int>{mode::kDivisions, mode::kStyleSheet, mode::kHtml}));
}

TEST(Win32Platform, AWindowPlacedOffTheScreenIsKeptOnIt) {
    plat::CDialog about(res::kAboutDialog);
    // The place is x, y, width, height. It lies far beyond the upper left corner, so the left and
    // top edges of the work area are the ones to test; the 10 by 10 size asked for is not taken
    // over.
    about.setPlace({-5000, -5000, 10, 10});
    const plat::WindowPlace place = about.place();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(place.x, work.left);
    EXPECT_GE(place.y, work.top);
    EXPECT_GT(place.width, 10) << "a dialog keeps its size";
}

TEST(Win32Platform, ALongCommandKeepsInputFromEveryWindowButTheOneAllowed) {
    plat::CDialog main(res::kMainDialog);
    plat::CDialog progress(res::kProgressDialog);
    main.show();
    progress.show();
    HWND mainWindow = main.backend()->window();
    HWND progressWindow = progress.backend()->window();
    {
        // The block lasts as long as this object. It needs a name: an unnamed temporary would be
        // gone at the end of the statement, and the windows would take input again before the
        // checks.
        const plat::InputBlock block(progress);
        EXPECT_FALSE(IsWindowEnabled(mainWindow));
        EXPECT_TRUE(IsWindowEnabled(progressWindow));
        // Pending events are run while the block still holds, as a long command does to keep its
        // progress window alive.
        plat::processEvents();
    }
    // Leaving the scope ended the block, which gives the main window its input back.
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
}

TEST(Win32Platform, TheAboutItemsTextAndTheColourChooserThroughTheHook) {
    EXPECT_EQ(plat::loadString(res::kAboutString), "ﾊﾞｰｼﾞｮﾝ情報(コリンベ) (&A)...");
    // An id without a string gives an empty text, not a failure.
    EXPECT_EQ(plat::loadString(999), "");
    plat::ModalHook::start();
    plat::ModalHook::expect<plat::ColorDialog>([](plat::ColorDialog& d) {
        EXPECT_EQ(d.initialColor(), plat::ColorDialog::rgb(255, 255, 255));
        d.choose(plat::Colour{255, 128, 0});
    });
    plat::ColorDialog colour(plat::ColorDialog::rgb(255, 255, 255));
    EXPECT_EQ(colour.DoModal(), 1);
    // A COLORREF holds red in its lowest byte: red 255 is FF, green 128 is 80 and blue 0 is 00,
    // which reads 0x0080FF.
    EXPECT_EQ(colour.GetColor(), 0x0080FFu);
    for (const std::string& p : plat::ModalHook::finish()) ADD_FAILURE() << p;
}

TEST(Win32Platform, TheDialogsContextMenuIsAPromptChosenByName) {
    plat::CDialog main(res::kMainDialog);
    int opened = 0;
    main.addCommand("openOutputFolder", "出力フォルダを開く").onTriggered([&] { ++opened; });
    // This command has no handler and is still listed in the menu, in the order the commands were
    // added.
    main.addCommand("help", "ヘルプ");
    main.Create();
    HWND window = main.backend()->window();
    plat::ModalHook::start();
    plat::ModalHook::expect<plat::MenuPrompt>([](plat::MenuPrompt& m) {
        EXPECT_EQ(m.names(), (std::vector<std::string>{"openOutputFolder", "help"}));
        EXPECT_TRUE(m.choose("openOutputFolder"));
    });
    // SendMessageW returns after the window has handled the message, so the menu has been answered
    // by the time finish is called. The point is in screen coordinates.
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(20, 20));
    for (const std::string& p : plat::ModalHook::finish()) ADD_FAILURE() << p;
    EXPECT_EQ(opened, 1);
}

TEST(Win32Platform, AFoldersFilesAreListedByTheirPatternsInNameOrder) {
    // Declared outside the block because the path is tested again after the temporary folder's
    // object is gone.
    std::string root;
    {
        plat::TemporaryFolder folder("korimbe-test-");
        ASSERT_TRUE(folder.isValid());
        root = folder.path();
        ASSERT_TRUE(plat::endsWithSeparator(root));
        // One call makes both levels, the inner folder together with its parent.
        ASSERT_TRUE(plat::makeFolder(root + "下\\更に下"));
        for (const char* name : {"b.txt", "a.TXT", "メモ.txt", "c.html", "下\\d.txt", "下\\更に下\\e.txt"}) {
            // CREATE_NEW fails on a name that already exists, so the files are known to be this
            // test's own. The handle is closed at once, since an open one with no sharing would
            // stand in the way of removing the folder.
            HANDLE file = CreateFileW(korimbe::win32ui::widen(root + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
            CloseHandle(file);
        }
        const std::vector<std::string> patterns = plat::splitPatterns(" *.txt ;;*.TXT ");
        // Blanks around a pattern are trimmed and the empty piece between the two semicolons is
        // dropped, while patterns that differ in case stay two.
        EXPECT_EQ(patterns, (std::vector<std::string>{"*.txt", "*.TXT"}));
        // Without subfolders, "*.txt" takes b.txt and メモ.txt but not a.TXT, so patterns tell case
        // apart. The subfolder itself does not count among the skipped.
        const plat::FolderFiles top = plat::listFolderFiles(root, {"*.txt"}, false);
        EXPECT_EQ(top.files, (std::vector<std::string>{root + "b.txt", root + "メモ.txt"}));
        EXPECT_EQ(top.skipped, 2) << "a.TXT and c.html";
        const plat::FolderFiles all = plat::listFolderFiles(root, patterns, true);
        // A folder's own files come before those of its subfolders: d.txt is listed ahead of e.txt
        // one level deeper.
        EXPECT_EQ(all.files, (std::vector<std::string>{root + "a.TXT", root + "b.txt", root + "メモ.txt",
                                                       root + "下\\d.txt", root + "下\\更に下\\e.txt"}));
        EXPECT_TRUE(plat::isFile(root + "メモ.txt"));
        EXPECT_TRUE(plat::isFolder(root + "下"));
        EXPECT_FALSE(plat::isFile(root + "下"));
    }
    EXPECT_FALSE(plat::isFolder(root)) << "the temporary folder goes with everything in it";
    // A name of a Shift_JIS system's archive reads as its characters.
    EXPECT_EQ(plat::fileNameText(cp932("メモ.txt")), "メモ.txt");
    // A name that is already UTF-8 comes through unchanged, so both forms give the same text.
    EXPECT_EQ(plat::fileNameText("メモ.txt"), "メモ.txt");
}

}  // namespace
