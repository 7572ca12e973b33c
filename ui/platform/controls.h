// Views of a dialog's controls by their kind, found by id:
//
//   plat::ComboBox names = comboBox(1010);
//   names.insertString(-1, "設定", cp932Bytes);
//   plat::ListView list = listView(1005);
//   list.onFilesDropped([this](const std::vector<std::string>& paths) { ... });
//
// A view is a small value over its dialog and id, valid while the dialog
// lives; its control keeps all state. A view of an id that is no control of
// its kind does nothing and reads as empty. Text is UTF-8; bytes (the exact
// cp932 of a setting's name, a file name's bytes) are kept as given, so
// reading them back never recodes them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

class CDialog;

// A place inside a control, in its own pixels (a list's from its rows' area).
struct Point {
    int x = 0, y = 0;
};

class ControlView {
public:
    ControlView(const CDialog& dialog, int id) : m_dialog(&dialog), m_id(id) {}
    int id() const { return m_id; }
    const CDialog& dialog() const { return *m_dialog; }

private:
    const CDialog* m_dialog;
    int m_id;
};

// Drop-down list of texts. Each entry may carry the exact bytes it came from.
class ComboBox : public ControlView {
public:
    using ControlView::ControlView;
    int count() const;
    // At index, or at the end for -1; the sort style does not apply. Returns the index.
    int insertString(int index, const std::string& text, const std::string& raw = {}) const;
    // Where the sort style puts it (the first entry that sorts after it,
    // letter case ignored), or at the end without the sort style.
    int addString(const std::string& text, const std::string& raw = {}) const;
    void deleteString(int index) const;
    // Widens the box until its widest entry shows whole.
    void fitEntries() const;
    int curSel() const;
    void setCurSel(int index) const;  // -1: no entry selected
    // Selects the first entry that begins with prefix, letter case ignored;
    // returns its index, or -1 with the selection unchanged (also for an empty prefix).
    int selectString(const std::string& prefix) const;
    std::string entryText(int index) const;   // empty beyond the entries
    std::string entryBytes(int index) const;  // empty when none were given
    // The user's choice of an entry (never a selection the program makes).
    void onSelected(std::function<void(int index)> handler) const;
};

// Report view: rows of texts in columns; several rows may be selected.
class ListView : public ControlView {
public:
    using ControlView::ControlView;
    void insertColumn(int column, const std::string& text, int width) const;
    int clientWidth() const;  // the area inside the frame, in pixels
    int rowCount() const;
    // Inserts before row (clamped to the row count); returns the row index.
    int insertRow(int row, const std::vector<std::string>& texts) const;
    void deleteRow(int row) const;
    std::string text(int row, int column) const;  // empty for a cell that does not exist
    // Setting a text forgets the cell's bytes.
    void setText(int row, int column, const std::string& text) const;
    void setBytes(int row, int column, const std::string& bytes) const;
    std::string bytes(int row, int column) const;  // empty when none were given
    bool isRowSelected(int row) const;
    // Adds the row to the selection or takes it out, as a click with Ctrl does.
    void setRowSelected(int row, bool selected) const;
    void updateRow(int row) const;  // redraws the row now
    int rowAt(Point at) const;      // -1 where there is no row

    // Files and folders dropped from a file manager, by their bytes, in the order of the drop.
    void onFilesDropped(std::function<void(const std::vector<std::string>& paths)> handler) const;
    void onDeletePressed(std::function<void()> handler) const;
    // A double-click anywhere in the list, on a row or below the last one.
    void onDoubleClicked(std::function<void()> handler) const;
    // The context menu asked for at a place of the list (the right button, the menu key).
    void onContextMenu(std::function<void(Point at)> handler) const;
    // Asks for the context menu as the right button does on the row (-1:
    // below the last row); for tests.
    void openContextMenu(int row) const;
};

// Progress bar with a step: range, step size, step, position. Every change is
// painted at once, so it moves while the caller keeps the event loop busy.
class ProgressBar : public ControlView {
public:
    using ControlView::ControlView;
    void setRangeTo(int low, int high) const;  // the position is kept (clamped to the range)
    void setStep(int step) const;
    int step() const;
    void stepIt() const;  // advances by one step; past the top it starts again from the bottom
    void setPos(int pos) const;
    int pos() const;
};

// Up and down arrows that step a whole number in their partner edit box.
class UpDown : public ControlView {
public:
    using ControlView::ControlView;
    void setRange(int low, int high) const;
    void setPos(int pos) const;  // also writes the number into the partner
    int pos() const;
};

}  // namespace plat
