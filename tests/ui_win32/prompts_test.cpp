// Message boxes, the choosers, the desktop's opener and dropped files on
// Win32: the real message boxes answered the way a person would, and every
// prompt answered through the modal hook.
#include <windows.h>
// After windows.h, which they take for granted.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "res/ids.h"
#include "tests/ui_win32/layout_check.h"
#include "ui/platform/win32/choosers.h"
#include "ui/platform/win32/desktop.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/file_dialog.h"
#include "ui/platform/win32/message_box.h"

namespace {

namespace w = korimbe::win32ui;
using namespace win32test;

// A person at the screen: when a dialog window is first activated, writes
// down its caption, then does what press says with it.
struct Person {
    // Called from within the hook, before the window's activation has finished, so it should post
    // its answers and not wait for the box.
    std::function<void(HWND box)> press;
    std::string caption;
};
// A hook procedure gets no argument of its own, so the person reaches watch through this pointer.
// Null means that nobody is waiting and windows pass unnoticed.
Person* g_person = nullptr;

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    // For HCBT_ACTIVATE, wParam is the window about to become active.
    if (code == HCBT_ACTIVATE && g_person) {
        auto box = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        GetClassNameW(box, name, 16);
        // "#32770" is the system's class for dialog windows. A class name longer than the buffer
        // is cut short and simply does not match.
        if (std::wstring(name) == L"#32770") {
            g_person->caption = utf8(windowText(box));
            // The pointer is copied and the global cleared before press runs, so a window
            // activated during press does not call it again.
            auto* person = g_person;
            g_person = nullptr;  // one window each
            person->press(box);
        }
    }
    // Passing the call on lets the activation go ahead, whether or not the person dealt with the
    // window.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs shown while person watches every window this thread activates.
void withPerson(Person& person, const std::function<void()>& shown) {
    // The hook is bound to this thread alone, so it needs no module handle and sees no windows of
    // other threads.
    HHOOK hook = SetWindowsHookExW(WH_CBT, watch, nullptr, GetCurrentThreadId());
    // ASSERT leaves this function and not the test that called it; shown is then not run, so no
    // box comes up with nobody to answer it.
    ASSERT_NE(hook, nullptr);
    g_person = &person;
    // Does not return until the box is closed, so press has to see to its closing.
    shown();
    // If no dialog came up, the pointer still leads to the caller's Person, which lives on the
    // caller's stack and must not be reached later.
    g_person = nullptr;
    UnhookWindowsHookEx(hook);
}

// EnumChildWindows goes down through nested children, which childrenOf does not. A question's
// buttons need not be direct children of its window.
std::vector<HWND> descendants(HWND window) {
    std::vector<HWND> all;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            // The callback captures nothing, as a plain function pointer requires, so the vector
            // travels in the LPARAM. Returning TRUE keeps the walk going.
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The first exact match wins, and null means there is none. The raw window text is compared, so an
// access mark in a caption would count as a character.
HWND childWithText(HWND window, const std::string& text) {
    for (HWND child : descendants(window))
        if (utf8(windowText(child)) == text) return child;
    return nullptr;
}

TEST(Win32Prompts, AMessageBoxShowsTheTextUnderTheProgramsTitle) {
    Person person;
    std::vector<std::string> seen;
    person.press = [&](HWND box) {
        // The box's own controls are made by now; its text is a static.
        for (HWND child : descendants(box)) seen.push_back(utf8(windowText(child)));
        // Posted and not sent: the box is still being activated inside the hook, and its own loop
        // takes up the command once that is over.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    const std::string text =
        "<BR>モード、<P>モード、<DIV>モード では\n「フォントと色」、「書式」の設定は無効になります ";
    withPerson(person, [&] { w::messageBox(text); });
    EXPECT_EQ(person.caption, "win32_dialog_tests");
    EXPECT_EQ(w::applicationTitle(), "win32_dialog_tests");
    // The whole text must appear in one control, with its line break and its trailing blank.
    EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << "the box's texts: " << seen.size();
}

TEST(Win32Prompts, AQuestionIsAnsweredByItsButtonsAndItsCheckBox) {
    struct Case {
        const char* button;  // what the person presses
        bool tick;           // and whether the check box is ticked first
        bool yes;
        bool checked;
    };
    // Yes comes with and without the tick, and No comes with it, so neither answer can be read off
    // the other.
    const Case cases[] = {
        {"はい", true, true, true}, {"はい", false, true, false}, {"いいえ", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.tick ? " ticked" : ""));
        Person person;
        // press sets this when it runs. If no dialog came up it would stay true, and the empty
        // caption would fail the check further down.
        bool found = true;
        person.press = [&](HWND box) {
            HWND check = childWithText(box, "次回から確認しない");
            HWND button = childWithText(box, c.button);
            found = check && button;
            // With a control missing there is nothing to press, so the box is asked to close:
            // askYesNo has to return before the test can report it.
            if (!found) {
                PostMessageW(box, WM_CLOSE, 0, 0);
                return;
            }
            // As the box's own buttons are pressed.
            if (c.tick) PostMessageW(box, TDM_CLICK_VERIFICATION, TRUE, FALSE);
            // Posted messages keep their order, so the tick is taken before this button ends the
            // box. The button's control id serves as the id the message asks for.
            PostMessageW(box, TDM_CLICK_BUTTON, GetDlgCtrlID(button), 0);
        };
        w::QuestionAnswer answer{};
        withPerson(person, [&] {
            answer = w::askYesNo("出力フォルダがありません。作成しますか？", "次回から確認しない");
        });
        ASSERT_TRUE(found) << "no はい/いいえ and check box in the question";
        EXPECT_EQ(person.caption, "win32_dialog_tests");
        EXPECT_EQ(answer.yes, c.yes);
        EXPECT_EQ(answer.checked, c.checked);
    }
}

// The expectations form a queue, and the prompts below have to come up in the same order, each
// answered by the entry at its head.
TEST(Win32Prompts, EveryPromptIsAnsweredThroughTheHookInTurn) {
    w::ModalHook::start();
    w::ModalHook::expectMessage("変換後のファイル名を入力してください");
    w::ModalHook::expect<w::QuestionPrompt>([](w::QuestionPrompt& q) {
        EXPECT_EQ(q.checkText(), "次回から確認しない");
        // The first value is the answer yes, the second the state of the check box.
        q.answer(true, true);
    });
    w::ModalHook::expect<w::FileOpenDialog>([](w::FileOpenDialog& d) {
        EXPECT_TRUE(d.isMultiSelect());
        EXPECT_EQ(d.filterLabels(), (std::vector<std::string>{"テキスト(*.txt)", "すべて(*.*)"}));
        EXPECT_EQ(d.filterPatterns(), (std::vector<std::string>{"*.txt", "*.*"}));
        // The second path uses forward slashes, and the chooser gives it back with backslashes.
        // The order of choice is kept, not sorted: b.txt stays ahead of a.txt.
        d.choose({"C:\\メモ\\b.txt", "C:/メモ/a.txt"});
    });
    w::ModalHook::expect<w::FolderDialog>([](w::FolderDialog& d) {
        EXPECT_EQ(d.startFolder(), "C:\\出力");
        d.choose("C:/出力/ページ");
    });
    w::ModalHook::expect<w::ColorDialog>([](w::ColorDialog& d) {
        EXPECT_EQ(d.initialColor(), w::ColorDialog::rgb(255, 255, 255));
        d.choose(w::ColorDialog::rgb(255, 128, 0));
    });
    // The wrong kind of prompt is told, and answered by default.
    w::ModalHook::expectMessage();

    w::messageBox("変換後のファイル名を入力してください");
    const w::QuestionAnswer answer = w::askYesNo("作成しますか？", "次回から確認しない");
    // Label and pattern alternate between the bars and a double bar ends the list, so this filter
    // yields two labels and two patterns.
    w::FileOpenDialog files("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||");
    files.setMultiSelect(true);
    const int chosen = files.doModal();
    w::FolderDialog folder("C:\\出力");
    const int folderChosen = folder.doModal();
    w::ColorDialog colour(w::ColorDialog::rgb(255, 255, 255));
    const int colourChosen = colour.doModal();
    // This is the prompt that meets the message box expectation, so it is the mismatch finish has
    // to tell.
    w::FileOpenDialog unexpected("すべて(*.*)|*.*||");
    const int unexpectedResult = unexpected.doModal();

    EXPECT_EQ(w::ModalHook::shownMessages(),
              (std::vector<std::string>{"変換後のファイル名を入力してください"}));
    const std::vector<std::string> problems = w::ModalHook::finish();
    // An ASSERT, because the next line reads the first problem. The four matching prompts add
    // none.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "expected a message box, got file chooser (すべて(*.*))");
    EXPECT_TRUE(answer.yes);
    EXPECT_TRUE(answer.checked);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(files.pathNames(), (std::vector<std::string>{"C:\\メモ\\b.txt", "C:\\メモ\\a.txt"}));
    EXPECT_EQ(folderChosen, 1);
    // The slashes are turned round as for files, and the folder's path also gains a separator at
    // its end.
    EXPECT_EQ(folder.pathName(), "C:\\出力\\ページ\\");
    EXPECT_EQ(colourChosen, 1);
    EXPECT_EQ(colour.color(), 0x0080FFu);
    // A prompt of the wrong kind ends with 2 where a chosen one gives 1, and its list of paths
    // stays empty.
    EXPECT_EQ(unexpectedResult, 2);
    EXPECT_TRUE(unexpected.pathNames().empty());
}

TEST(Win32Prompts, AFileTitleIsTheNameWithoutItsFolderAndLastExtension) {
    // Just the last extension goes, so b.tar.gz leaves b.tar. A dot in a folder's name does not
    // count, either slash ends the folder part, and a name that is all extension leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\メモ\\memo.txt", "memo"}, {"C:/a/b.tar.gz", "b.tar"}, {"C:\\a\\README", "README"},
        {"C:\\a.b\\name", "name"},      {"C:\\a\\.txt", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(w::FileOpenDialog::fileTitleOf(path), title) << path;
}

// An HDROP as the Explorer hands one over: wide paths, each ended, the list
// ended by one more.
HDROP makeDrop(const std::vector<std::wstring>& paths) {
    // Starts at 1 for the zero that ends the list. A single path of 8 characters makes 8 + 1 + 1 =
    // 10, or 20 bytes after the header.
    std::size_t chars = 1;
    for (const std::wstring& p : paths) chars += p.size() + 1;
    // GHND gives zeroed memory, so the zeros after each path and at the end are already there and
    // the loop copies just the characters.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the header to the first path, which follows it directly.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& p : paths) {
        std::copy(p.begin(), p.end(), out);
        out += p.size() + 1;
    }
    GlobalUnlock(memory);
    // By the shell's convention the receiver of WM_DROPFILES releases this memory with DragFinish,
    // so each message needs a drop of its own.
    return static_cast<HDROP>(memory);
}

TEST(Win32Prompts, FilesAndFoldersDroppedOnTheListComeInTheirOrder) {
    HWND dialog = w::createDialog(
        *res::findDialog(res::kMainDialog), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, res::ids::main::kFileList);
    std::vector<std::vector<std::string>> drops;
    // Each drop is appended, so the count at the end also shows that this handler was not called
    // for the second drop.
    w::acceptDroppedFiles(list, [&](const std::vector<std::string>& paths) { drops.push_back(paths); });
    EXPECT_TRUE(GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // Sent and not posted, so the handler has run before the next one is set. The list holds two
    // files and a folder, and none is left out or moved.
    SendMessageW(list, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(makeDrop({L"C:\\メモ\\b.txt", L"C:\\フォルダ", L"D:\\a.TXT"})), 0);
    // A second handler takes the place of the first.
    std::vector<std::string> second;
    w::acceptDroppedFiles(list, [&](const std::vector<std::string>& paths) { second = paths; });
    SendMessageW(list, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({L"C:\\表.txt"})), 0);
    // Destroyed ahead of the checks, so an ASSERT that ends the test early leaves no window
    // behind.
    DestroyWindow(dialog);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (std::vector<std::string>{"C:\\メモ\\b.txt", "C:\\フォルダ", "D:\\a.TXT"}));
    EXPECT_EQ(second, (std::vector<std::string>{"C:\\表.txt"}));
}

TEST(Win32Prompts, TheDesktopsOpenerCanBeReplacedAndAMissingFileOpensNothing) {
    std::vector<std::string> opened;
    const w::UrlOpener previous = w::setUrlOpener([&](const std::string& path) {
        opened.push_back(path);
        // The opener's own answer comes back through openLocalFile, which is why the call below is
        // expected to be false although the path did arrive.
        return false;
    });
    EXPECT_FALSE(w::openLocalFile("C:\\出力\\memo.html"));
    EXPECT_EQ(opened, (std::vector<std::string>{"C:\\出力\\memo.html"}));
    // The replacement refers to this test's local vector, so it must not stay installed after the
    // test. The last check then runs with the opener that was there before.
    w::setUrlOpener(previous);
    EXPECT_FALSE(w::openLocalFile("C:\\no such folder\\無い.html"));
}

}  // namespace
