// property_sheet.h on Win32: the system's property sheet (PropertySheetW),
// made modeless and run by the window's own modal loop. The system makes a
// page of its own for each tab, of the page template's size; the page's
// dialog, built when it was constructed, is placed in it when the tab is
// first shown. Every change of tab, OK and Cancel go through the platform
// layer's CPropertySheet, which asks the pages; the system only shows.
#include <windows.h>
// After windows.h, which they take for granted.
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <utility>

#include "res/dialog_templates.h"
#include "ui/platform/property_sheet.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/fit_text.h"
#include "ui/platform/win32/sheet_frame.h"

namespace plat {

namespace w = korimbe::win32ui;

namespace detail {

namespace {

// The sheet whose PropertySheetW call is running on this thread, null at other times. The system's
// callback gets no pointer of the caller's, so make() leaves it here.
thread_local SheetBackend* g_making = nullptr;
// The added buttons take ids upward from here in the order they were added: 0x3100, 0x3101 and so
// on. The subclass finds a button by this id, so the ids must not meet those of the sheet's own
// controls.
constexpr int kFirstExtraId = 0x3100;
// A tab the system has shown by itself (a click, Ctrl+Tab), to follow once
// its own change is over.
constexpr UINT kFollow = WM_APP + 0x4B;

// The child's outer rectangle in the parent's client coordinates, which is what SetWindowPos and
// CreateWindowExW take for a child.
RECT placeIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The system's page for a tab: empty, in the page template's font and size.
res::DialogTemplate frameOf(const res::DialogTemplate& page) {
    // Fitted while the controls are still there, and emptied afterwards, so the frame gets the
    // size the fitting gives the whole page.
    res::DialogTemplate fitted = w::fitTemplate(page);
    fitted.controls.clear();
    return fitted;
}

}  // namespace

// Makes no window yet: the owner and the title are only kept for make(), and Window::caption()
// answers with the title until then.
SheetBackend::SheetBackend(CPropertySheet& sheet, std::string caption, HWND owner)
    : WindowBackend(sheet), m_sheet(sheet), m_owner(owner) {
    title = std::move(caption);
}

SheetBackend::~SheetBackend() = default;

int CALLBACK SheetBackend::callback(HWND window, UINT message, LPARAM) {
    // PSCB_INITIALIZED comes while PropertySheetW is still running, which is the only time
    // g_making is set.
    if (message == PSCB_INITIALIZED && g_making) g_making->madeWindow(window);
    return 0;
}

// Takes the window over from inside PropertySheetW. The subclass gets this object as its data, so
// the object must stay where it is as long as the window lives.
void SheetBackend::madeWindow(HWND window) {
    m_window = window;
    w::captionSheetButtons(window);
    SetWindowSubclass(window, &SheetBackend::subclass, 1, reinterpret_cast<DWORD_PTR>(this));
}

// Makes the system's sheet once; later calls find the window and return true. It measures the
// pages, describes a frame for each tab, lets PropertySheetW build the sheet without running it,
// then hides it and fits fonts, size and added buttons. Called by Window::runModal, which returns
// -1 when this gives false.
bool SheetBackend::make(HWND owner) {
    if (m_window) return true;
    w::initCommonControls();
    const int count = m_sheet.GetPageCount();
    m_frames.clear();
    m_titles.clear();
    // One slot for each tab, null until framePage notes the window the system makes for it.
    m_pageFrames.assign(static_cast<std::size_t>(count), nullptr);
    std::vector<PROPSHEETPAGEW> pages;
    for (int i = 0; i < count; ++i) {
        CPropertyPage* page = m_sheet.GetPage(i);
        // Templates and titles are kept in members because the page descriptions only point at
        // them, and the system makes a tab's page when the tab is first shown, after this call is
        // over.
        m_frames.push_back(w::buildTemplate(frameOf(page->dialogTemplate()),
                                            DS_SETFONT | DS_3DLOOK | DS_CONTROL | WS_CHILD | WS_TABSTOP));
        m_titles.push_back(w::widen(page->caption()));
        // The pages' room in pixels: their own dialogs' size.
        RECT r{};
        if (page->backend() && page->backend()->window()) GetWindowRect(page->backend()->window(), &r);
        // Width and height are taken separately: pages of 400x300 and 350x320 need a room of
        // 400x320. A page without a window adds nothing.
        m_pages.cx = std::max(m_pages.cx, r.right - r.left);
        m_pages.cy = std::max(m_pages.cy, r.bottom - r.top);
    }
    // A second loop, because the pointers may be taken only when both lists have stopped growing:
    // a growing vector moves its strings, and a short string keeps its characters inside itself.
    for (int i = 0; i < count; ++i) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof(p);
        p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        p.hInstance = GetModuleHandleW(nullptr);
        p.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(m_frames[static_cast<std::size_t>(i)].data());
        p.pszTitle = m_titles[static_cast<std::size_t>(i)].c_str();
        p.pfnDlgProc = &SheetBackend::framePage;
        p.lParam = reinterpret_cast<LPARAM>(this);
        pages.push_back(p);
    }
    const std::wstring caption = w::widen(title);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    // PSH_MODELESS makes PropertySheetW return at once, leaving the message loop to
    // Window::runModal. Without PSH_USECALLBACK the callback would not run and m_window would stay
    // null.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
    // The owner given at construction goes before the one runModal passes, the window active at
    // that moment.
    header.hwndParent = m_owner ? m_owner : owner;
    header.hInstance = GetModuleHandleW(nullptr);
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    // The system starts on the first tab in any case; CPropertySheet::DoModal chooses the wanted
    // one once the sheet exists.
    header.nStartPage = 0;
    header.ppsp = pages.data();
    header.pfnCallback = &SheetBackend::callback;
    g_making = this;
    // Keeps framePage quiet while the system shows its first tab, which would otherwise be posted
    // as a change made by the user.
    m_following = true;
    const INT_PTR made = PropertySheetW(&header);
    m_following = false;
    g_making = nullptr;
    // A modeless sheet gives 0 or -1 on failure. The window must also have come through the
    // callback, as everything below works on m_window.
    if (made == 0 || made == -1 || !m_window) return false;
    // The hidden start of the system; the sheet shows what SetActivePage chooses.
    ShowWindow(m_window, SW_HIDE);
    // The sheet's buttons, and so the program's own beside them, in the
    // pages' font: their captions in the face the templates name.
    if (CPropertyPage* first = m_sheet.GetPage(0); first && first->backend() && first->backend()->window()) {
        // The font is only borrowed from the first page's dialog; nothing here creates or deletes
        // it.
        const WPARAM font = SendMessageW(first->backend()->window(), WM_GETFONT, 0, 0);
        for (int id : {IDOK, IDCANCEL, w::kApplyNowId, IDHELP})
            if (HWND b = GetDlgItem(m_window, id)) SendMessageW(b, WM_SETFONT, font, TRUE);
    }
    // Growing comes before the added buttons: it shifts the sheet's buttons by the growth, so
    // buttons made earlier would be pushed away from the left edge, and OK's final height on the
    // sheet would not be known.
    w::growSheetForPages(m_window, m_pages);
    placeButtons();
    return true;
}

// Lays the added buttons out in a row from the left edge of the tabs, in line with OK and as high
// as it. It reads OK's font and place, so both must be final by now.
void SheetBackend::placeButtons() {
    HWND ok = GetDlgItem(m_window, IDOK);
    HWND tabs = PropSheet_GetTabControl(m_window);
    if (!ok || !tabs || extras.empty()) return;
    auto font = reinterpret_cast<HFONT>(SendMessageW(ok, WM_GETFONT, 0, 0));
    const RECT okPlace = placeIn(m_window, ok);
    int left = placeIn(m_window, tabs).left;
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (const Extra& e : extras) {
        const std::wstring text = w::widen(e.text);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        // At least as wide as OK, otherwise the text with two edges and two average characters.
        // With a text of 60, edges of 2 and characters of 6 that is 60 + 4 + 12 = 76, used when OK
        // is 75 wide; a text of 40 needs only 56 and gets 75.
        const LONG width = std::max(okPlace.right - okPlace.left,
                                    r.right + 2 * GetSystemMetrics(SM_CXEDGE) + 2 * metrics.tmAveCharWidth);
        // For a child window the menu argument carries the control's id, which comes back in
        // WM_COMMAND.
        HWND b = CreateWindowExW(
            0, WC_BUTTONW, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, left,
            okPlace.top, width, okPlace.bottom - okPlace.top, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(e.id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // One average character is left between neighbours.
        left += width + metrics.tmAveCharWidth;
    }
    // The DC must get its former font back before it is released.
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
}

// The dialog procedure of the system's empty pages. It notes which window belongs to which tab and
// reports tab changes; whether a page may be left is not decided here.
INT_PTR CALLBACK SheetBackend::framePage(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<SheetBackend*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        // Only WM_INITDIALOG carries the page description with the backend in its lParam, so the
        // pointer is kept in the window for later notifications.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // The tab being made is the one selected now.
        HWND sheet = GetParent(window);
        const int index = static_cast<int>(SendMessageW(PropSheet_GetTabControl(sheet), TCM_GETCURSEL, 0, 0));
        if (index >= 0 && index < static_cast<int>(self->m_pageFrames.size()))
            self->m_pageFrames[static_cast<std::size_t>(index)] = window;
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        // The platform's sheet decides; the system's page only shows.
        auto* self = reinterpret_cast<SheetBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // A change not started by select() or make() is the user's. It is posted rather than sent,
        // because SetActivePage may select a tab itself and must not do so in the middle of the
        // system's own switch.
        if (self && !self->m_following && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
            HWND sheet = GetParent(window);
            PostMessageW(sheet, kFollow, SendMessageW(PropSheet_GetTabControl(sheet), TCM_GETCURSEL, 0, 0),
                         0);
        }
        // Zero lets the system go ahead with whatever it asks, leaving a tab included. A page that
        // refuses to be left is brought back afterwards by SetActivePage.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    return FALSE;
}

// Null for an index out of range and for a tab the system has not shown yet.
HWND SheetBackend::pageFrame(int index) const {
    return index >= 0 && index < static_cast<int>(m_pageFrames.size())
               ? m_pageFrames[static_cast<std::size_t>(index)]
               : nullptr;
}

// Shows a tab without asking any page; SetActivePage has done that before. The shortcut at the top
// also needs the frame, since a selected tab whose frame was not noted has nothing to put a page
// in.
bool SheetBackend::select(int index) {
    if (!m_window) return false;
    if (static_cast<int>(SendMessageW(PropSheet_GetTabControl(m_window), TCM_GETCURSEL, 0, 0)) == index &&
        pageFrame(index))
        return true;
    // The program's own change must not come back through framePage as a kFollow message.
    m_following = true;
    const bool done = PropSheet_SetCurSel(m_window, nullptr, index) != FALSE;
    m_following = false;
    // The frame takes the size of the largest page, for which make() has grown the sheet; its
    // position stays the one the system gave it.
    if (HWND frame = pageFrame(index))
        SetWindowPos(frame, nullptr, 0, 0, m_pages.cx, m_pages.cy, SWP_NOMOVE | SWP_NOZORDER);
    return done;
}

// Gives the sheet its keyboard handling, such as Tab and Ctrl+Tab, which a modeless sheet gets
// only if its message loop asks for it. False leaves the message to runModal to dispatch.
bool SheetBackend::dialogMessage(MSG& message) {
    return m_window && PropSheet_IsDialogMessage(m_window, &message) != FALSE;
}

// Stands before the system's own sheet procedure and takes OK, Cancel, the close box and the added
// buttons away from it. What is not answered here goes on to DefSubclassProc.
LRESULT CALLBACK SheetBackend::subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR data) {
    auto* self = reinterpret_cast<SheetBackend*>(data);
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (HIWORD(wParam) != BN_CLICKED) break;
            if (id == IDOK) {
                // Returns without passing the click on: the system would otherwise apply and end
                // the sheet by its own rules, with only empty frames to ask.
                self->m_sheet.pressOK();
                return 0;
            }
            if (id == IDCANCEL) {
                self->m_sheet.pressCancel();
                return 0;
            }
            for (const Extra& e : self->extras) {
                if (e.id != id) continue;
                // Copied before the call, since the handler may add a button and so move the list
                // the reference points into. The loop is left right after for the same reason.
                const std::function<void()> clicked = e.clicked;
                if (clicked) clicked();
                return 0;
            }
            break;
        }
        case WM_CLOSE:
            // Closing counts as Cancel. The window is only hidden by EndDialog, not destroyed
            // here.
            self->m_sheet.pressCancel();
            return 0;
        case kFollow:
            // The tab index framePage posted. If that tab is already the active page nothing
            // happens; if the current page refuses, the system's tab is set back.
            self->m_sheet.SetActivePage(static_cast<int>(wParam));
            return 0;
        // The last message of the window: the subclass comes off, and the cleared m_window keeps
        // ~WindowBackend from destroying the window a second time.
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, &SheetBackend::subclass, 1);
            self->m_window = nullptr;
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace detail

namespace {
// The cast holds because the constructor attaches a SheetBackend.
detail::SheetBackend* sheetOf(const CPropertySheet& s) {
    return static_cast<detail::SheetBackend*>(s.backend());
}
HWND ownerOf(Window* parent) { return parent && parent->backend() ? parent->backend()->window() : nullptr; }
}  // namespace

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId) {}

