// Templates grown to fit their texts. A template's sizes were chosen for one
// face on one system; in the font this system gives the dialog a caption may
// need more. The template is measured on a hidden dialog made from it, and a
// copy comes back in which such a control is wider (a wrapped static also
// taller), with the frames around it and the dialog grown as far as it needs.
// Positions stay as the template gives them. Working on the template rather
// than on the windows lets a property sheet, which sizes itself from its
// pages' templates, take the grown pages as they are.
#pragma once

#include <windows.h>

#include "res/dialog_templates.h"

namespace korimbe::win32ui {

// Pixels the control's text needs in its client area, in the dialog's font
// selected into dc: a push button's edges, the box of a check or radio button
// and the gap after it, a group box's frame on both sides of its caption, a
// drop-down's arrow; a static's wrapped text at no less than its present
// width. {0, 0} for a control without text to fit.
SIZE textNeeds(HWND control, const res::ControlTemplate& c, HDC dc);

// The template with every control given the room its text needs. The width
// a dialog's title bar needs for its caption counts too: a dialog that asks
// for centred contents keeps them centred when that widens it.
res::DialogTemplate fitTemplate(const res::DialogTemplate& dialog);

}  // namespace korimbe::win32ui
