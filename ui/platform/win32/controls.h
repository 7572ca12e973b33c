// The operations of the platform layer's control views (drop-down lists,
// report views, progress bars, up-downs) on the system's own controls, by
// window handle: what a Win32 ComboBox, ListView, ProgressBar and UpDown
// view does. Text is UTF-8; bytes given with an entry or a cell (the exact
// code page 932 of a setting's name, a file name's bytes) are kept as given
// beside it and freed with the control.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace korimbe::win32ui {

namespace combo {
int count(HWND combo);
// At index, or at the end for -1; no sorting. Returns the index, -1 on failure.
int insertString(HWND combo, int index, const std::string& text, const std::string& raw = {});
// Before the first entry that sorts after it, letter case ignored (as the
// Qt backend sorts, by code point after folding to small letters).
int addString(HWND combo, const std::string& text, const std::string& raw = {});
void deleteString(HWND combo, int index);
int curSel(HWND combo);
void setCurSel(HWND combo, int index);  // -1: none selected
// The first entry that begins with prefix, letter case ignored; -1 with the
// selection unchanged when none does or the prefix is empty.
int selectString(HWND combo, const std::string& prefix);
std::string entryText(HWND combo, int index);   // empty beyond the entries
std::string entryBytes(HWND combo, int index);  // empty when none were given
// Wider until the widest entry shows whole.
void fitEntries(HWND combo);
}  // namespace combo

namespace list {
void insertColumn(HWND list, int column, const std::string& text, int width);
int clientWidth(HWND list);
int rowCount(HWND list);
// Before row (clamped to the row count); returns the row index.
int insertRow(HWND list, int row, const std::vector<std::string>& texts);
void deleteRow(HWND list, int row);
std::string text(HWND list, int row, int column);  // empty for a cell that does not exist
// Setting a text forgets the cell's bytes.
void setText(HWND list, int row, int column, const std::string& text);
void setBytes(HWND list, int row, int column, const std::string& bytes);
std::string bytes(HWND list, int row, int column);
bool isRowSelected(HWND list, int row);
void updateRow(HWND list, int row);
int rowAt(HWND list, POINT at);  // client coordinates; -1 where there is no row
}  // namespace list

namespace progress {
void setRangeTo(HWND bar, int low, int high);  // the position is kept, clamped to the range
void setStep(HWND bar, int step);
int step(HWND bar);
void stepIt(HWND bar);  // past the top it starts again from the bottom
void setPos(HWND bar, int pos);
int pos(HWND bar);
}  // namespace progress

namespace updown {
void setRange(HWND arrows, int low, int high);
void setPos(HWND arrows, int pos);  // also writes the number into the partner edit
int pos(HWND arrows);
}  // namespace updown

}  // namespace korimbe::win32ui
