#include "ui/platform/win32/fit_text.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "ui/platform/win32/dialog_template.h"

namespace korimbe::win32ui {

namespace {

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// One line as the control draws it: "&x" underlines x, "&&" is one '&'.
SIZE lineExtent(HDC dc, const std::wstring& text) {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return {r.right - r.left, r.bottom - r.top};
}

RECT wrapped(HDC dc, const std::wstring& text, LONG width) {
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return r;
}

// Wider while the wrapped text needs more lines than the control's height
// holds, up to one line; then as tall as its lines.
SIZE staticNeeds(HDC dc, const std::wstring& text, SIZE client) {
    const LONG single = lineExtent(dc, text).cx;
    const LONG oneLine = wrapped(dc, text, single + 1).bottom;
    LONG width = client.cx;
    RECT r = wrapped(dc, text, width);
    while (width < single && r.bottom > std::max(oneLine, client.cy)) r = wrapped(dc, text, ++width);
    return {std::max(width, r.right), r.bottom};
}

}  // namespace

SIZE textNeeds(HWND control, const res::ControlTemplate& c, HDC dc) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring text = textOf(control);
    switch (c.kind) {
        case res::Kind::PushButton:
        case res::Kind::DefPushButton: {
            if (text.empty()) return {0, 0};
            const SIZE line = lineExtent(dc, text);
            return {line.cx + 2 * GetSystemMetrics(SM_CXEDGE), line.cy};
        }
        case res::Kind::RadioButton:
        case res::Kind::CheckBox: {
            if (text.empty()) return {0, 0};
            const SIZE line = lineExtent(dc, text);
            return {line.cx + GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth / 2, line.cy};
        }
        case res::Kind::GroupBox:
            if (text.empty()) return {0, 0};
            return {lineExtent(dc, text).cx + 2 * metrics.tmAveCharWidth, 0};
        case res::Kind::Static:
        case res::Kind::CenterStatic:
            if (text.empty()) return {0, 0};
            return staticNeeds(dc, text, {client.right, client.bottom});
        case res::Kind::ComboBox: {
            LONG widest = 0;
            for (const std::string& item : c.items) widest = std::max(widest, lineExtent(dc, widen(item)).cx);
            if (widest == 0) return {0, 0};
            // The shown entry sits between the frame and the arrow with a
            // little room on either side.
            return {widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 4, 0};
        }
        default:
            return {0, 0};
    }
}

namespace {

struct Box {
    int left, top, right, bottom;
};

Box boxOf(const res::ControlTemplate& c) { return {c.x, c.y, c.x + c.cx, c.y + c.cy}; }

bool contains(const Box& outer, const Box& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// What a control that grows keeps between itself and a frame's edge (at
// most what the template gave it), and between itself and the dialog's.
constexpr int kFrameGap = 4;
constexpr int kDialogGap = 7;

// The fewest dialog units, from units on, that come to at least pixels; a
// unit is base / perBase pixels (4 across, 8 down).
int unitsFor(LONG pixels, int units, int base, int perBase) {
    while (MulDiv(units, base, perBase) < pixels) ++units;
    return units;
}

// The window's width its title bar needs to show the caption whole beside
// the close box, with the frame's and the title's own spacing.
LONG captionNeeds(const std::wstring& caption) {
    if (caption.empty()) return 0;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return 0;
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const SIZE line = lineExtent(dc, caption);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return line.cx + metrics.iCaptionWidth + 2 * metrics.iCaptionHeight +
           2 * GetSystemMetrics(SM_CXFIXEDFRAME);
}

}  // namespace

res::DialogTemplate fitTemplate(const res::DialogTemplate& dialog) {
    res::DialogTemplate fitted = dialog;
    HWND window = createDialogAsIs(
        dialog, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    if (!window) return fitted;
    RECT base{0, 0, 4, 8};
    MapDialogRect(window, &base);
    const int baseX = std::max(1L, base.right);
    const int baseY = std::max(1L, base.bottom);
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);

    const std::size_t n = dialog.controls.size();
    std::vector<Box> before(n);
    std::vector<Box> after(n);
    for (std::size_t i = 0; i < n; ++i) before[i] = after[i] = boxOf(dialog.controls[i]);
    HWND control = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const res::ControlTemplate& c = dialog.controls[i];
        // In creation order, which is the template's: ids may repeat (-1).
        control = control ? GetWindow(control, GW_HWNDNEXT) : GetWindow(window, GW_CHILD);
        if (!control) break;
        const SIZE needs = textNeeds(control, c, dc);
        RECT client{};
        GetClientRect(control, &client);
        if (needs.cx > client.right)
            after[i].right = c.x + unitsFor(MulDiv(c.cx, baseX, 4) + needs.cx - client.right, c.cx, baseX, 4);
        // A combo box's template height holds its dropped list.
        if (c.kind != res::Kind::ComboBox && needs.cy > client.bottom)
            after[i].bottom =
                c.y + unitsFor(MulDiv(c.cy, baseY, 8) + needs.cy - client.bottom, c.cy, baseY, 8);
    }
    const LONG caption = captionNeeds(widen(dialog.caption ? dialog.caption : ""));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    DestroyWindow(window);

    // Frames from the smallest up, so that a frame inside another has grown first.
    std::vector<std::size_t> frames;
    for (std::size_t i = 0; i < n; ++i)
        if (dialog.controls[i].kind == res::Kind::GroupBox) frames.push_back(i);
    auto area = [&](std::size_t i) { return dialog.controls[i].cx * dialog.controls[i].cy; };
    std::stable_sort(frames.begin(), frames.end(),
                     [&](std::size_t a, std::size_t b) { return area(a) < area(b); });
    for (std::size_t f : frames) {
        for (std::size_t j = 0; j < n; ++j) {
            if (j == f || !contains(before[f], before[j])) continue;
            after[f].right = std::max(
                after[f].right, after[j].right + std::clamp(before[f].right - before[j].right, 0, kFrameGap));
            after[f].bottom =
                std::max(after[f].bottom,
                         after[j].bottom + std::clamp(before[f].bottom - before[j].bottom, 0, kFrameGap));
        }
    }

    int grown = 0;
    for (std::size_t j = 0; j < n; ++j) {
        fitted.cx =
            std::max(fitted.cx, after[j].right + std::clamp(dialog.cx - before[j].right, 0, kDialogGap));
        fitted.cy =
            std::max(fitted.cy, after[j].bottom + std::clamp(dialog.cy - before[j].bottom, 0, kDialogGap));
        grown = std::max(grown, after[j].right - before[j].right);
    }
    const LONG captionClient = caption - (frame.right - frame.left);
    if (captionClient > MulDiv(fitted.cx, baseX, 4)) fitted.cx = unitsFor(captionClient, fitted.cx, baseX, 4);
    const int shift = dialog.centreContents ? std::max(0, (fitted.cx - dialog.cx - grown) / 2) : 0;
    for (std::size_t j = 0; j < n; ++j) {
        res::ControlTemplate& c = fitted.controls[j];
        c.x = after[j].left + shift;
        c.cx = after[j].right - after[j].left;
        c.cy = after[j].bottom - after[j].top;
    }
    return fitted;
}

}  // namespace korimbe::win32ui
