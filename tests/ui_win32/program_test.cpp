// What the window's manifest and resources give a program that carries them
// (these tests carry the same): version 6 of the common controls, the scale
// of each monitor, the UTF-8 code page, and the icon the About box shows.
#include <windows.h>
// After windows.h, which they take for granted.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>

#include "res/dialog_templates.h"
#include "ui/platform/win32/dialog_template.h"

namespace {

// Version 6 of the common controls is the system's side-by-side assembly;
// Wine's says 5.81 of itself in either version, so the place tells too.
bool commonControlsSix() {
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (!controls) return false;
    auto version = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(controls, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    if (version && SUCCEEDED(version(&info)) && info.dwMajorVersion >= 6) return true;
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(controls, path, MAX_PATH);
    CharLowerW(path);
    const std::wstring place = path;
    return place.find(L"\\winsxs\\") != std::wstring::npos &&
           place.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::wstring::npos;
}

TEST(Win32Program, RunsOnTheControlsScaleAndCodePageOfItsManifest) {
    ASSERT_TRUE(korimbe::win32ui::initCommonControls());
    EXPECT_TRUE(commonControlsSix());
    // Wine tells per monitor without telling its version; Windows tells 2.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
              DPI_AWARENESS_PER_MONITOR_AWARE);
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

TEST(Win32Program, TheAboutBoxShowsTheProgramsIcon) {
    HWND about = korimbe::win32ui::createDialog(
        *res::findDialog(res::kAboutDialog), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(about, nullptr);
    HWND icon = GetWindow(about, GW_CHILD);  // the template's first control
    EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0);
    DestroyWindow(about);
}

}  // namespace
