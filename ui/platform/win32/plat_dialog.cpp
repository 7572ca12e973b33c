// dialog.h on Win32: the dialog made (hidden) from its grown template when
// it is constructed, its controls by id, its keys and its context menu.
#include <windows.h>
// After windows.h, which it takes for granted.
#include <commctrl.h>

#include <string>

#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/command_menu.h"
#include "ui/platform/win32/controls.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/fit_text.h"

namespace plat {

namespace {
std::string& forcedFace() {
    static std::string face;
    return face;
}

// The template as this dialog is made from it: grown to fit, in the face
// the tests name when they name one.
res::DialogTemplate madeFrom(const res::DialogTemplate& t) {
    // The face goes into a copy before the fitting, so that fitTemplate works with the face the
    // dialog will really use.
    res::DialogTemplate faced = t;
    if (!forcedFace().empty()) faced.fontFace = forcedFace().c_str();
    return korimbe::win32ui::fitTemplate(faced);
}

// Tells an edit control by its window class, ignoring case as Windows does for class names. A
// longer name is cut to 15 characters, which still cannot equal the short edit class name.
bool isEdit(HWND control) {
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    return CompareStringOrdinal(name, -1, WC_EDITW, -1, TRUE) == CSTR_EQUAL;
}
}  // namespace

// Reaches only dialogs constructed afterwards, since madeFrom reads the face at construction. An
// empty family gives the templates their own faces back.
void setDialogFace(const std::string& family) { forcedFace() = family; }

namespace detail {

// CreateDialogIndirectParamW sends WM_INITDIALOG before it returns, and procedure() stores the
// window in m_window then. So the returned handle is not needed, and m_window can be tested
// straight after. The combo boxes are filled last because their controls must exist first.
DialogBackend::DialogBackend(CDialog& dialog, HWND owner) : WindowBackend(dialog), m_dialog(dialog) {
    korimbe::win32ui::initCommonControls();
    const res::DialogTemplate made = madeFrom(dialog.dialogTemplate());
    m_bytes = korimbe::win32ui::buildTemplate(made);
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(m_bytes.data()),
                               owner, &DialogBackend::procedure, reinterpret_cast<LPARAM>(this));
    if (m_window) korimbe::win32ui::fillComboBoxes(m_window, made);
}

DialogBackend::~DialogBackend() = default;

// Messages sent before WM_INITDIALOG find no pointer in GWLP_USERDATA and are left to the dialog
// manager, which is what FALSE means here. WM_INITDIALOG brings the pointer as its creation
// parameter, and later messages go through it to handle().
INT_PTR CALLBACK DialogBackend::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<DialogBackend*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
        self->m_window = window;
        return FALSE;  // OnInitDialog runs when the dialog is first shown
    }
    auto* self = reinterpret_cast<DialogBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
        self->m_window = nullptr;
        return FALSE;
    }
    return self->handle(message, wParam, lParam);
}

// An id without a control, such as a menu entry's, passes; only one whose control exists and is
// disabled is held back. So WM_CLOSE does nothing while the dialog's IDCANCEL button is disabled.
void DialogBackend::send(int id) {
    // A disabled control sends nothing, not even by the key that stands for it.
    if (HWND control = item(id); control && !IsWindowEnabled(control)) return;
    m_dialog.command(id);
}

