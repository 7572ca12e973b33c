// What a dialog and a property sheet share as windows: the result given to
// EndDialog, the one modal sequence both run, showing and hiding, and the
// place on the screen. A window made without a parent is owned by the active
// window while it is shown; it is application modal; with the ModalHook
// started, the built and prepared window is handed to the queued answer
// instead of running the platform's modal loop.
#pragma once

#include <functional>
#include <string>

#include "ui/platform/modal_hook.h"

namespace plat {

namespace detail {
class WindowBackend;  // the platform's own window, defined by each backend
}  // namespace detail

// Where a window stands on the screen and how large it is, in pixels.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

class Window : public Prompt {
public:
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void EndDialog(int result);
    bool isEnded() const { return m_ended; }
    int modalResult() const { return m_result; }

    void show();
    void hide();
    bool isVisible() const;
    // The title bar's text.
    std::string caption() const;

    WindowPlace place() const;
    // Moves the window there, kept on a screen; a window of fixed size keeps its size.
    void setPlace(const WindowPlace& place);

    // The backend's window, for the backend itself and its tests; null once
    // the platform has destroyed it.
    detail::WindowBackend* backend() const { return m_backend; }

protected:
    Window() = default;
    // Called by the derived window's constructor with its backend's window.
    void attach(detail::WindowBackend* backend) { m_backend = backend; }

    // prepare builds what the window shows first (it may end the window);
    // returns the value given to EndDialog.
    int runModal(const std::function<void()>& prepare);

private:
    friend class detail::WindowBackend;
    detail::WindowBackend* m_backend = nullptr;
    bool m_ended = false;
    int m_result = -1;
};

}  // namespace plat
