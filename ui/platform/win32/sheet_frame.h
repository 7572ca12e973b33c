// What the system's property sheet needs before it shows the platform
// layer's sheet (plat_property_sheet.cpp): its buttons in the program's words
// and room for pages drawn in a larger font than its own.
#pragma once

#include <windows.h>

namespace korimbe::win32ui {

// The id the system gives a sheet's Apply button.
constexpr int kApplyNowId = 0x3021;

// OK, キャンセル, 適用 and ヘルプ in the program's words, whatever the
// system's language.
void captionSheetButtons(HWND sheet);
// The pages' room, the tabs and the sheet grown by what pages (in pixels)
// lack, the buttons moved with their corner (the system sizes the room in
// the sheet's own font, which may be smaller than the pages').
void growSheetForPages(HWND sheet, SIZE pages);

}  // namespace korimbe::win32ui
