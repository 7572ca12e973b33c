// The control views' operations on the system's controls of real dialogs:
// drop-down entries with their bytes, sorted and prefix selection; report
// view rows with their bytes; the progress bar's steps; the margins' arrows.
#include "ui/platform/win32/controls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "res/ids.h"
#include "ui/platform/win32/dialog_template.h"

namespace {

namespace w = korimbe::win32ui;
namespace ids = res::ids;

// Owns one real dialog for the length of a test. Handles from item() belong to that dialog and
// must not be used after it is destroyed; copying is ruled out because two owners would destroy
// the same window twice.
class Made {
public:
    // templateId must be one findDialog knows, as its result is dereferenced at once. The dialog
    // procedure returns FALSE for each message, which leaves all handling to the system.
    explicit Made(int templateId)
        : m_window(w::createDialog(
              *res::findDialog(templateId), nullptr,
              [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0)) {}
    ~Made() { DestroyWindow(m_window); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    HWND item(int id) const { return GetDlgItem(m_window, id); }
    HWND window() const { return m_window; }

private:
    HWND m_window;
};

std::vector<std::string> entries(HWND combo) {
    std::vector<std::string> all;
    for (int i = 0; i < w::combo::count(combo); ++i) all.push_back(w::combo::entryText(combo, i));
    return all;
}

// The steps build on each other: each index below depends on the insertions, selections and
// deletions before it.
TEST(Win32Controls, TheSettingListKeepsItsEntriesOrderAndBytes) {
    Made main(res::kMainDialog);
    HWND names = main.item(ids::main::kSettingList);
    // Inserted at the end they stay in file order, sort style or not.
    for (const char* name : {"コリンベDEFAULT2", "コリンベDEFAULT", "B", "A"})
        w::combo::insertString(names, -1, name, std::string("\x83\x52") + name);
    EXPECT_EQ(entries(names), (std::vector<std::string>{"コリンベDEFAULT2", "コリンベDEFAULT", "B", "A"}));

    // The first that begins with the text, letter case ignored; none keeps the selection.
    EXPECT_EQ(w::combo::selectString(names, "コリンベDEFAULT"), 0);
    EXPECT_EQ(w::combo::selectString(names, "b"), 2);
    EXPECT_EQ(w::combo::selectString(names, "zz"), -1);
    // An empty text would be the beginning of every entry, yet it counts as no match here.
    EXPECT_EQ(w::combo::selectString(names, ""), -1);
    EXPECT_EQ(w::combo::curSel(names), 2);

    // The later entries move up by one, so index 0 now means the former index 1, and its bytes
    // have to move with it.
    w::combo::deleteString(names, 0);  // "コリンベDEFAULT2"
    EXPECT_EQ(entries(names), (std::vector<std::string>{"コリンベDEFAULT", "B", "A"}));
    EXPECT_EQ(w::combo::entryBytes(names, 0), "\x83\x52コリンベDEFAULT");
    // The literal is split because a hex escape takes in all hex digits that follow: joined up,
    // the A would be read as part of \x52.
    EXPECT_EQ(w::combo::entryBytes(names, 2),
              "\x83\x52"
              "A");
    // Index 3 is one past the last of three entries; both readers answer it with an empty string.
    EXPECT_EQ(w::combo::entryBytes(names, 3), "");
    EXPECT_EQ(w::combo::entryText(names, 3), "");

    w::combo::setCurSel(names, -1);
    EXPECT_EQ(w::combo::curSel(names), -1);

    // A long name widens the box until it shows whole.
    RECT before{};
    GetWindowRect(names, &before);
    w::combo::insertString(names, -1, "とても長い名前の設定がここにひとつあります");
    w::combo::fitEntries(names);
    RECT after{};
    GetWindowRect(names, &after);
    // Only the widths are compared, so it does not matter that GetWindowRect gives screen
    // coordinates.
    EXPECT_GT(after.right - after.left, before.right - before.left);
}

TEST(Win32Controls, ANewNameGoesBeforeTheFirstThatSortsAfterIt) {
    Made main(res::kMainDialog);
    HWND names = main.item(ids::main::kSettingList);
    w::combo::insertString(names, -1, "A");
    w::combo::insertString(names, -1, "C");
    // Compared without regard to case, b falls between A and C and gets index 1. By plain byte
    // values it would come after C, since 'b' is 0x62 and 'C' is 0x43.
    EXPECT_EQ(w::combo::addString(names, "b", "\x82\xa0"), 1);
    EXPECT_EQ(w::combo::addString(names, "_"), 0) << "by small letters, '_' sorts before 'a'";
    // Nothing sorts after it, so it goes to the end: four entries are there already, and the new
    // index is 4.
    EXPECT_EQ(w::combo::addString(names, "コリンベ"), 4);
    EXPECT_EQ(entries(names), (std::vector<std::string>{"_", "A", "b", "C", "コリンベ"}));
    // b was added at 1, but "_" then went in front of it, so its bytes are now found at 2.
    EXPECT_EQ(w::combo::entryBytes(names, 2), "\x82\xa0");
}

// Nothing is inserted here: the lists are used with the entries their template gives them.
TEST(Win32Controls, TheFormatPagesListsSelectByTheirFirstLetters) {
    Made page(res::kFormatPage);
    HWND spacing = page.item(ids::format::kLineSpacing);
    HWND unit = page.item(ids::format::kLineSpacingUnit);
    EXPECT_EQ(w::combo::entryText(spacing, w::combo::selectString(spacing, "2")), "2");
    EXPECT_EQ(w::combo::entryText(unit, w::combo::selectString(unit, "PT")), "pt");
    // No entry begins with "1.5", so the "2" selected above has to stay selected.
    EXPECT_EQ(w::combo::selectString(spacing, "1.5"), -1);
    EXPECT_EQ(w::combo::entryText(spacing, w::combo::curSel(spacing)), "2");
    HWND letterUnit = page.item(ids::format::kLetterSpacingUnit);
    EXPECT_EQ(w::combo::selectString(letterUnit, "倍"), -1);
}

TEST(Win32Controls, TheConversionListKeepsRowsTextsAndBytesTogether) {
    Made main(res::kMainDialog);
    HWND list = main.item(ids::main::kFileList);
    for (int c = 0; c < 3; ++c) w::list::insertColumn(list, c, "列", 100);
    // 310 characters in all, more than the 260 of MAX_PATH, so a reader with a buffer of that size
    // would cut it and fail the comparison.
    const std::string longPath = "C:\\" + std::string(300, 'a') + "\\メモ.txt";
    EXPECT_EQ(w::list::insertRow(list, 0, {"C:\\a.txt", "a.html", "a"}), 0);
    EXPECT_EQ(w::list::insertRow(list, 0, {longPath, "メモ.html", "メモ"}), 0);
    // Index 9 lies past the end, so the row is appended, and the index returned is the real one,
    // 2.
    EXPECT_EQ(w::list::insertRow(list, 9, {"C:\\c.txt", "c.html", "c"}), 2);
    w::list::setBytes(list, 0, 0, "\x83\x81\x83\x82");
    w::list::setBytes(list, 2, 1, "c.html");
    EXPECT_EQ(w::list::text(list, 0, 0), longPath);
    EXPECT_EQ(w::list::text(list, 0, 2), "メモ");
    EXPECT_EQ(w::list::text(list, 1, 1), "a.html");
    EXPECT_EQ(w::list::text(list, 3, 0), "");

    // A row taken out takes its bytes with it.
    w::list::insertRow(list, 1, {"C:\\b.txt", "b.html", "b"});
    // The new row at 1 pushes c.txt from 2 to 3; its bytes must be found there, while row 0 keeps
    // its own.
    EXPECT_EQ(w::list::bytes(list, 0, 0), "\x83\x81\x83\x82");
    EXPECT_EQ(w::list::bytes(list, 3, 1), "c.html");
    w::list::deleteRow(list, 0);
    EXPECT_EQ(w::list::rowCount(list), 3);
    EXPECT_EQ(w::list::text(list, 0, 0), "C:\\b.txt");
    // b.txt has moved up to row 0 and never had bytes, so an empty answer shows that the deleted
    // row's bytes did not stay behind at the index.
    EXPECT_EQ(w::list::bytes(list, 0, 0), "");
    EXPECT_EQ(w::list::bytes(list, 2, 1), "c.html");
    // A new text forgets the old bytes.
    w::list::setText(list, 2, 1, "d.html");
    EXPECT_EQ(w::list::bytes(list, 2, 1), "");
    EXPECT_EQ(w::list::text(list, 2, 1), "d.html");

    LVITEMW state{};
    // The mask names the bits to change and state gives their new values; without the mask the
    // message would change nothing.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    EXPECT_FALSE(w::list::isRowSelected(list, 0));
    EXPECT_TRUE(w::list::isRowSelected(list, 1));

    // LVM_GETITEMRECT reads from left which part of the row is wanted, then overwrites the whole
    // rectangle with the answer.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(w::list::rowAt(list, {row.left + 5, (row.top + row.bottom) / 2}), 1);
    // The last column is the same row too, not only the first cell.
    EXPECT_EQ(w::list::rowAt(list, {row.right - 5, (row.top + row.bottom) / 2}), 1);
    RECT client{};
    GetClientRect(list, &client);
    // Two pixels above the bottom edge is below the three rows, so no row is hit.
    EXPECT_EQ(w::list::rowAt(list, {5, client.bottom - 2}), -1);
}

TEST(Win32Controls, TheProgressBarStepsAsACreateRunMovesIt) {
    Made main(res::kMainDialog);
    HWND bar = main.item(ids::main::kProgress);
    w::progress::setRangeTo(bar, 0, 100);
    w::progress::setStep(bar, 33);
    EXPECT_EQ(w::progress::step(bar), 33);
    std::vector<int> seen;
    for (int row = 0; row < 3; ++row) {
        w::progress::stepIt(bar);
        seen.push_back(w::progress::pos(bar));
    }
    // From 0, three steps of 33 end at 99, not at 100.
    EXPECT_EQ(seen, (std::vector<int>{33, 66, 99}));
    w::progress::setStep(bar, 0);  // more than 100 rows
    // A step of 0 is valid and leaves the bar at 99.
    w::progress::stepIt(bar);
    EXPECT_EQ(w::progress::pos(bar), 99);
    w::progress::setStep(bar, 60);
    w::progress::setPos(bar, 60);
    // 60 + 60 is 120, which is 100 past the bottom again: 20.
    w::progress::stepIt(bar);
    EXPECT_EQ(w::progress::pos(bar), 20) << "past the top it starts again from the bottom";
    w::progress::setPos(bar, 80);
    // The position 80 lies outside the new range and is pulled down to its top, 50.
    w::progress::setRangeTo(bar, 0, 50);
    EXPECT_EQ(w::progress::pos(bar), 50);
}

TEST(Win32Controls, TheMarginArrowsWriteTheirNumberAndWrap) {
    Made page(res::kFormatPage);
    HWND arrows = page.item(ids::format::kMarginTopArrows);
    HWND edit = page.item(ids::format::kMarginTop);
    // Reads the edit, not the arrows, so each check proves that the number was really written into
    // the box beside them.
    auto shown = [&] {
        wchar_t text[32] = {};
        GetWindowTextW(edit, text, 32);
        return w::narrow(text);
    };
    // The range comes first, because an up-down control limits a position to the range it has at
    // that moment.
    w::updown::setRange(arrows, 0, 500);
    w::updown::setPos(arrows, 0);
    EXPECT_EQ(shown(), "0");
    w::updown::setPos(arrows, 500);
    EXPECT_EQ(shown(), "500");
    // The up arrow key in the edit on 500 gives 0, the down arrow on 0 gives 500.
    SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
    // The key was sent to the edit, yet the arrows' own position changed: they handle the arrow
    // keys of the box they belong to.
    EXPECT_EQ(w::updown::pos(arrows), 0);
    EXPECT_EQ(shown(), "0");
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(w::updown::pos(arrows), 500);
    EXPECT_EQ(shown(), "500");
}

}  // namespace
