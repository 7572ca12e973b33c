/*
 * Runs a property sheet through PropertySheetW, with the system switching the tabs and handling OK
 * and Cancel. Sheet::doModal describes the pages and leaves the sheet in g_making, so that the
 * callback can hand it its window while the call is still running. Each page's dialog is bound to
 * its SheetPage on WM_INITDIALOG, and the first one made also sets the sheet's fonts, size and
 * added buttons. Later notifications reach the page's own handlers or Sheet::apply and
 * Sheet::reset, which set the result doModal returns. While a ModalHook is active the sheet is
 * made modeless and the hook answers it.
 */
#include "ui/platform/win32/property_sheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/fit_text.h"

namespace korimbe::win32ui {

namespace {

// The sheet being made on this thread: its callback has no parameter of its own.
thread_local Sheet* g_making = nullptr;

// The first id for added buttons, counted up in the order they are added; the subclass and
// buttonWindow find them by it.
constexpr int kFirstExtraId = 0x3100;

// What the sheet makes its pages from: children that join its tab order.
constexpr DWORD kPageStyle = DS_SETFONT | DS_3DLOOK | DS_CONTROL | WS_CHILD | WS_TABSTOP;

// The child's outer rectangle in the parent's client coordinates.
RECT placeIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

// ---- SheetPage

INT_PTR CALLBACK SheetPage::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<SheetPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
        // Set before anything else, since pageMade reads the page's window. The sheet's fonts and
        // size are settled before onInitDialog runs the page's own code.
        page->m_window = window;
        fillComboBoxes(window, page->dialogTemplate());
        page->m_sheet->pageMade(*page);
        page->onInitDialog();
        return TRUE;
    }
    auto* page = reinterpret_cast<SheetPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before WM_INITDIALOG find no page stored yet.
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            // Only the sheet's own notifications are answered; those of controls on the page are
            // left to the default handling.
            if (header.hwndFrom != GetParent(window)) return FALSE;
            // A dialog procedure returns only whether it handled the message. The answer itself
            // goes through DWLP_MSGRESULT, and TRUE says that it is set.
            SetWindowLongPtrW(window, DWLP_MSGRESULT, page->notify(header));
            return TRUE;
        }
        case WM_COMMAND:
            page->onCommand(LOWORD(wParam), HIWORD(wParam));
            return FALSE;
        case WM_DESTROY:
            // A null window marks the page as not made, which apply() and fitPage() go by.
            page->m_window = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

// Turns the page's yes or no into the answers the system expects, which differ by notification:
// for PSN_SETACTIVE 0 accepts and -1 sends it on to another page, for PSN_KILLACTIVE TRUE means
// that the page must not be left.
INT_PTR SheetPage::notify(const NMHDR& header) {
    switch (header.code) {
        case PSN_SETACTIVE:
            m_sheet->fitPage(*this);
            return onSetActive() ? 0 : -1;
        case PSN_KILLACTIVE:
            return onKillActive() ? FALSE : TRUE;
        case PSN_APPLY:
            return m_sheet->apply(*this);
        case PSN_RESET:
            m_sheet->reset(*this);
            return 0;
        default:
            return 0;
    }
}

// ---- Sheet

Sheet::Sheet(std::string caption, int startPage) : m_caption(std::move(caption)), m_startPage(startPage) {}

Sheet::~Sheet() {
    if (m_window) DestroyWindow(m_window);
}

// The page is held by plain pointer and not deleted here, so it must outlive the sheet's use of
// it. The order of adding is the order of the tabs.
void Sheet::addPage(SheetPage* page) {
    page->m_sheet = this;
    m_pages.push_back(page);
}

SheetPage* Sheet::page(int index) const {
    return index >= 0 && index < pageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

// Only records the button. Its window is made in pageMade, so it has to be added before the first
// page appears.
void Sheet::addButton(std::string text, std::string name, std::function<void()> clicked) {
    const int id = kFirstExtraId + static_cast<int>(m_extra.size());
    m_extra.push_back(Extra{std::move(text), std::move(name), std::move(clicked), id});
}

int CALLBACK Sheet::callback(HWND window, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED && g_making) g_making->initialised(window);
    return 0;
}

// Works on the bare window handle, so other code that makes a system sheet can use it too. For a
// button the sheet does not have, the call fails and changes nothing.
void captionSheetButtons(HWND sheet) {
    // The program's words, not the system language's.
    SetDlgItemTextW(sheet, IDOK, L"OK");
    SetDlgItemTextW(sheet, IDCANCEL, L"キャンセル");
    SetDlgItemTextW(sheet, kApplyNowId, L"適用");
    SetDlgItemTextW(sheet, IDHELP, L"ヘルプ");
}