std::string CPropertyPage::caption() const {
    return dialogTemplate().caption ? dialogTemplate().caption : "";
}

// UpdateData(false) runs on every showing, not just the first, before SetActivePage makes the page
// visible.
bool CPropertyPage::OnSetActive() {
    UpdateData(false);
    return true;
}

// False from UpdateData(true) means the page may not be left: SetActivePage then stays on it and
// pressOK does not go on.
bool CPropertyPage::OnKillActive() { return UpdateData(true); }

CPropertySheet::CPropertySheet(int captionId, Window* parent, int selectPage)
    : CPropertySheet(std::string(res::stringText(captionId)), parent, selectPage) {}

CPropertySheet::CPropertySheet(const std::string& caption, Window* parent, int selectPage)
    : m_startPage(selectPage) {
    // The backend exists from here on, so buttons can be added before there is a window; the
    // window itself is made by runModal.
    attach(new detail::SheetBackend(*this, caption, ownerOf(parent)));
}

CPropertySheet::~CPropertySheet() = default;

// The pages are held by plain pointer and not deleted here, so they must outlive their use by the
// sheet. Their order is the order of the tabs, and they must be added before the sheet is made, as
// the tabs are counted once.
void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_sheet = this;
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

// The one way from page to page, for the program and for the user's clicks alike: the current page
// is asked and hidden, the tab selected, the new page set into its frame if new, filled and shown.
// False means that there is no such page or that the current one refused; asking for the active
// page gives true and does nothing.
bool CPropertySheet::SetActivePage(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next || index == m_active) return next != nullptr;
    detail::SheetBackend* sheet = sheetOf(*this);
    if (CPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) {
            // After a click the system already shows the other tab, so the old one is selected
            // again.
            sheet->select(m_active);
            return false;
        }
        current->hide();
    }
    m_active = index;
    sheet->select(index);
    HWND page = next->backend() ? next->backend()->window() : nullptr;
    // Only on the first showing, and only after select(), because the system makes the tab's frame
    // when the tab is selected.
    if (!next->isCreated() && page) {
        // The page's own dialog into the system's page, as a part of it.
        HWND frame = sheet->pageFrame(index);
        // The page was built as a window of its own. SetParent does not change styles, so the
        // popup and frame styles must go and WS_CHILD must be set before it.
        SetWindowLongW(
            page, GWL_STYLE,
            static_cast<LONG>((static_cast<DWORD>(GetWindowLongW(page, GWL_STYLE)) &
                               ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME)) |
                              WS_CHILD | DS_CONTROL));
        // Lets the Tab key walk into the page's controls instead of treating the page as one
        // control.
        SetWindowLongW(page, GWL_EXSTYLE, GetWindowLongW(page, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        SetParent(page, frame);
        // SWP_FRAMECHANGED makes the system work out the window's border anew after the change of
        // styles.
        SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        next->Create();
    }
    next->OnSetActive();
    next->show();
    return true;
}