INT_PTR DialogBackend::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                if (const auto it = selected.find(id); it != selected.end()) {
                    // A copy is called, since the handler may replace or remove its own map entry
                    // while it runs. The list handlers below are copied for the same reason.
                    const std::function<void(int)> handler = it->second;
                    handler(korimbe::win32ui::combo::curSel(reinterpret_cast<HWND>(lParam)));
                }
                return TRUE;
            }
            if (HIWORD(wParam) == BN_CLICKED && lParam != 0) korimbe::win32ui::keepRadioTabStops(m_window);
            // A zero lParam marks a menu or accelerator command. A control's other notifications,
            // such as EN_CHANGE, have a nonzero code and a window, and stop here.
            if (HIWORD(wParam) == BN_CLICKED || lParam == 0) send(id);
            return TRUE;
        }
        case WM_CLOSE:
            send(IDCANCEL);
            return TRUE;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            const int id = static_cast<int>(header.idFrom);
            if (header.code == NM_DBLCLK) {
                if (const auto it = doubleClicked.find(id); it != doubleClicked.end()) {
                    const std::function<void()> handler = it->second;
                    handler();
                }
            } else if (header.code == LVN_KEYDOWN &&
                       reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) {
                if (const auto it = deletePressed.find(id); it != deletePressed.end()) {
                    const std::function<void()> handler = it->second;
                    handler();
                }
            } else if (header.code == NM_RCLICK) {
                if (const auto it = contextMenu.find(id); it != contextMenu.end()) {
                    // The point is in the list's client area, header included. A click at y 60
                    // under a header 24 high is handed on as 36, and CDialog::popUpMenu adds the
                    // 24 back. Without a header, head stays zero and nothing is taken off.
                    const POINT at = reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction;
                    // In the rows' area, below the list's header.
                    RECT head{};
                    if (auto columns = reinterpret_cast<HWND>(SendMessageW(item(id), LVM_GETHEADER, 0, 0)))
                        GetWindowRect(columns, &head);
                    const std::function<void(Point)> handler = it->second;
                    handler({at.x, at.y - (head.bottom - head.top)});
                }
            }
            return FALSE;
        }
        case WM_CONTEXTMENU: {
            // A right click that a child control passes up carries the child's window in wParam,
            // so only the dialog's own surface opens its commands.
            if (reinterpret_cast<HWND>(wParam) != m_window) return FALSE;
            const std::vector<Command*> own = m_dialog.commands();
            if (own.empty()) return FALSE;
            // The halves are signed, as screens left of or above the primary one have negative
            // coordinates: 0xFFF6 is -10. Both at -1 mean the menu was asked for by key, and it
            // then opens at the client area's top left corner.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (at.x == -1 && at.y == -1) {
                at = {0, 0};
                ClientToScreen(m_window, &at);
            }
            korimbe::win32ui::popUpMenu(m_window, Menu{own}, at);
            return TRUE;
        }
        case WM_PAINT:
            DialogAccess::paint(m_dialog);
            return FALSE;
        // A static control asks for its background brush here just before it paints. The swatch is
        // drawn into the control's device context at once, and the null brush returned keeps the
        // control from painting a background over it.
        case WM_CTLCOLORSTATIC: {
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            const auto it = swatches.find(id);
            if (it == swatches.end()) return FALSE;
            // The swatch: its colour inside a one-pixel black frame.
            HWND swatch = reinterpret_cast<HWND>(lParam);
            auto dc = reinterpret_cast<HDC>(wParam);
            RECT r{};
            GetClientRect(swatch, &r);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&r, -1, -1);
            SetDCBrushColor(dc, it->second);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        }
        default:
            return FALSE;
    }
}

bool DialogBackend::shortcut(const MSG& message) {
    // A key pressed while Alt is held comes as WM_SYSKEYDOWN, so both messages are needed for
    // commands with Alt.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd))) return false;
    // The top bit means the key is down; the low bit is the toggle state and must be masked off.
    auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    Command* command = korimbe::win32ui::commandForKey(m_dialog.commands(), static_cast<UINT>(message.wParam),
                                                       held(VK_CONTROL), held(VK_SHIFT), held(VK_MENU));
    if (!command) return false;
    command->trigger();
    return true;
}

}  // namespace detail

namespace {
// The cast relies on CDialog's constructor, which attaches a DialogBackend.
detail::DialogBackend* backendOf(const CDialog& d) {
    return static_cast<detail::DialogBackend*>(d.backend());
}
// Null both without a backend and without such a control. Once it has given a window, the methods
// below use backend() without testing it again.
HWND itemOf(const CDialog& d, int id) {
    detail::DialogBackend* b = backendOf(d);
    return b ? b->item(id) : nullptr;
}
HWND ownerOf(Window* parent) { return parent && parent->backend() ? parent->backend()->window() : nullptr; }
}  // namespace

