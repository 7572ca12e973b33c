// Every dialog of res/ made into real windows: each control of its template
// is there with its id, class and caption, no caption is cut off in the
// dialog's own font, and the controls lie clear of each other.
#include "ui/platform/win32/dialog_template.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "tests/ui_win32/layout_check.h"

namespace {

using korimbe::win32ui::createDialog;
using namespace win32test;

std::vector<const res::DialogTemplate*> allDialogs() {
    std::vector<const res::DialogTemplate*> all;
    for (const res::DialogTemplate& d : res::dialogTemplates()) all.push_back(&d);
    for (const res::DialogTemplate& d : res::sheetTemplates()) all.push_back(&d);
    return all;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

class Dialog {
public:
    explicit Dialog(const res::DialogTemplate& t)
        : m_window(createDialog(
              t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0)) {}
    ~Dialog() {
        if (m_window) DestroyWindow(m_window);
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    HWND window() const { return m_window; }

    std::vector<HWND> children() const { return childrenOf(m_window); }

private:
    HWND m_window;
};

TEST(Win32Dialog, EveryControlOfTheTemplateIsThereWithItsIdClassAndCaption) {
    for (const res::DialogTemplate* t : allDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        Dialog dialog(*t);
        ASSERT_NE(dialog.window(), nullptr) << "error " << GetLastError();
        EXPECT_EQ(utf8(windowText(dialog.window())), t->caption);
        const std::vector<HWND> children = dialog.children();
        ASSERT_EQ(children.size(), t->controls.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            const res::ControlTemplate& c = t->controls[i];
            HWND child = children[i];
            SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(c.id) + " \"" + c.text +
                         "\"");
            EXPECT_EQ(GetDlgCtrlID(child), c.id);
            if (c.id != -1) {
                EXPECT_EQ(GetDlgItem(dialog.window(), c.id), child);
            }
            const Expected want = expected(c.kind);
            EXPECT_EQ(_wcsicmp(className(child).c_str(), want.className), 0) << utf8(className(child));
            const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
            EXPECT_EQ(style & want.typeMask, want.type);
            // A radio group starts where the template marks it or at its
            // first button, is one tab stop, and ends at the next control.
            const bool radio = c.kind == res::Kind::RadioButton;
            const bool afterRadio = i > 0 && t->controls[i - 1].kind == res::Kind::RadioButton;
            EXPECT_EQ((style & WS_GROUP) != 0, (c.style & res::kGroup) != 0 || radio != afterRadio);
            if (radio) {
                EXPECT_EQ((style & WS_TABSTOP) != 0, (style & WS_GROUP) != 0);
            }
            if (want.hasCaption) {
                EXPECT_EQ(utf8(windowText(child)), c.text);
            }
            if (c.kind == res::Kind::Edit) {
                EXPECT_EQ((style & ES_READONLY) != 0, (c.style & res::kReadOnly) != 0);
                EXPECT_EQ((style & ES_UPPERCASE) != 0, (c.style & res::kUpperCase) != 0);
            }
            if (c.kind == res::Kind::ComboBox) {
                ASSERT_EQ(SendMessageW(child, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.items.size()));
                if (!(c.style & res::kSort)) {
                    for (std::size_t k = 0; k < c.items.size(); ++k) {
                        std::wstring item(
                            static_cast<std::size_t>(SendMessageW(child, CB_GETLBTEXTLEN, k, 0)) + 1, L'\0');
                        item.resize(static_cast<std::size_t>(
                            SendMessageW(child, CB_GETLBTEXT, k, reinterpret_cast<LPARAM>(item.data()))));
                        EXPECT_EQ(utf8(item), c.items[k]);
                    }
                }
            }
        }
    }
}

TEST(Win32Dialog, NoCaptionIsCutOffInTheDialogFont) {
    for (const res::DialogTemplate* t : allDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        Dialog dialog(*t);
        ASSERT_NE(dialog.window(), nullptr);
        expectCaptionsFit(dialog.window(), *t);
    }
}

TEST(Win32Dialog, ControlsLieInsideClearOfEachOtherAndFramesCrossNone) {
    for (const res::DialogTemplate* t : allDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        Dialog dialog(*t);
        ASSERT_NE(dialog.window(), nullptr);
        expectClearOfEachOther(dialog.window(), *t);
    }
}

// Where the template puts a control, in pixels of the dialog made from it:
// the corner and the size are each mapped, as the system creates it.
RECT templatePlace(HWND dialog, const res::ControlTemplate& c) {
    RECT r{c.x, c.y, c.cx, c.cy};
    MapDialogRect(dialog, &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}

// A caption far too long for its check box, inside a frame at the dialog's
// edge: the box grows from where it stands, its frame and the dialog with
// it, and what fits keeps the template's place and size.
TEST(Win32Dialog, ACaptionTooLongGrowsItsControlItsFrameAndTheDialog) {
    const res::DialogTemplate t{
        900,
        "",
        90,
        80,
        "ＭＳ Ｐゴシック",
        9,
        {
            {-1, res::Kind::GroupBox, "枠", 4, 4, 82, 30},
            {1, res::Kind::CheckBox, "とても長いキャプションの付いたチェックボックスです", 10, 16, 40, 11},
            {2, res::Kind::PushButton, "OK", 10, 50, 30, 14},
            {3, res::Kind::Static, "ラベル", 50, 52, 30, 8},
        }};
    Dialog dialog(t);
    ASSERT_NE(dialog.window(), nullptr);
    expectCaptionsFit(dialog.window(), t);
    expectClearOfEachOther(dialog.window(), t);
    const std::vector<RECT> rects = placesOf(dialog.window());
    const RECT box = templatePlace(dialog.window(), t.controls[1]);
    EXPECT_EQ(rects[1].left, box.left);
    EXPECT_EQ(rects[1].top, box.top);
    EXPECT_GT(rects[1].right, templatePlace(dialog.window(), t.controls[0]).right) << "outgrew the old frame";
    for (std::size_t i : {2, 3}) {
        const RECT kept = templatePlace(dialog.window(), t.controls[i]);
        EXPECT_TRUE(EqualRect(&rects[i], &kept)) << t.controls[i].text;
    }
}

// A dialog widened for its title keeps contents that ask for it centred,
// and leaves other contents where the template puts them.
TEST(Win32Dialog, ADialogWidenedForItsCaptionKeepsItsContentsCentred) {
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred ? "centred" : "as placed");
        const res::DialogTemplate t{
            901, "とても長い表題の付いた小さなダイアログです",        40,     30, "ＭＳ Ｐゴシック",
            9,   {{1, res::Kind::DefPushButton, "OK", 5, 8, 30, 14}}, centred};
        Dialog dialog(t);
        ASSERT_NE(dialog.window(), nullptr);
        RECT client{};
        GetClientRect(dialog.window(), &client);
        RECT narrow{0, 0, t.cx, t.cy};
        MapDialogRect(dialog.window(), &narrow);
        ASSERT_GT(client.right, narrow.right) << "not widened for the caption";
        const RECT button = placesOf(dialog.window())[0];
        if (centred) {
            RECT unit{0, 0, 1, 1};
            MapDialogRect(dialog.window(), &unit);
            EXPECT_LE(std::abs(button.left - (client.right - button.right)), 2 * unit.right);
        } else {
            EXPECT_EQ(button.left, templatePlace(dialog.window(), t.controls[0]).left);
        }
    }
}

}  // namespace
