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

namespace {

using korimbe::win32ui::createDialog;

std::vector<const res::DialogTemplate*> allDialogs() {
    std::vector<const res::DialogTemplate*> all;
    for (const res::DialogTemplate& d : res::dialogTemplates()) all.push_back(&d);
    for (const res::DialogTemplate& d : res::sheetTemplates()) all.push_back(&d);
    return all;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// What the system shows: "&x" underlines x, "&&" is one '&'.
std::wstring withoutAccessMarks(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

struct Expected {
    const wchar_t* className;
    DWORD typeMask;  // the style bits that tell the kind within its class
    DWORD type;
    bool hasCaption;
};

Expected expected(res::Kind kind) {
    switch (kind) {
        case res::Kind::PushButton:
            return {L"Button", BS_TYPEMASK, BS_PUSHBUTTON, true};
        case res::Kind::DefPushButton:
            return {L"Button", BS_TYPEMASK, BS_DEFPUSHBUTTON, true};
        case res::Kind::GroupBox:
            return {L"Button", BS_TYPEMASK, BS_GROUPBOX, true};
        case res::Kind::RadioButton:
            return {L"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON, true};
        case res::Kind::CheckBox:
            return {L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX, true};
        case res::Kind::Edit:
            return {L"Edit", ES_AUTOHSCROLL, ES_AUTOHSCROLL, true};
        case res::Kind::Static:
            return {L"Static", SS_TYPEMASK, SS_LEFT, true};
        case res::Kind::CenterStatic:
            return {L"Static", SS_TYPEMASK, SS_CENTER, true};
        case res::Kind::Icon:
            return {L"Static", SS_TYPEMASK, SS_ICON, false};
        case res::Kind::ComboBox:
            return {L"ComboBox", 3, CBS_DROPDOWNLIST, false};
        case res::Kind::ListView:
            return {L"SysListView32", LVS_TYPEMASK, LVS_REPORT, false};
        case res::Kind::Progress:
            return {L"msctls_progress32", 0, 0, false};
        case res::Kind::UpDown:
            return {L"msctls_updown32", UDS_SETBUDDYINT, UDS_SETBUDDYINT, false};
    }
    return {L"?", 0, 0, false};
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

    // The controls in creation order, which is the template's.
    std::vector<HWND> children() const {
        std::vector<HWND> all;
        for (HWND c = GetWindow(m_window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
        return all;
    }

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
            EXPECT_EQ((style & WS_GROUP) != 0, (c.style & res::kGroup) != 0);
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

// The room a control leaves its text, in pixels of its client area: a push
// button's edges, the box of a check or radio button and the gap after it,
// a group box's frame on both sides of its caption.
LONG textRoom(res::Kind kind, LONG width, LONG averageChar) {
    switch (kind) {
        case res::Kind::PushButton:
        case res::Kind::DefPushButton:
            return width - 2 * GetSystemMetrics(SM_CXEDGE);
        case res::Kind::RadioButton:
        case res::Kind::CheckBox:
            return width - GetSystemMetrics(SM_CXMENUCHECK) - averageChar / 2;
        case res::Kind::GroupBox:
            return width - 2 * averageChar;
        default:
            return width;
    }
}

// No static or button caption of the dialog is wider or taller than its
// control leaves it in the dialog's font.
void expectCaptionsFit(const Dialog& dialog, const res::DialogTemplate& t) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog.window(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    const std::vector<HWND> children = dialog.children();
    ASSERT_EQ(children.size(), t.controls.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const res::ControlTemplate& c = t.controls[i];
        if (!expected(c.kind).hasCaption || c.kind == res::Kind::Edit || !*c.text) continue;
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        HWND child = children[i];
        RECT client{};
        GetClientRect(child, &client);
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        const std::wstring shown = withoutAccessMarks(windowText(child));
        SIZE extent{};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        const LONG room = textRoom(c.kind, client.right, metrics.tmAveCharWidth);
        if (c.kind == res::Kind::Static || c.kind == res::Kind::CenterStatic) {
            // A static breaks its text into lines: every line must fit.
            RECT needed{0, 0, client.right, 0};
            std::wstring text = windowText(child);
            DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
            EXPECT_LE(needed.right, client.right) << "one line is " << extent.cx << " px";
            EXPECT_LE(needed.bottom, client.bottom)
                << "one line is " << extent.cx << " px wide in " << client.right << " px";
        } else {
            EXPECT_LE(extent.cx, room) << "in " << client.right << " px";
            if (c.kind != res::Kind::GroupBox) {
                EXPECT_LE(extent.cy, client.bottom);
            }
        }
        SelectObject(dc, old);
        ReleaseDC(child, dc);
    }
}

TEST(Win32Dialog, NoCaptionIsCutOffInTheDialogFont) {
    for (const res::DialogTemplate* t : allDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        Dialog dialog(*t);
        ASSERT_NE(dialog.window(), nullptr);
        expectCaptionsFit(dialog, *t);
    }
}

// The controls' rectangles in the dialog's client coordinates.
std::vector<RECT> placesOf(const Dialog& dialog) {
    std::vector<RECT> rects;
    for (HWND child : dialog.children()) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog.window(), reinterpret_cast<POINT*>(&r), 2);
        rects.push_back(r);
    }
    return rects;
}

// On the real windows: every control lies inside the dialog, no two controls
// overlap (a group box only frames), and a group box's frame crosses no
// control, nor another frame: each lies wholly inside or wholly outside it.
void expectClearOfEachOther(const Dialog& dialog, const res::DialogTemplate& t) {
    const std::vector<RECT> rects = placesOf(dialog);
    ASSERT_EQ(rects.size(), t.controls.size());
    RECT client{};
    GetClientRect(dialog.window(), &client);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(std::string("\"") + t.controls[i].text + "\" (" + std::to_string(i) + ")");
        RECT inside{};
        IntersectRect(&inside, &rects[i], &client);
        EXPECT_TRUE(EqualRect(&inside, &rects[i])) << "beyond the dialog's edge";
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const res::ControlTemplate& a = t.controls[i];
            const res::ControlTemplate& b = t.controls[j];
            SCOPED_TRACE(std::string("and \"") + b.text + "\" (" + std::to_string(j) + ")");
            RECT common{};
            const bool meet = IntersectRect(&common, &rects[i], &rects[j]) != FALSE;
            const bool aFrame = a.kind == res::Kind::GroupBox;
            const bool bFrame = b.kind == res::Kind::GroupBox;
            // An up-down sits against its partner edit, which the system
            // narrows or not as it pleases.
            const bool buddies = j == i + 1 && b.kind == res::Kind::UpDown && (b.style & res::kUdAutoBuddy);
            if (buddies || !meet) continue;
            if (!aFrame && !bFrame) {
                ADD_FAILURE() << "the controls overlap";
            } else if (aFrame != bFrame) {
                EXPECT_TRUE(EqualRect(&common, aFrame ? &rects[j] : &rects[i]))
                    << "the frame crosses the control";
            } else {
                EXPECT_TRUE(EqualRect(&common, &rects[i]) || EqualRect(&common, &rects[j]))
                    << "the frames cross";
            }
        }
    }
}

TEST(Win32Dialog, ControlsLieInsideClearOfEachOtherAndFramesCrossNone) {
    for (const res::DialogTemplate* t : allDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        Dialog dialog(*t);
        ASSERT_NE(dialog.window(), nullptr);
        expectClearOfEachOther(dialog, *t);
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
    expectCaptionsFit(dialog, t);
    expectClearOfEachOther(dialog, t);
    const std::vector<RECT> rects = placesOf(dialog);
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
        const RECT button = placesOf(dialog)[0];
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