// The template is kept by address, so it must live as long as the dialog uses it. The backend's
// constructor calls dialogTemplate(), so it is made in the body, after m_template is set. A
// derived class's part does not exist yet, so OnInitDialog has to wait for initialise().
CDialog::CDialog(const res::DialogTemplate& dialogTemplate, Window* parent)
    : m_templateId(dialogTemplate.id), m_template(&dialogTemplate) {
    attach(new detail::DialogBackend(*this, ownerOf(parent)));
}

CDialog::~CDialog() = default;

void CDialog::initialise() {
    if (m_initialised) return;
    // Set before OnInitDialog, so that a call to initialise() from inside it returns at once.
    m_initialised = true;
    const bool focus = OnInitDialog();
    // Follows OnInitDialog, which may have checked radio buttons. The window is fetched anew
    // because that code may also have destroyed it.
    if (HWND w = backend() ? backend()->window() : nullptr) korimbe::win32ui::keepRadioTabStops(w);
    if (focus) {
        // The search from null gives the first tab stop. WM_NEXTDLGCTL, unlike a bare SetFocus,
        // also keeps the default button's state right.
        if (HWND w = backend() ? backend()->window() : nullptr)
            if (HWND first = GetNextDlgTabItem(w, nullptr, FALSE))
                SendMessageW(w, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
}

int CDialog::DoModal() {
    return runModal([this] { initialise(); });
}

void CDialog::Create() { initialise(); }

bool CDialog::hasItem(int id) const { return itemOf(*this, id) != nullptr; }

void CDialog::enableItem(int id, bool enable) {
    if (HWND c = itemOf(*this, id)) EnableWindow(c, enable ? TRUE : FALSE);
}

bool CDialog::isItemEnabled(int id) const {
    HWND c = itemOf(*this, id);
    return c && IsWindowEnabled(c);
}

// Only BST_CHECKED gives 1; the indeterminate state and a missing control give 0.
int CDialog::isButtonChecked(int id) const {
    HWND c = itemOf(*this, id);
    return c && SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

// Any nonzero state checks the button. BM_SETCHECK sends no BN_CLICKED, so the dialog's command
// does not run.
void CDialog::checkButton(int id, int state) {
    if (HWND c = itemOf(*this, id)) {
        SendMessageW(c, BM_SETCHECK, state ? BST_CHECKED : BST_UNCHECKED, 0);
        korimbe::win32ui::keepRadioTabStops(backend()->window());
    }
}

std::string CDialog::text(int id) const {
    HWND c = itemOf(*this, id);
    if (!c) return {};
    // One more than the length leaves room for the terminator, and the count really copied then
    // trims it: "abc" takes a buffer of 4 and ends at 3.
    std::wstring t(static_cast<std::size_t>(GetWindowTextLengthW(c)) + 1, L'\0');
    t.resize(static_cast<std::size_t>(GetWindowTextW(c, t.data(), static_cast<int>(t.size()))));
    return korimbe::win32ui::narrow(t);
}

void CDialog::setText(int id, const std::string& text) {
    HWND c = itemOf(*this, id);
    if (!c) return;
    SetWindowTextW(c, korimbe::win32ui::widen(text).c_str());
    if (isEdit(c)) {
        // The start of the new text shows.
        SendMessageW(c, EM_SETSEL, 0, 0);
        SendMessageW(c, EM_SCROLLCARET, 0, 0);
    }
}

void CDialog::focusItem(int id, bool selectAll) {
    HWND c = itemOf(*this, id);
    if (!c) return;
    SendMessageW(backend()->window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), TRUE);
    // Comes after the focus move, which may select the text itself. 0 to -1 selects everything, 0
    // to 0 leaves the caret at the start.
    if (isEdit(c)) SendMessageW(c, EM_SETSEL, 0, selectAll ? -1 : 0);
}

void CDialog::clearItemFocus() {
    if (backend() && backend()->window()) SetFocus(backend()->window());
}

// The colour is kept even when the control is missing. Invalidating the control makes it repaint,
// and WM_CTLCOLORSTATIC then finds the new colour in swatches.
void CDialog::setSwatch(int id, Colour colour) {
    if (detail::DialogBackend* b = backendOf(*this)) {
        b->swatches[id] = RGB(colour.red, colour.green, colour.blue);
        if (HWND c = b->item(id)) InvalidateRect(c, nullptr, TRUE);
    }
}

void CDialog::redraw() {
    if (backend() && backend()->window()) InvalidateRect(backend()->window(), nullptr, TRUE);
}

// The command lives behind a unique_ptr, so the returned reference stays good when m_commands
// grows.
Command& CDialog::addCommand(std::string name, const std::string& text) {
    m_commands.push_back(std::make_unique<Command>(std::move(name), text));
    return *m_commands.back();
}

// The point is relative to the control with this id, or to the dialog's client area when there is
// none.
void CDialog::popUpMenu(const Menu& menu, int id, Point at) {
    HWND w = backend() ? backend()->window() : nullptr;
    if (!w) return;
    HWND place = itemOf(*this, id);
    POINT p{at.x, at.y};
    if (place) {
        // A list's places are those of its rows' area, below its header.
        if (auto header = reinterpret_cast<HWND>(SendMessageW(place, LVM_GETHEADER, 0, 0))) {
            RECT head{};
            GetWindowRect(header, &head);
            p.y += head.bottom - head.top;
        }
    } else {
        place = w;
    }
    ClientToScreen(place, &p);
    korimbe::win32ui::popUpMenu(w, menu, p);
}

void CDialog::setMinimizeBox(bool shown) {
    HWND w = backend() ? backend()->window() : nullptr;
    if (!w) return;
    LONG style = GetWindowLongW(w, GWL_STYLE);
    style = shown ? (style | WS_MINIMIZEBOX) : (style & ~WS_MINIMIZEBOX);
    SetWindowLongW(w, GWL_STYLE, style);
    // Windows caches the frame, so a changed style shows only after SWP_FRAMECHANGED; the other
    // flags keep place, size, order and activation.
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CDialog::setIcon(int iconId) {
    HWND w = backend() ? backend()->window() : nullptr;
    if (!w) return;
    // LR_SHARED leaves the icons to the system, so they must not be destroyed here.
    auto load = [iconId](int size) {
        return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                             size, size, LR_DEFAULTCOLOR | LR_SHARED));
    };
    SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(GetSystemMetrics(SM_CXICON))));
    SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(GetSystemMetrics(SM_CXSMICON))));
}

// Does what a user's click would: changes the check state first, then sends the command, so that
// the handler reads the new state. The button's own WS_VISIBLE is tested because IsWindowVisible
// would also be false while the dialog itself is hidden.
bool CDialog::clickButton(int id) {
    HWND button = itemOf(*this, id);
    if (!button || !IsWindowEnabled(button) || !(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE))
        return false;
    const auto type = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX) {
        SendMessageW(button, BM_SETCHECK,
                     SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        HWND w = backend()->window();
        HWND other = button;
        // Walks the group, which wraps round, until it is back at the button, unchecking the
        // others on the way.
        do {
            if (other != button) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            other = GetNextDlgGroupItem(w, other, FALSE);
        } while (other && other != button);
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
        korimbe::win32ui::keepRadioTabStops(backend()->window());
    }
    SendMessageW(backend()->window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return true;
}

// HWND is a pointer to HWND__, so this instance hands out the control's window handle itself.
template <>
HWND__* CDialog::item<HWND__>(int id) const {
    return itemOf(*this, id);
}

}  // namespace plat