int CPropertySheet::DoModal() {
    return runModal([this] {
        // The start page is held within the tabs: with three pages 5 becomes 2, and -1 becomes 0.
        // A sheet run again stays on the page it was on.
        if (m_active < 0) SetActivePage(std::clamp(m_startPage, 0, std::max(0, GetPageCount() - 1)));
    });
}

// Everything that can refuse comes first: leaving the current page, then CanApply on each created
// page. Only when all agree does OnOK run, so no page is applied while another still refuses.
// Pages never shown are not asked.
void CPropertySheet::pressOK() {
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (page->isCreated() && !page->CanApply()) {
            // Brings the refusing page to the front, so the user sees where the sheet is held up.
            if (i != m_active) SetActivePage(i);
            return;
        }
    }
    for (CPropertyPage* page : m_pages)
        if (page->isCreated()) page->OnOK();
    EndDialog(1);
}

// Asks no page for leave: the current page's OnKillActive is not called, so its input cannot hold
// the sheet open.
void CPropertySheet::pressCancel() {
    for (CPropertyPage* page : m_pages)
        if (page->isCreated()) page->OnCancel();
    EndDialog(2);
}

// Only notes the button; placeButtons makes its window when the sheet is made, so buttons must be
// added before that. The third one gets the id 0x3102.
void CPropertySheet::addButton(const std::string& text, const std::string& name,
                               std::function<void()> clicked) {
    detail::SheetBackend* sheet = sheetOf(*this);
    sheet->extras.push_back(
        {text, name, std::move(clicked), detail::kFirstExtraId + static_cast<int>(sheet->extras.size())});
}

// Presses a button as the user could: an absent, disabled or hidden one gives false. The message
// is sent, so the handler has finished on return; true says that the click was delivered, not that
// the sheet closed.
bool CPropertySheet::clickButton(int id) {
    HWND w = backend() ? backend()->window() : nullptr;
    HWND b = w ? GetDlgItem(w, id) : nullptr;
    // The button's own style is tested, as IsWindowVisible would also give false whenever the
    // sheet itself is hidden.
    if (!b || !IsWindowEnabled(b) || !(GetWindowLongW(b, GWL_STYLE) & WS_VISIBLE)) return false;
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
    return true;
}

std::string CPropertySheet::promptDescription() const { return "property sheet \"" + caption() + "\""; }

}  // namespace plat
