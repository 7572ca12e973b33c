// window.h on Win32: the end, the place, and the one modal sequence.
#include <algorithm>
#include <vector>

#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/dialog_template.h"

namespace plat {

namespace detail {

WindowBackend::~WindowBackend() {
    // A window that was already destroyed must have cleared m_window before, as SheetBackend does
    // on WM_NCDESTROY.
    if (m_window) DestroyWindow(m_window);
}

}  // namespace detail

// The backend is owned here and takes the window with it. EndDialog only hides the window, so its
// controls can still be read after the modal run.
Window::~Window() { delete m_backend; }

// May be called more than once: the last result stands, but the backend's ending() runs only the
// first time. runModal's loop stops when it next tests m_ended.
void Window::EndDialog(int result) {
    const bool wasEnded = m_ended;
    m_ended = true;
    m_result = result;
    if (!m_backend || !m_backend->window()) return;
    if (!wasEnded) m_backend->ending();
    ShowWindow(m_backend->window(), SW_HIDE);
}

void Window::show() {
    if (m_backend && m_backend->window()) ShowWindow(m_backend->window(), SW_SHOW);
}

void Window::hide() {
    if (m_backend && m_backend->window()) ShowWindow(m_backend->window(), SW_HIDE);
}

bool Window::isVisible() const {
    // IsWindowVisible also wants all parents visible, so a shown page inside a hidden sheet gives
    // false.
    return m_backend && m_backend->window() && IsWindowVisible(m_backend->window());
}

std::string Window::caption() const {
    if (!m_backend) return {};
    if (!m_backend->window()) return m_backend->title;
    HWND w = m_backend->window();
    // One place more than the length for the closing null GetWindowTextW writes, then cut to what
    // was copied: "OK" takes a buffer of 3 and ends as 2.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
    return korimbe::win32ui::narrow(text);
}

// In screen coordinates, and all zeros while there is no window.
WindowPlace Window::place() const {
    RECT r{};
    if (m_backend && m_backend->window()) GetWindowRect(m_backend->window(), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Window::setPlace(const WindowPlace& place) {
    if (!m_backend || !m_backend->window()) return;
    HWND w = m_backend->window();
    RECT now{};
    GetWindowRect(w, &now);
    // The dialogs have a fixed size: only the place moves, kept on a screen.
    RECT wanted{place.x, place.y, place.x + (now.right - now.left), place.y + (now.bottom - now.top)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
        // On a work area from 0 to 1920 a window 400 wide may start between 0 and 1520, so 1800
        // becomes 1520. The inner std::max keeps the upper bound from falling below the lower one,
        // which std::clamp forbids; a window wider than the screen starts at its left edge.
        const RECT& room = monitor.rcWork;
        const LONG width = wanted.right - wanted.left;
        const LONG height = wanted.bottom - wanted.top;
        wanted.left = std::clamp(wanted.left, room.left, std::max(room.left, room.right - width));
        wanted.top = std::clamp(wanted.top, room.top, std::max(room.top, room.bottom - height));
    }
    SetWindowPos(w, nullptr, wanted.left, wanted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Every other window of this thread that takes input, for an application-modal loop.
std::vector<HWND> enabledWindowsBut(HWND self) {
    struct Found {
        HWND self;
        std::vector<HWND> windows;
    } found{self, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM data) {
            auto* f = reinterpret_cast<Found*>(data);
            // Windows already disabled, by an outer modal run for example, are left out, so
            // runModal does not enable them at its end.
            if (w != f->self && IsWindowEnabled(w) && IsWindowVisible(w)) f->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

}  // namespace

// Makes the window, prepares it, then has it answered by the hook or by a message loop. Gives -1
// when no window could be made, otherwise the result of EndDialog.
int Window::runModal(const std::function<void()>& prepare) {
    m_ended = false;
    m_result = -1;
    if (!m_backend) return -1;
    // Read before the window is made, as making it may change which one is active.
    HWND active = GetActiveWindow();
    if (!m_backend->make(active)) return -1;
    HWND w = m_backend->window();
    if (!GetWindow(w, GW_OWNER)) {
        // Owned by the active window, as a window made without a parent is.
        if (active && active != w) SetWindowLongPtrW(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(active));
    }
    // Runs with the window there but not yet shown. It may call EndDialog, and the result is then
    // returned without showing anything.
    prepare();
    if (m_ended) return m_result;
    if (ModalHook::active()) {
        ShowWindow(w, SW_SHOW);
        // No messages are pumped on this way: the answer must end the dialog before it returns, or
        // it is reported and closed as cancelled.
        ModalHook::answer(*this);
        if (!m_ended) {
            ModalHook::problem(promptDescription() + " was left open by its answer");
            EndDialog(2);
        }
        ShowWindow(w, SW_HIDE);
        return m_result;
    }
    const std::vector<HWND> others = enabledWindowsBut(w);
    for (HWND other : others) EnableWindow(other, FALSE);
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    MSG message{};
    bool quit = false;
    while (!m_ended) {
        // Zero is WM_QUIT and -1 an error; both leave the loop.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        // Each message goes to the first taker: shortcuts, then the dialog's keyboard handling,
        // then normal dispatch.
        if (m_backend->shortcut(message)) continue;
        if (!m_backend->dialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owners take input again before this window goes, so one of them is activated.
    for (HWND other : others)
        if (IsWindow(other)) EnableWindow(other, TRUE);
    if (m_backend && m_backend->window()) ShowWindow(m_backend->window(), SW_HIDE);
    // This loop has swallowed WM_QUIT, so it is posted again with the same exit code for the loop
    // outside.
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));
    // A loop left without EndDialog counts as cancelled.
    if (!m_ended) {
        m_ended = true;
        m_result = 2;
    }
    return m_result;
}

}  // namespace plat
