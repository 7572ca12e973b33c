#include "ui/platform/win32/desktop.h"

#include <commctrl.h>
#include <shellapi.h>

#include <utility>

#include "ui/platform/win32/dialog_template.h"

namespace korimbe::win32ui {

namespace {

UrlOpener& opener() {
    static UrlOpener current;
    return current;
}

constexpr UINT_PTR kDropSubclass = 0x4B44;  // one subclass per window, for drops
// Where a window keeps its handler, so a second call replaces it.
constexpr const wchar_t* kDropProperty = L"KorimbeDropHandler";

LRESULT CALLBACK dropProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* handler = reinterpret_cast<DropHandler*>(data);
    if (message == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wParam);
        const std::vector<std::string> paths = droppedPaths(drop);
        DragFinish(drop);
        if (*handler && !paths.empty()) (*handler)(paths);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &dropProcedure, kDropSubclass);
        RemovePropW(window, kDropProperty);
        delete handler;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

UrlOpener setUrlOpener(UrlOpener next) {
    UrlOpener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

bool openLocalFile(const std::string& path) {
    if (opener()) return opener()(path);
    // The answer above 32 is success; below it the reason (no file, no program for it).
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

std::vector<std::string> droppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        if (!path.empty()) paths.push_back(narrow(path));
    }
    return paths;
}

void acceptDroppedFiles(HWND window, DropHandler handler) {
    if (auto* old = static_cast<DropHandler*>(GetPropW(window, kDropProperty))) {
        *old = std::move(handler);
        return;
    }
    auto* kept = new DropHandler(std::move(handler));
    SetPropW(window, kDropProperty, kept);
    SetWindowSubclass(window, &dropProcedure, kDropSubclass, reinterpret_cast<DWORD_PTR>(kept));
    DragAcceptFiles(window, TRUE);
}

}  // namespace korimbe::win32ui