// The window must be known this early: a modal PropertySheetW returns only after the sheet has
// closed, while the pages need m_window as soon as they are made.
void Sheet::initialised(HWND window) {
    m_window = window;
    captionSheetButtons(window);
    SetWindowSubclass(window, &Sheet::subclass, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Sheet::subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self) {
    auto* sheet = reinterpret_cast<Sheet*>(self);
    // Only the added buttons are taken here. OK and Cancel go on to the system, which turns them
    // into PSN_APPLY and PSN_RESET for the pages.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        for (const Extra& e : sheet->m_extra) {
            if (e.id != LOWORD(wParam)) continue;
            const std::function<void()> clicked = e.clicked;  // may add or end anything
            if (clicked) clicked();
            return 0;
        }
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &Sheet::subclass, 1);
        if (sheet->m_window == window) sheet->m_window = nullptr;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Does its work once in a run, for the first page that is made: m_font then marks it as done, and
// doModal clears it again.
void Sheet::pageMade(SheetPage& page) {
    if (m_font || !m_window) return;
    // The pages' font for the sheet's own buttons, so their captions are
    // drawn in the face the templates name.
    m_font = reinterpret_cast<HFONT>(SendMessageW(page.window(), WM_GETFONT, 0, 0));
    for (int id : {IDOK, IDCANCEL, kApplyNowId, IDHELP})
        if (HWND b = GetDlgItem(m_window, id))
            SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    // Before OK's place is read, because growing moves OK; the added buttons are lined up with its
    // new place.
    growForPages(page.window());
    HWND ok = GetDlgItem(m_window, IDOK);
    HWND tabs = PropSheet_GetTabControl(m_window);
    if (!ok || !tabs) return;
    const RECT okPlace = placeIn(m_window, ok);
    int left = placeIn(m_window, tabs).left;
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, m_font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (Extra& e : m_extra) {
        const std::wstring text = widen(e.text);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        // The text with two edges and two average characters, but never narrower than OK. A text
        // of 90 with edges of 2 and characters of 7 gives 90 + 4 + 14 = 108; a text of 30 needs 48
        // and takes OK's width if that is 75.
        const LONG width = std::max(okPlace.right - okPlace.left,
                                    r.right + 2 * GetSystemMetrics(SM_CXEDGE) + 2 * metrics.tmAveCharWidth);
        e.window = CreateWindowExW(
            0, WC_BUTTONW, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, left,
            okPlace.top, width, okPlace.bottom - okPlace.top, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(e.id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(e.window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        left += width + metrics.tmAveCharWidth;
    }
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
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
    // With FALSE the tab control's outer rectangle is turned into the area left for pages inside
    // it.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&room));
    // What the largest page lacks, never negative, so a sheet is not shrunk. A room of 330x220 for
    // pages of 350x210 gives dx = 20 and dy = 0.
    const LONG dx = std::max(0L, pages.cx - (room.right - room.left));
    const LONG dy = std::max(0L, pages.cy - (room.bottom - room.top));
    if (!dx && !dy) return;
    // Moves the direct children other than the tabs and the pages. SWP_NOZORDER matters here,
    // since the walk follows the z-order and a change in it could skip or repeat a child.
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

// MapDialogRect counts in the font of the dialog it is given, so it needs a page that exists. With
// base units of 8x16, a page of 200x100 units is 200 * 8 / 4 = 400 by 100 * 16 / 8 = 200 pixels.
void Sheet::growForPages(HWND page) {
    m_pageSize = {0, 0};
    for (const SIZE& units : m_pageUnits) {
        RECT r{0, 0, units.cx, units.cy};
        MapDialogRect(page, &r);
        m_pageSize.cx = std::max(m_pageSize.cx, r.right);
        m_pageSize.cy = std::max(m_pageSize.cy, r.bottom);
    }
    growSheetForPages(m_window, m_pageSize);
}

// Called on each PSN_SETACTIVE. Until growForPages has measured the pages, the width is 0 and the
// page is left as it is.
void Sheet::fitPage(SheetPage& page) {
    if (page.window() && m_pageSize.cx > 0)
        SetWindowPos(page.window(), nullptr, 0, 0, m_pageSize.cx, m_pageSize.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Called once for each made page when OK is pressed. The first call asks all made pages before any
// onOK, so none is applied while another refuses. With three pages of which two are made, the
// second call brings m_applied to 2, sets the result to 1 and clears m_checked for a later OK.
LONG_PTR Sheet::apply(SheetPage& page) {
    if (!m_checked) {
        for (int i = 0; i < pageCount(); ++i) {
            SheetPage* p = m_pages[static_cast<std::size_t>(i)];
            if (p->window() && !p->canApply()) {
                // The refusing page is brought up here, and the returned value keeps the sheet
                // open without the system choosing a tab itself.
                if (i != activePage()) setActivePage(i);
                return PSNRET_INVALID_NOCHANGEPAGE;
            }
        }
        m_checked = true;
        m_applied = 0;
    }
    page.onOK();
    ++m_applied;
    const auto made = std::count_if(m_pages.begin(), m_pages.end(), [](SheetPage* p) { return p->window(); });
    if (m_applied >= made) {
        m_checked = false;
        m_result = 1;
    }
    return PSNRET_NOERROR;
}

// Comes once for each made page; setting the result again does no harm, as it is the same value.
void Sheet::reset(SheetPage& page) {
    page.onCancel();
    m_result = 2;
}

// Gives -1 without a window, which matches no page index.
int Sheet::activePage() const {
    if (!m_window) return -1;
    return static_cast<int>(SendMessageW(PropSheet_GetTabControl(m_window), TCM_GETCURSEL, 0, 0));
}

bool Sheet::setActivePage(int index) {
    if (!m_window || !page(index)) return false;
    if (index == activePage()) return true;
    // The selection is read again because a page may refuse to be left, or the new one to be
    // shown, and the system may then stand on another tab.
    return PropSheet_SetCurSel(m_window, nullptr, index) != FALSE && activePage() == index;
}

// An added button has no window until pageMade has run, so this gives null for it before then.
// Other ids are looked up among the sheet's own controls.
HWND Sheet::buttonWindow(int id) const {
    if (!m_window) return nullptr;
    for (const Extra& e : m_extra)
        if (e.id == id) return e.window;
    return GetDlgItem(m_window, id);
}

HWND Sheet::buttonWindow(const std::string& name) const {
    for (const Extra& e : m_extra)
        if (e.name == name) return e.window;
    return nullptr;
}

// Presses a button as the user could and returns after its handlers have run. If that ended a
// modeless sheet, the window is closed here as well, so m_window may be null afterwards.
bool Sheet::clickButton(int id) {
    HWND b = buttonWindow(id);
    if (!b || !IsWindowEnabled(b) || !(GetWindowLongW(b, GWL_STYLE) & WS_VISIBLE)) return false;
    HWND sheet = m_window;
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
    // A modeless sheet that has ended shows no page; it is for its owner to close.
    if (m_window && !PropSheet_GetCurrentPageHwnd(m_window)) ended();
    return true;
}

void Sheet::ended() {
    // A sheet that closed with neither apply() nor reset() setting a result counts as cancelled.
    if (!m_result) m_result = 2;
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
}

// Gives 1 after OK, 2 for any other ending and -1 when the sheet could not be made. The state of
// the last run is cleared first, so the same sheet can be run again.
int Sheet::doModal(HWND owner) {
    if (!initCommonControls()) return -1;
    m_result = 0;
    m_checked = false;
    m_font = nullptr;
    const bool modeless = ModalHook::active();
    m_templates.clear();
    m_pageUnits.clear();
    m_pageSize = {0, 0};
    std::vector<std::wstring> titles;
    // The page descriptions point into these strings, so the vector must not move them while it
    // grows; a short string keeps its characters inside itself.
    titles.reserve(m_pages.size());
    std::vector<PROPSHEETPAGEW> sheets;
    for (SheetPage* p : m_pages) {
        // The same fitted template gives both the recorded size and the dialog, so growForPages
        // measures what is really built.
        const res::DialogTemplate fitted = fitTemplate(p->dialogTemplate());
        m_pageUnits.push_back({fitted.cx, fitted.cy});
        m_templates.push_back(buildTemplate(fitted, kPageStyle));
        titles.push_back(widen(p->caption()));
        PROPSHEETPAGEW sheetPage{};
        sheetPage.dwSize = sizeof(sheetPage);
        sheetPage.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        sheetPage.hInstance = GetModuleHandleW(nullptr);
        sheetPage.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(m_templates.back().data());
        sheetPage.pszTitle = titles.back().c_str();
        sheetPage.pfnDlgProc = &SheetPage::procedure;
        sheetPage.lParam = reinterpret_cast<LPARAM>(p);
        sheets.push_back(sheetPage);
    }
    const std::wstring caption = widen(m_caption);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP | PSH_USECALLBACK |
                     (modeless ? PSH_MODELESS : 0);
    header.hwndParent = owner ? owner : GetActiveWindow();
    header.hInstance = GetModuleHandleW(nullptr);
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(sheets.size());
    // Held within the tabs: with four pages a start of 9 becomes 3, and a negative one becomes 0.
    header.nStartPage = static_cast<UINT>(std::clamp(m_startPage, 0, std::max(0, pageCount() - 1)));
    header.ppsp = sheets.data();
    header.pfnCallback = &Sheet::callback;
    g_making = this;
    // Without a hook the system runs its own loop here and returns after the sheet has closed;
    // with one the call returns at once and the sheet stays open.
    const INT_PTR made = PropertySheetW(&header);
    g_making = nullptr;
    // For a modal sheet 0 is an ordinary closing without saving, so it is a failure only in the
    // modeless case.
    if (made == -1 || (modeless && made == 0)) {
        m_window = nullptr;
        return -1;
    }
    if (modeless) {
        ModalHook::answer(*this);
        if (!isEnded()) {
            ModalHook::problem(promptDescription() + " was left open by its answer");
            // Goes through the real Cancel button, so the made pages still get their onCancel.
            clickButton(IDCANCEL);
        }
        if (m_window) ended();
    }
    m_window = nullptr;
    // Decided by what apply() and reset() recorded, not by PropertySheetW's own return value.
    return m_result == 1 ? 1 : 2;
}

std::string Sheet::promptDescription() const { return "property sheet \"" + m_caption + "\""; }

}  // namespace korimbe::win32ui
