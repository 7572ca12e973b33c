// What the tests of the Win32 dialogs check on real windows: each dialog's
// controls in creation order, and the layout rules every dialog and page
// keeps in the font the system gives it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "res/dialog_templates.h"

namespace win32test {

std::string utf8(const std::wstring& text);
std::wstring windowText(HWND window);
// The children in creation order, which is the template's.
std::vector<HWND> childrenOf(HWND dialog);

// The window class and type bits that stand for a control kind.
struct Expected {
    const wchar_t* className;
    DWORD typeMask;  // the style bits that tell the kind within its class
    DWORD type;
    bool hasCaption;
};
Expected expected(res::Kind kind);

// No static or button caption is wider or taller than its control leaves it
// in the dialog's font.
void expectCaptionsFit(HWND dialog, const res::DialogTemplate& t);
// The controls' rectangles in the dialog's client coordinates.
std::vector<RECT> placesOf(HWND dialog);
// Every control lies inside the dialog, no two controls overlap (a group box
// only frames), and a group box's frame crosses no control, nor another
// frame.
void expectClearOfEachOther(HWND dialog, const res::DialogTemplate& t);

}  // namespace win32test
