// Dialogs on Win32 from res/'s templates: an in-memory extended dialog
// template, so that the dialog units, the font and the tab order are the
// system's own and not recomputed here.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "res/dialog_templates.h"

namespace korimbe::win32ui {

// UTF-16 of UTF-8 text; invalid bytes become U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// The window class that stands for a control kind.
const wchar_t* windowClass(res::Kind kind);

// The window styles of a control, WS_CHILD and WS_VISIBLE included.
DWORD controlStyle(const res::ControlTemplate& control);

// The style a control takes in its dialog: controlStyle, and the radio
// groups as the dialog manager reads them. A group starts at a radio button
// marked res::kGroup or following another kind, is one tab stop, and ends at
// the next control, which starts a group of its own. inRadioGroup carries
// over from the control before (false for the first).
DWORD groupedStyle(const res::ControlTemplate& control, bool& inRadioGroup);

// Each radio group of the dialog one tab stop again, on its checked button,
// else its first: the buttons move the stop themselves as they are checked
// and cleared, which leaves none when a group is cleared.
void keepRadioTabStops(HWND dialog);

// The control's title in the template: its caption, or empty for the kinds
// whose text is not a caption (icons, lists, bars, up-downs). An icon's
// template names its icon resource by number instead.
std::wstring controlTitle(const res::ControlTemplate& control);

// A dialog of its own: a pop-up with a caption and a close box.
constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// A DLGTEMPLATEEX with its items, DWORD-aligned as the system expects.
std::vector<WORD> buildTemplate(const res::DialogTemplate& dialog, DWORD style = kDialogStyle);

// The common controls (list view, up-down, progress bar) must be registered
// before a dialog names their classes; once per process is enough.
bool initCommonControls();

// A modeless, hidden dialog from the template grown to fit its texts
// (fit_text.h), with its drop-down entries filled in; null on failure
// (GetLastError tells why).
HWND createDialog(const res::DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param);
// The same with the template's sizes as they are.
HWND createDialogAsIs(const res::DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param);

// Fills the drop-down lists of a dialog made from the template with the
// entries the template gives them.
void fillComboBoxes(HWND window, const res::DialogTemplate& dialog);

}  // namespace korimbe::win32ui
