// controls.h on Win32: each view's operation on its system control.
#include <windows.h>
// After windows.h, which it takes for granted.
#include <commctrl.h>

#include "ui/platform/controls.h"
#include "ui/platform/dialog.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/controls.h"
#include "ui/platform/win32/desktop.h"

namespace plat {

namespace w = korimbe::win32ui;

namespace {
// Looks the window up anew on each call, so no handle is kept here that could go stale. The result
// can be null and the methods below test it: without a window setters do nothing and getters give
// 0, -1, false or an empty string.
HWND control(const ControlView& view) { return view.dialog().item<HWND__>(view.id()); }
// Holds the maps of handlers, keyed by control id. It can be null, so callers test it before use.
detail::DialogBackend* backendOf(const ControlView& view) {
    return static_cast<detail::DialogBackend*>(view.dialog().backend());
}
}  // namespace

int ComboBox::count() const { return control(*this) ? w::combo::count(control(*this)) : 0; }
int ComboBox::insertString(int index, const std::string& text, const std::string& raw) const {
    return control(*this) ? w::combo::insertString(control(*this), index, text, raw) : -1;
}
int ComboBox::addString(const std::string& text, const std::string& raw) const {
    HWND c = control(*this);
    if (!c) return -1;
    // Without the sort style a new entry goes to the end.
    if (!(GetWindowLongW(c, GWL_STYLE) & CBS_SORT)) return w::combo::insertString(c, -1, text, raw);
    // With CBS_SORT the control picks the place by its sort order, so no index is given.
    return w::combo::addString(c, text, raw);
}
void ComboBox::deleteString(int index) const {
    if (HWND c = control(*this)) w::combo::deleteString(c, index);
}
void ComboBox::fitEntries() const {
    if (HWND c = control(*this)) w::combo::fitEntries(c);
}
// -1 is also CB_ERR, which the system's combo box reports for no selection.
int ComboBox::curSel() const { return control(*this) ? w::combo::curSel(control(*this)) : -1; }
void ComboBox::setCurSel(int index) const {
    if (HWND c = control(*this)) w::combo::setCurSel(c, index);
}
int ComboBox::selectString(const std::string& prefix) const {
    return control(*this) ? w::combo::selectString(control(*this), prefix) : -1;
}
std::string ComboBox::entryText(int index) const {
    return control(*this) ? w::combo::entryText(control(*this), index) : std::string();
}
std::string ComboBox::entryBytes(int index) const {
    return control(*this) ? w::combo::entryBytes(control(*this), index) : std::string();
}
void ComboBox::onSelected(std::function<void(int index)> handler) const {
    // There is one handler per control id, and a second call replaces the first. Without the
    // window nothing is stored, so a handler can be set only once the control exists.
    if (detail::DialogBackend* b = backendOf(*this); b && control(*this))
        b->selected[id()] = std::move(handler);
}

void ListView::insertColumn(int column, const std::string& text, int width) const {
    if (HWND c = control(*this)) w::list::insertColumn(c, column, text, width);
}
int ListView::clientWidth() const { return control(*this) ? w::list::clientWidth(control(*this)) : 0; }
int ListView::rowCount() const { return control(*this) ? w::list::rowCount(control(*this)) : 0; }
int ListView::insertRow(int row, const std::vector<std::string>& texts) const {
    return control(*this) ? w::list::insertRow(control(*this), row, texts) : -1;
}
void ListView::deleteRow(int row) const {
    if (HWND c = control(*this)) w::list::deleteRow(c, row);
}
std::string ListView::text(int row, int column) const {
    return control(*this) ? w::list::text(control(*this), row, column) : std::string();
}
void ListView::setText(int row, int column, const std::string& text) const {
    if (HWND c = control(*this)) w::list::setText(c, row, column, text);
}
void ListView::setBytes(int row, int column, const std::string& bytes) const {
    if (HWND c = control(*this)) w::list::setBytes(c, row, column, bytes);
}
std::string ListView::bytes(int row, int column) const {
    return control(*this) ? w::list::bytes(control(*this), row, column) : std::string();
}
bool ListView::isRowSelected(int row) const {
    return control(*this) && w::list::isRowSelected(control(*this), row);
}
void ListView::setRowSelected(int row, bool selected) const {
    HWND c = control(*this);
    // LVM_SETITEMSTATE takes row -1 as every row, so a negative row must be stopped here or it
    // could change the whole list.
    if (!c || row < 0 || row >= w::list::rowCount(c)) return;
    LVITEMW state{};
    // The mask names just the selection bit, so the row's focus and other states stay as they are.
    state.stateMask = LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED : 0;
    SendMessageW(c, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}
void ListView::updateRow(int row) const {
    if (HWND c = control(*this)) w::list::updateRow(c, row);
}
int ListView::rowAt(Point at) const {
    HWND c = control(*this);
    if (!c) return -1;
    // The place is in the rows' area, below the header.
    RECT head{};
    // Without a header the rectangle stays zero and nothing is added below. With one 24 pixels
    // high, a place at y 10 becomes 34 in the list's own client area.
    if (auto columns = reinterpret_cast<HWND>(SendMessageW(c, LVM_GETHEADER, 0, 0)))
        GetWindowRect(columns, &head);
    return w::list::rowAt(c, {at.x, at.y + (head.bottom - head.top)});
}
void ListView::onFilesDropped(std::function<void(const std::vector<std::string>& paths)> handler) const {
    // File names are UTF-8 on Windows: the dropped paths are their bytes.
    if (HWND c = control(*this)) w::acceptDroppedFiles(c, std::move(handler));
}
void ListView::onDeletePressed(std::function<void()> handler) const {
    if (detail::DialogBackend* b = backendOf(*this); b && control(*this))
        b->deletePressed[id()] = std::move(handler);
}
void ListView::onDoubleClicked(std::function<void()> handler) const {
    if (detail::DialogBackend* b = backendOf(*this); b && control(*this))
        b->doubleClicked[id()] = std::move(handler);
}
void ListView::onContextMenu(std::function<void(Point at)> handler) const {
    if (detail::DialogBackend* b = backendOf(*this); b && control(*this))
        b->contextMenu[id()] = std::move(handler);
}
// Calls the stored handler directly, with a place worked out from the row. A row out of range,
// such as -1, gives the place under the last row, and an empty list the place just under the
// header. Nothing happens when no handler was set.
void ListView::openContextMenu(int row) const {
    detail::DialogBackend* b = backendOf(*this);
    HWND c = control(*this);
    if (!b || !c) return;
    const auto handler = b->contextMenu.find(id());
    if (handler == b->contextMenu.end()) return;
    // As the right button there would: the row's middle, or just below the
    // last row, in the rows' area below the header.
    RECT head{};
    if (auto columns = reinterpret_cast<HWND>(SendMessageW(c, LVM_GETHEADER, 0, 0)))
        GetWindowRect(columns, &head);
    const int rows = w::list::rowCount(c);
    POINT at{4, 2 + (head.bottom - head.top)};
    RECT r{};
    // LVM_GETITEMRECT reads from left which part of the row is wanted and then overwrites the
    // rectangle, so left is set before each query.
    r.left = LVIR_BOUNDS;
    if (row >= 0 && row < rows &&
        SendMessageW(c, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) {
        at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    } else if (rows > 0) {
        r.left = LVIR_BOUNDS;
        // x stays 4 here; y alone moves, to 2 pixels below the last row.
        if (SendMessageW(c, LVM_GETITEMRECT, static_cast<WPARAM>(rows - 1), reinterpret_cast<LPARAM>(&r)))
            at.y = r.bottom + 2;
    }
    // This is a copy because the handler may replace its own entry in the map or end the dialog,
    // and the function being run must outlive that.
    const std::function<void(Point)> call = handler->second;
    // The header's height comes off again, the reverse of rowAt(), so the handler can pass this
    // place on to it. With a 24 pixel header, a row from 24 to 44 has its middle at 34 and the
    // handler gets 10.
    call({at.x, at.y - (head.bottom - head.top)});
}

void ProgressBar::setRangeTo(int low, int high) const {
    if (HWND c = control(*this)) w::progress::setRangeTo(c, low, high);
}
void ProgressBar::setStep(int step) const {
    if (HWND c = control(*this)) w::progress::setStep(c, step);
}
int ProgressBar::step() const { return control(*this) ? w::progress::step(control(*this)) : 0; }
void ProgressBar::stepIt() const {
    if (HWND c = control(*this)) w::progress::stepIt(c);
}
void ProgressBar::setPos(int pos) const {
    if (HWND c = control(*this)) w::progress::setPos(c, pos);
}
// 0 can also be a real position, so it does not tell a caller that the control is missing.
int ProgressBar::pos() const { return control(*this) ? w::progress::pos(control(*this)) : 0; }

void UpDown::setRange(int low, int high) const {
    if (HWND c = control(*this)) w::updown::setRange(c, low, high);
}
// The system's up-down control holds a position to its range, so a wider range must be set before
// a position that needs it.
void UpDown::setPos(int pos) const {
    if (HWND c = control(*this)) w::updown::setPos(c, pos);
}
int UpDown::pos() const { return control(*this) ? w::updown::pos(control(*this)) : 0; }

}  // namespace plat
