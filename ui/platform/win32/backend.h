// The Win32 backend's side of the platform layer's windows: the system's
// window behind a plat::Window, and behind a plat::CDialog the dialog made
// from its grown template with the handlers of its controls' views.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/platform/controls.h"
#include "ui/platform/dialog.h"
#include "ui/platform/property_sheet.h"
#include "ui/platform/window.h"

namespace plat::detail {

class WindowBackend {
public:
    explicit WindowBackend(Window& owner) : m_owner(owner) {}
    virtual ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    HWND window() const { return m_window; }
    Window& owner() const { return m_owner; }
    // Before the window ends (a dialog's OnDestroy).
    virtual void ending() {}
    // A key the modal loop is about to hand on: true when it ran a shortcut.
    virtual bool shortcut(const MSG&) { return false; }
    // The window's own keys (Tab, Enter, Escape) as its modal loop takes them.
    virtual bool dialogMessage(MSG& message) { return IsDialogMessageW(m_window, &message) != FALSE; }
    // Made at the start of its modal run, for a window the system makes then (a sheet).
    virtual bool make(HWND) { return m_window != nullptr; }
    // The caption while there is no window yet.
    std::string title;

    // The end a window records when the system ends it.
    static void end(Window& window, int result) {
        window.m_ended = true;
        window.m_result = result;
    }

protected:
    HWND m_window = nullptr;

private:
    Window& m_owner;
};

// How the backend reaches a dialog's protected handlers.
class DialogAccess {
public:
    static bool initDialog(CDialog& d) { return d.OnInitDialog(); }
    static void paint(CDialog& d) { d.OnPaint(); }
    static void destroy(CDialog& d) { d.OnDestroy(); }
};

class DialogBackend : public WindowBackend {
public:
    DialogBackend(CDialog& dialog, HWND owner);
    ~DialogBackend() override;

    CDialog& dialog() const { return m_dialog; }
    HWND item(int id) const { return m_window ? GetDlgItem(m_window, id) : nullptr; }
    void ending() override { DialogAccess::destroy(m_dialog); }
    bool shortcut(const MSG& message) override;

    std::map<int, std::function<void(int)>> selected;
    std::map<int, std::function<void()>> deletePressed;
    std::map<int, std::function<void()>> doubleClicked;
    std::map<int, std::function<void(Point)>> contextMenu;
    std::map<int, COLORREF> swatches;

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void send(int id);

    CDialog& m_dialog;
    std::vector<WORD> m_bytes;
};

// A sheet on the system's property sheet, made modeless when its modal run
// starts; each page's own dialog is placed in the page the sheet makes for it.
class SheetBackend : public WindowBackend {
public:
    SheetBackend(CPropertySheet& sheet, std::string caption, HWND owner);
    ~SheetBackend() override;

    bool make(HWND owner) override;
    bool dialogMessage(MSG& message) override;
    bool shortcut(const MSG&) override { return false; }
    // The system's page for index, made when first selected; null before.
    HWND pageFrame(int index) const;
    // Selects the tab; false when the system would not.
    bool select(int index);

    struct Extra {
        std::string text;
        std::string name;
        std::function<void()> clicked;
        int id;
    };
    std::vector<Extra> extras;

private:
    static INT_PTR CALLBACK framePage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static int CALLBACK callback(HWND window, UINT message, LPARAM lParam);
    static LRESULT CALLBACK subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self);
    void madeWindow(HWND window);
    void placeButtons();

    CPropertySheet& m_sheet;
    HWND m_owner;
    std::vector<std::vector<WORD>> m_frames;  // the system's pages' templates
    std::vector<std::wstring> m_titles;
    std::vector<HWND> m_pageFrames;
    SIZE m_pages{0, 0};
    bool m_following = false;  // a tab change the sheet itself makes
};

}  // namespace plat::detail
