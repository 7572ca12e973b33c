#include "ui/platform/win32/sheet_frame.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <string_view>

namespace korimbe::win32ui {

namespace {

RECT placeIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

void captionSheetButtons(HWND sheet) {
    // The program's words, not the system language's.
    SetDlgItemTextW(sheet, IDOK, L"OK");
    SetDlgItemTextW(sheet, IDCANCEL, L"キャンセル");
    SetDlgItemTextW(sheet, kApplyNowId, L"適用");
    SetDlgItemTextW(sheet, IDHELP, L"ヘルプ");
}

// The system sizes the pages' room in the sheet's own font, which may be
// smaller than the pages' (a Japanese face at 9 points): the room, the tabs
// and the sheet grow by what the largest page lacks, the buttons move with
// their corner.
void growSheetForPages(HWND sheet, SIZE pages) {
    HWND tabs = PropSheet_GetTabControl(sheet);
    if (!tabs) return;
    RECT tabPlace = placeIn(sheet, tabs);
    RECT room = tabPlace;
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&room));
    const LONG dx = std::max(0L, pages.cx - (room.right - room.left));
    const LONG dy = std::max(0L, pages.cy - (room.bottom - room.top));
    if (!dx && !dy) return;
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (child == tabs || std::wstring_view(name) == L"#32770") continue;  // a page
        const RECT r = placeIn(sheet, child);
        SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(tabs, nullptr, 0, 0, tabPlace.right - tabPlace.left + dx,
                 tabPlace.bottom - tabPlace.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT whole{};
    GetWindowRect(sheet, &whole);
    SetWindowPos(sheet, nullptr, 0, 0, whole.right - whole.left + dx, whole.bottom - whole.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace korimbe::win32ui
