// Controls with the semantics the dialogs rely on. CDialog creates them from
// a template; find them with dialog.item<plat::ComboBox>(1010) and so on.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace plat::qt {

// Drop-down list of texts. Each entry may carry the exact bytes it came from
// (cp932 names read from a file), so reading it back never recodes them.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(bool sorted, QWidget* parent = nullptr);

    // At index, or at the end for -1; the sort style does not apply. Returns the index.
    int insertString(int index, const QString& text, const QByteArray& raw = {});
    // Where the sort style puts it (the first entry that sorts after it,
    // letter case ignored), or at the end without the sort style.
    int addString(const QString& text, const QByteArray& raw = {});
    void deleteString(int index);
    // Widens the box until its widest entry shows whole (entries grow it as they come).
    void fitEntries();

    int curSel() const { return currentIndex(); }
    void setCurSel(int index);  // -1: no entry selected
    // Selects the first entry that begins with prefix, letter case ignored;
    // returns its index, or -1 with the selection unchanged (also for an empty prefix).
    int selectString(const QString& prefix);

    QString entryText(int index) const;      // empty beyond the entries
    QByteArray entryBytes(int index) const;  // the raw bytes, empty when none were given
    bool isSorted() const { return m_sorted; }

private:
    bool m_sorted;
};

// A frame around controls that are its siblings, with an optional title. Its
// top edge runs half a text line below the box's top, the title sits on it.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);
    int frameTop() const;     // pixels below the box's top
    QRect titleRect() const;  // where the title is drawn; empty without one
    int neededWidth() const;  // the narrowest box that shows the whole title

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Report view: rows of texts in columns; several rows may be selected, the
// user may widen a column, and a cell's tooltip shows its whole text.
// Signals files dropped from a file manager and the Delete key.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(bool multiSelect, QWidget* parent = nullptr);

    void insertColumn(int column, const QString& text, int width);
    // Width of the area inside the frame, in pixels.
    int clientWidth() const;

    int rowCount() const { return topLevelItemCount(); }
    // Inserts before row (clamped to the row count); returns the row index.
    int insertRow(int row, const QStringList& texts);
    void deleteRow(int row);
    QString text(int row, int column) const;  // empty for a row or column that does not exist
    // Setting a text forgets the cell's bytes.
    void setText(int row, int column, const QString& text);
    // The exact bytes a cell's text stands for (a file name), empty when none were given.
    void setBytes(int row, int column, const QByteArray& bytes);
    QByteArray bytes(int row, int column) const;
    bool isRowSelected(int row) const;
    void updateRow(int row);  // redraws the row now

signals:
    // Files and folders, by their bytes, in the order of the drop.
    void filesDropped(const QList<QByteArray>& paths);
    void deletePressed();
    // A double-click anywhere in the list, on a row or below the last one.
    void listDoubleClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Progress bar with a step: range, step size, step, position. Every change is
// painted at once, so it moves while the caller keeps the event loop busy.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void setRangeTo(int low, int high);  // the position is kept (clamped to the range)
    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    void stepIt();  // advances by one step; past the top it starts again from the bottom
    void setPos(int pos);
    int pos() const { return value(); }

private:
    int m_step = 10;
};

// Up and down arrows that step a whole number in a partner edit box, within
// a range, wrapping at either end when asked; the Up and Down keys in the
// edit do the same. The edit keeps whatever else the user types.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(bool wrap, bool arrowKeys, QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy, bool alignRight);
    QLineEdit* buddy() const { return m_buddy; }
    void setRange(int low, int high);
    void setPos(int pos);  // also writes the number into the partner
    int pos() const;       // the partner's number when it holds one, else the last position
    void stepBy(int delta);

signals:
    void stepped(int pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
    bool m_wrap;
    bool m_arrowKeys;
    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
};

}  // namespace plat::qt
