// application.h and the colour chooser of choosers.h on Win32.
#include <windows.h>

#include <vector>

#include "res/dialog_templates.h"
#include "ui/platform/application.h"
#include "ui/platform/choosers.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/choosers.h"
#include "ui/platform/win32/dialog_template.h"

namespace plat {

struct Application::State {};

Application::Application(int&, char**) : m_state(std::make_unique<State>()) {
    korimbe::win32ui::initCommonControls();
}

Application::~Application() = default;

std::string loadString(int id) { return res::stringText(id); }

void processEvents() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // A dialog's keys (Escape on a progress window's button) as its own loop takes them.
        HWND active = GetActiveWindow();
        if (active && IsDialogMessageW(active, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The other windows are disabled while it lives: a disabled window drops
// the clicks and keys meant for it rather than keeping them.
struct InputBlock::State {
    std::vector<HWND> disabled;
};

InputBlock::InputBlock(const Window& allowed) : m_state(std::make_unique<State>()) {
    HWND keep = allowed.backend() ? allowed.backend()->window() : nullptr;
    struct Found {
        HWND keep;
        std::vector<HWND>* windows;
    } found{keep, &m_state->disabled};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM data) {
            auto* f = reinterpret_cast<Found*>(data);
            if (w != f->keep && IsWindowEnabled(w)) f->windows->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (HWND w : m_state->disabled) EnableWindow(w, FALSE);
}

InputBlock::~InputBlock() {
    for (HWND w : m_state->disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
}

int ColorDialog::DoModal() {
    m_result = 2;
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    korimbe::win32ui::ColorDialog chooser(
        m_initial, m_parent && m_parent->backend() ? m_parent->backend()->window() : nullptr);
    if (chooser.doModal() == 1) {
        const unsigned c = chooser.color();
        choose(
            {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF)});
    }
    return m_result;
}

}  // namespace plat
