/*
 * Carries out the operations of drop-downs, report views, progress bars and up-downs by sending
 * messages to the system's controls. What a control cannot hold, the exact bytes of entries and
 * cells, lives in a record attached to its window by Kept and freed with it. Functions that insert
 * or delete entries or rows change the control first and then the record, so that an index means
 * the same in both. Changes made by sending messages directly would bypass the record.
 */
#include "ui/platform/win32/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <memory>

#include "ui/platform/win32/dialog_template.h"

namespace korimbe::win32ui {

namespace {

// What a control keeps beside its own state, freed when the control goes.
template <class T>
class Kept {
public:
    // Returns the control's record, making it on first use. The window property lets later calls
    // find it, and the subclass procedure sees the window go and frees it.
    static T& of(HWND control) {
        if (auto* kept = static_cast<T*>(GetPropW(control, name()))) return *kept;
        auto* kept = new T();
        SetPropW(control, name(), kept);
        SetWindowSubclass(control, &Kept::procedure, id(), reinterpret_cast<DWORD_PTR>(kept));
        return *kept;
    }
    // Null when nothing was kept yet; readers use this so that a query does not make a record.
    static T* find(HWND control) { return static_cast<T*>(GetPropW(control, name())); }

private:
    static const wchar_t* name() { return T::kName; }
    // The address, not the text, is the id; adding and removing the subclass must use the same
    // one.
    static UINT_PTR id() { return reinterpret_cast<UINT_PTR>(T::kName); }
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        // The last message a window gets. The subclass and the property go before the record is
        // deleted, and the message is still handed on to the control.
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(window, &Kept::procedure, id());
            RemovePropW(window, name());
            delete reinterpret_cast<T*>(data);
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

// The bytes of a drop-down's entries, in the entries' order.
struct ComboBytes {
    static constexpr const wchar_t* kName = L"KorimbeComboBytes";
    std::vector<std::string> raw;
};

// The bytes of a report view's cells, row by row.
struct ListBytes {
    static constexpr const wchar_t* kName = L"KorimbeListBytes";
    std::vector<std::vector<std::string>> rows;
};

struct ProgressStep {
    static constexpr const wchar_t* kName = L"KorimbeProgressStep";
    int step = 10;  // the control's own first step
};

std::wstring folded(std::wstring text) {
    // Lowers the letters in place by count, so the length stays the same.
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring comboText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    // One more than the length, as the control also writes a closing null; the resize below drops
    // it again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT n =
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(n == CB_ERR ? 0 : static_cast<std::size_t>(n));
    return text;
}

}  // namespace

namespace combo {

int count(HWND combo) {
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
}

int insertString(HWND combo, int index, const std::string& text, const std::string& raw) {
    const std::wstring wide = widen(text);
    const int at = static_cast<int>(SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                                 reinterpret_cast<LPARAM>(wide.c_str())));
    // Covers both failures, CB_ERR (-1) and CB_ERRSPACE (-2), before the record is touched.
    if (at < 0) return -1;
    std::vector<std::string>& kept = Kept<ComboBytes>::of(combo).raw;
    // The count already includes the new entry, so this pads the record to the entries that were
    // there before. With three entries and no bytes kept, an insertion at 1 pads to three and then
    // makes four.
    kept.resize(static_cast<std::size_t>(count(combo)) - 1);
    kept.insert(kept.begin() + at, raw);
    return at;
}

int addString(HWND combo, const std::string& text, const std::string& raw) {
    const std::wstring key = folded(widen(text));
    const int n = count(combo);
    int at = n;
    for (int i = 0; i < n; ++i) {
        // Strictly greater, so an equal entry stays ahead of the new one. Adding "banana" to
        // "apple", "Cherry" stops at "cherry" and inserts at 1.
        if (folded(comboText(combo, i)) > key) {
            at = i;
            break;
        }
    }
    return insertString(combo, at == n ? -1 : at, text, raw);
}

void deleteString(HWND combo, int index) {
    // An index the control refuses returns here, so the erase below sees only one that existed.
    if (SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0) == CB_ERR) return;
    if (ComboBytes* kept = Kept<ComboBytes>::find(combo); kept && index < static_cast<int>(kept->raw.size()))
        kept->raw.erase(kept->raw.begin() + index);
}

int curSel(HWND combo) {
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? -1 : static_cast<int>(at);
}

void setCurSel(HWND combo, int index) { SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int selectString(HWND combo, const std::string& prefix) {
    if (prefix.empty()) return -1;
    const std::wstring wide = widen(prefix);
    // Starting after -1 searches from the first entry.
    const LRESULT at =
        SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    return at == CB_ERR ? -1 : static_cast<int>(at);
}

std::string entryText(HWND combo, int index) {
    if (index < 0 || index >= count(combo)) return {};
    return narrow(comboText(combo, index));
}

std::string entryBytes(HWND combo, int index) {
    const ComboBytes* kept = Kept<ComboBytes>::find(combo);
    if (!kept || index < 0 || index >= static_cast<int>(kept->raw.size())) return {};
    return kept->raw[static_cast<std::size_t>(index)];
}

void fitEntries(HWND combo) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0));
    HDC dc = GetDC(combo);
    // A fresh device context has the system's default font, so the combo's own is selected for
    // measuring and the old one put back before release.
    HGDIOBJ old = SelectObject(dc, font);
    LONG widest = 0;
    for (int i = 0; i < count(combo); ++i) {
        const std::wstring text = comboText(combo, i);
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT measures without drawing, and DT_NOPREFIX counts an ampersand as a character
        // instead of an underline mark.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        widest = std::max(widest, r.right);
    }
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    // As the template's drop-downs are grown (fit_text.cpp).
    const LONG needed = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 4;
    RECT place{};
    GetWindowRect(combo, &place);
    // Grows only: with a widest text of 120, a scroll bar of 17 and edges of 2, needed is 120 + 17
    // + 4 + 4 = 145. A combo of 100 becomes 145, one of 200 stays.
    if (needed > place.right - place.left)
        SetWindowPos(combo, nullptr, 0, 0, needed, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace combo

namespace list {

void insertColumn(HWND list, int column, const std::string& text, int width) {
    std::wstring wide = widen(text);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = wide.data();
    c.cx = width;
    c.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

int clientWidth(HWND list) {
    RECT r{};
    GetClientRect(list, &r);
    return r.right - r.left;
}

int rowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

namespace {

// Changes the shown text only; callers look after the cell's bytes.
void putText(HWND list, int row, int column, const std::string& text) {
    std::wstring wide = widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Finds the place of a cell's bytes, or null. With make the record grows as needed: column 2 of a
// row that has none gets three cells, the first two empty. The pointer holds only until the record
// next changes.
std::string* cellBytes(HWND list, int row, int column, bool make) {
    ListBytes* kept = make ? &Kept<ListBytes>::of(list) : Kept<ListBytes>::find(list);
    if (!kept || row < 0 || column < 0 || row >= rowCount(list)) return nullptr;
    if (make && kept->rows.size() < static_cast<std::size_t>(rowCount(list)))
        kept->rows.resize(static_cast<std::size_t>(rowCount(list)));
    if (static_cast<std::size_t>(row) >= kept->rows.size()) return nullptr;
    std::vector<std::string>& cells = kept->rows[static_cast<std::size_t>(row)];
    if (make && cells.size() <= static_cast<std::size_t>(column))
        cells.resize(static_cast<std::size_t>(column) + 1);
    return static_cast<std::size_t>(column) < cells.size() ? &cells[static_cast<std::size_t>(column)]
                                                           : nullptr;
}

}  // namespace

int insertRow(HWND list, int row, const std::vector<std::string>& texts) {
    // A negative row becomes 0, and one past the end appends.
    const int at = std::clamp(row, 0, rowCount(list));
    std::wstring first = widen(texts.empty() ? std::string() : texts.front());
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = first.data();
    const int made =
        static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (made < 0) return -1;
    // Uses the index the control returned rather than the one asked for, since a sorting list may
    // place the row elsewhere.
    for (std::size_t c = 1; c < texts.size(); ++c) putText(list, made, static_cast<int>(c), texts[c]);
    // Shifts the bytes of later rows along with them. When the record ends before the new row
    // there is nothing to shift, and cellBytes extends it later if needed.
    if (ListBytes* kept = Kept<ListBytes>::find(list);
        kept && static_cast<std::size_t>(made) <= kept->rows.size())
        kept->rows.insert(kept->rows.begin() + made, std::vector<std::string>());
    return made;
}

void deleteRow(HWND list, int row) {
    if (!SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0)) return;
    if (ListBytes* kept = Kept<ListBytes>::find(list);
        kept && static_cast<std::size_t>(row) < kept->rows.size())
        kept->rows.erase(kept->rows.begin() + row);
}

std::string text(HWND list, int row, int column) {
    if (row < 0 || row >= rowCount(list) || column < 0) return {};
    // The control cuts a long text to the buffer without saying so, so an answer that fills it is
    // taken as cut. For 300 characters, 256 yields 255 and is retried; 512 yields 300 and is
    // accepted.
    for (std::size_t size = 256;; size *= 2) {
        std::wstring buffer(size, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(size);
        const auto n = static_cast<std::size_t>(
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (n + 1 < size) {
            buffer.resize(n);
            return narrow(buffer);
        }
    }
}

void setText(HWND list, int row, int column, const std::string& text) {
    if (row < 0 || row >= rowCount(list)) return;
    putText(list, row, column, text);
    // Looks without making: a cell with no kept bytes needs nothing cleared.
    if (std::string* kept = cellBytes(list, row, column, false)) kept->clear();
}

void setBytes(HWND list, int row, int column, const std::string& bytes) {
    if (std::string* kept = cellBytes(list, row, column, true)) *kept = bytes;
}

std::string bytes(HWND list, int row, int column) {
    const std::string* kept = cellBytes(list, row, column, false);
    return kept ? *kept : std::string();
}

bool isRowSelected(HWND list, int row) {
    return (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) !=
           0;
}

void updateRow(HWND list, int row) {
    SendMessageW(list, LVM_UPDATE, static_cast<WPARAM>(row), 0);
    // Paints at once instead of waiting for the message loop.
    UpdateWindow(list);
}

int rowAt(HWND list, POINT at) {
    // Anywhere on the row counts, not only on its first cell: a right click
    // on the page's name is a click on that row.
    LVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem < 0) return -1;
    RECT bounds{};
    // LVM_GETITEMRECT reads from left which rectangle is wanted, then overwrites it with the
    // result.
    bounds.left = LVIR_BOUNDS;
    if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(hit.iItem),
                      reinterpret_cast<LPARAM>(&bounds)))
        return -1;
    // The hit test alone does not decide: a point outside the row's rectangle gives -1.
    return PtInRect(&bounds, at) ? hit.iItem : -1;
}

}  // namespace list

namespace progress {

void setRangeTo(HWND bar, int low, int high) {
    // Read before the range changes, as the control may move its position to fit the new one.
    const int kept = pos(bar);
    SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    // A position of 80 becomes 50 in a range of 0 to 50. The inner max keeps the bounds in order
    // for clamp when high is below low.
    setPos(bar, std::clamp(kept, low, std::max(low, high)));
}

void setStep(HWND bar, int step) {
    Kept<ProgressStep>::of(bar).step = step;
    SendMessageW(bar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

int step(HWND bar) {
    const ProgressStep* kept = Kept<ProgressStep>::find(bar);
    // Before any setStep the default of the record type answers.
    return kept ? kept->step : ProgressStep{}.step;
}

// Counted here rather than by PBM_STEPIT, so that both backends wrap alike.
void stepIt(HWND bar) {
    PBRANGE range{};
    SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    int next = pos(bar) + step(bar);
    const int span = range.iHigh - range.iLow;
    // From 95 in 0 to 100 a step of 10 gives 105, which wraps to 5; from 5 a step of -10 gives -5,
    // which wraps to 95. Exactly 100 is still in range and stays. An empty range skips this, which
    // avoids dividing by zero.
    if (span > 0 && (next > range.iHigh || next < range.iLow))
        next = range.iLow + ((next - range.iLow) % span + span) % span;
    if (next != pos(bar)) setPos(bar, next);
}

void setPos(HWND bar, int pos) {
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    // Shows the new position at once, even while the caller keeps the thread busy.
    UpdateWindow(bar);
}

int pos(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); }

}  // namespace progress

namespace updown {

void setRange(HWND arrows, int low, int high) {
    // The 32-bit message keeps limits that do not fit in 16 bits.
    SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
}

void setPos(HWND arrows, int pos) { SendMessageW(arrows, UDM_SETPOS32, 0, static_cast<LPARAM>(pos)); }

int pos(HWND arrows) {
    // The number typed in the partner, whatever the range; else the last
    // position set. Asking the control for a number it can read would make
    // that the position it falls back to.
    if (auto buddy = reinterpret_cast<HWND>(SendMessageW(arrows, UDM_GETBUDDY, 0, 0))) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(buddy)) + 1, L'\0');
        text.resize(
            static_cast<std::size_t>(GetWindowTextW(buddy, text.data(), static_cast<int>(text.size()))));
        const std::size_t first = text.find_first_not_of(L" \t");
        const std::size_t last = text.find_last_not_of(L" \t");
        // Blank text has no number and falls through to the control's position.
        if (first != std::wstring::npos) {
            const std::wstring number = text.substr(first, last - first + 1);
            wchar_t* end = nullptr;
            // wcstol sets errno on overflow but does not clear it, so an older error would spoil
            // the check.
            errno = 0;
            const long n = std::wcstol(number.c_str(), &end, 10);
            // The whole text must be a number: " 42 " gives 42, while "42x", a lone "-" or a value
            // beyond int falls back to the control's position.
            if (errno == 0 && *end == L'\0' && n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
        }
    }
    return static_cast<int>(SendMessageW(arrows, UDM_GETPOS32, 0, 0));
}

}  // namespace updown

}  // namespace korimbe::win32ui
