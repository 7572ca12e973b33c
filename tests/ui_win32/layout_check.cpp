#include "tests/ui_win32/layout_check.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace win32test {

std::vector<HWND> childrenOf(HWND dialog) {
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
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

namespace {

// What the system shows: "&x" underlines x, "&&" is one '&'.
std::wstring withoutAccessMarks(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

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

namespace {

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

}  // namespace

// No static or button caption of the dialog is wider or taller than its
// control leaves it in the dialog's font.
void expectCaptionsFit(HWND dialog, const res::DialogTemplate& t) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    const std::vector<HWND> children = childrenOf(dialog);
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

// The controls' rectangles in the dialog's client coordinates.
std::vector<RECT> placesOf(HWND dialog) {
    std::vector<RECT> rects;
    for (HWND child : childrenOf(dialog)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        rects.push_back(r);
    }
    return rects;
}

// On the real windows: every control lies inside the dialog, no two controls
// overlap (a group box only frames), and a group box's frame crosses no
// control, nor another frame: each lies wholly inside or wholly outside it.
void expectClearOfEachOther(HWND dialog, const res::DialogTemplate& t) {
    const std::vector<RECT> rects = placesOf(dialog);
    ASSERT_EQ(rects.size(), t.controls.size());
    RECT client{};
    GetClientRect(dialog, &client);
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

}  // namespace win32test
