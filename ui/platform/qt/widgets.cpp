/*
 * Adapts Qt's stock controls to what the dialogs expect of combo boxes, group frames, report
 * lists, progress bars and spin arrows. The classes do not depend on each other. Combo entries and
 * list cells can carry raw bytes beside the shown text, kept in item data, so a name can be read
 * back without being converted from its text. User actions such as a file drop, the Delete key or
 * an arrow step leave as signals for the dialog to handle.
 */
#include "ui/platform/qt/widgets.h"

#include <qdrawutil.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/platform/qt/text.h"

namespace plat::qt {

namespace {
// One past Qt::UserRole, which QComboBox itself uses for the userData of its entries.
constexpr int kRawRole = Qt::UserRole + 1;
}

// ---- ComboBox

ComboBox::ComboBox(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // Styles that open the list as a menu ignore the visible rows and can
    // make it as tall as the screen; the plain list keeps to them.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(15);
}

int ComboBox::insertString(int index, const QString& text, const QByteArray& raw) {
    // Any index outside the entries appends, so the returned index can differ from the one passed
    // in.
    if (index < 0 || index > count()) index = count();
    // Inserting into an empty box would select the entry; a drop-down list
    // starts without a selection.
    const int selected = currentIndex();
    insertItem(index, text);
    // Entries without bytes get no data at all, and entryBytes() then yields an empty array.
    if (!raw.isEmpty()) setItemData(index, raw, kRawRole);
    if (selected < 0) setCurrentIndex(-1);
    fitEntries();
    return index;
}

// Measures the style's edit field, which leaves out the arrow and the border, and grows the box by
// just what is lacking: with room for 80 and a widest text of 97, 97 + 4 - 80 adds 21 pixels. The
// box does not shrink again when entries are deleted.
void ComboBox::fitEntries() {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const int room =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width();
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    constexpr int kTextMargin = 4;  // what the style leaves around the shown text
    if (widest + kTextMargin > room) resize(width() + widest + kTextMargin - room, height());
}

// ---- GroupBox

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    // Clicks pass through to the controls the frame surrounds. The attribute covers child widgets
    // too, so those controls must be siblings, not children, of the box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Half a text line down, the edge runs through the middle of the title.
int GroupBox::frameTop() const { return fontMetrics().height() / 2; }

QRect GroupBox::titleRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics fm = fontMetrics();
    // The title is indented by half a line height: with a line height of 16 and a text 40 wide,
    // this is x 8, width 41.
    return QRect(fm.height() / 2, 0, fm.horizontalAdvance(title()) + 1, fm.height());
}

// Leaves the same half line after the title as before it. For a line height of 16 and a text 40
// wide, 48 + 1 + 8 gives 57.
int GroupBox::neededWidth() const {
    const QRect r = titleRect();
    return r.isEmpty() ? 0 : r.right() + 1 + fontMetrics().height() / 2;
}

// Replaces QGroupBox's drawing altogether. The order counts: first the line, then the background
// that interrupts it, then the title on top.
void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An etched line, the way dialog frames are drawn, from half a line down.
    qDrawShadeRect(&painter, rect().adjusted(0, frameTop(), 0, 0), palette(), true, 1, 0);
    const QRect title = titleRect();
    if (title.isEmpty()) return;
    // The title interrupts the top edge, with a little space on either side.
    painter.fillRect(title.adjusted(-2, 0, 2, 0), palette().brush(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, this->title());
}

// Relies on the entries being in order already, which insertString() does not ensure. An equal
// entry goes after those present: adding "beta" to "alpha", "Beta", "delta" gives index 2.
int ComboBox::addString(const QString& text, const QByteArray& raw) {
    int index = count();
    if (m_sorted) {
        for (int i = 0; i < count(); ++i) {
            if (QString::compare(itemText(i), text, Qt::CaseInsensitive) > 0) {
                index = i;
                break;
            }
        }
    }
    return insertString(index, text, raw);
}

void ComboBox::deleteString(int index) {
    if (index < 0 || index >= count()) return;
    removeItem(index);
}

// An index outside the entries clears the selection.
void ComboBox::setCurSel(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

int ComboBox::selectString(const QString& prefix) {
    // Every text starts with an empty prefix, so without this test the first entry would be
    // selected.
    if (prefix.isEmpty()) return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

QString ComboBox::entryText(int index) const {
    return index >= 0 && index < count() ? itemText(index) : QString();
}

QByteArray ComboBox::entryBytes(int index) const {
    return index >= 0 && index < count() ? itemData(index, kRawRole).toByteArray() : QByteArray();
}

// ---- ListView

ListView::ListView(bool multiSelect, QWidget* parent) : QTreeWidget(parent) {
    // A QTreeWidget starts with one column, which would otherwise remain beside those
    // insertColumn() adds.
    setColumnCount(0);
    // The tree serves as a flat table, without branches to open; uniform heights spare Qt from
    // measuring each row.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    // Stretching would override the width given for the last column.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

// Collects the labels and widths, inserts the new ones and sets them all again: widths 100, 50
// with 70 inserted at 1 become 100, 70, 50. Texts of existing rows do not shift along, so columns
// belong before rows.
void ListView::insertColumn(int column, const QString& text, int width) {
    const int n = columnCount();
    if (column < 0 || column > n) column = n;
    QStringList labels;
    for (int i = 0; i < n; ++i) labels << headerItem()->text(i);
    QList<int> widths;
    for (int i = 0; i < n; ++i) widths << columnWidth(i);
    labels.insert(column, text);
    widths.insert(column, width);
    setColumnCount(n + 1);
    setHeaderLabels(labels);
    for (int i = 0; i <= n; ++i) setColumnWidth(i, widths[i]);
}

// A vertical scroll bar is not subtracted.
int ListView::clientWidth() const {
    // Computed from the frame, so it is right before the view is first shown.
    return width() - 2 * frameWidth();
}

// A tooltip that never reads its text as markup.
static QString plainToolTip(const QString& text) {
    // Qt guesses whether a tooltip is markup. A text that looks like it, such as "<b>a</b>.txt",
    // is escaped and wrapped so that it shows literally; white-space:pre keeps its spaces and
    // prevents wrapping.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

int ListView::insertRow(int row, const QStringList& texts) {
    // A negative row inserts at the top, unlike ComboBox::insertString(), where -1 appends.
    row = std::clamp(row, 0, rowCount());
    auto* item = new QTreeWidgetItem(texts);
    for (int c = 0; c < texts.size(); ++c) item->setToolTip(c, plainToolTip(texts[c]));
    insertTopLevelItem(row, item);
    return row;
}

void ListView::deleteRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // takeTopLevelItem() hands the item over to the caller, so it has to be deleted here.
    delete takeTopLevelItem(row);
}

QString ListView::text(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    return topLevelItem(row)->text(column);
}

void ListView::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount()) return;
    topLevelItem(row)->setText(column, text);
    topLevelItem(row)->setToolTip(column, plainToolTip(text));
    // Old bytes would no longer belong to the new text. Callers therefore set the text first and
    // the bytes after it.
    topLevelItem(row)->setData(column, Qt::UserRole, QVariant());
}

void ListView::setBytes(int row, int column, const QByteArray& bytes) {
    if (row >= 0 && row < rowCount()) topLevelItem(row)->setData(column, Qt::UserRole, bytes);
}

QByteArray ListView::bytes(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    return topLevelItem(row)->data(column, Qt::UserRole).toByteArray();
}

bool ListView::isRowSelected(int row) const {
    return row >= 0 && row < rowCount() && topLevelItem(row)->isSelected();
}

void ListView::updateRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Schedules a repaint of the row's rectangle; the painting itself happens later, from the
    // event loop.
    viewport()->update(visualItemRect(topLevelItem(row)));
}

// Keeps the order of the URLs and leaves out those that are not local files. The drag handlers
// take an empty result as a reason to refuse, while a mixed drop is accepted for its local files.
static QList<QByteArray> localFiles(const QMimeData* data) {
    QList<QByteArray> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << fileNameBytes(url);
    return paths;
}

void ListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the test of dragEnterEvent(), because the view's own handler would judge by the item
// model instead.
void ListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base handler is not called, so the tree inserts nothing itself; rows appear only if a
// receiver of the signal adds them.
void ListView::dropEvent(QDropEvent* event) {
    const QList<QByteArray> paths = localFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(paths);
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // Delete together with any modifier goes on to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deletePressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class runs first, so receivers of the signal see the state it leaves behind.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit listDoubleClicked();
}

// ---- ProgressBar

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    QProgressBar::setRange(0, 100);
    // A new QProgressBar holds -1, below its minimum; 0 gives stepIt() a position inside the
    // range.
    setValue(0);
}

void ProgressBar::setRangeTo(int low, int high) {
    // Read before the range changes, because QProgressBar resets a value that falls outside the
    // new range. At 80, a change to 0..50 leaves 50. low must not exceed high.
    const int keep = value();
    QProgressBar::setRange(low, high);
    setValue(std::clamp(keep, low, high));
    repaint();
}

void ProgressBar::stepIt() {
    int next = value() + m_step;
    const int span = maximum() - minimum();
    // Past an end, the excess carries over: in 0..100, 95 plus 10 gives 5, and 5 minus 10 gives
    // 95. Exactly 100 is kept, so a full bar does show. The span test avoids a division by zero
    // when both ends are equal.
    if (span > 0 && (next > maximum() || next < minimum())) {
        next = minimum() + ((next - minimum()) % span + span) % span;
    }
    const int before = value();
    setValue(std::clamp(next, minimum(), maximum()));
    // A step of 0 (a run of more than 100 rows) changes nothing to paint,
    // and painting the bar for each of many quick rows costs more than the rows.
    if (value() != before) repaint();
}

void ProgressBar::setPos(int pos) {
    // QProgressBar::setValue() ignores a value outside the range, so without the clamp the bar
    // would stay where it was.
    setValue(std::clamp(pos, minimum(), maximum()));
    repaint();
}

// ---- UpDown

UpDown::UpDown(bool wrap, bool arrowKeys, QWidget* parent)
    : QWidget(parent),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this)),
      m_wrap(wrap),
      m_arrowKeys(arrowKeys) {
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Holding a button keeps stepping, and without a focus policy the buttons leave the cursor in
    // the edit. The expanding policy lets the two share the whole height.
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    setFocusPolicy(Qt::NoFocus);
}

// The event filter follows the partner, and null detaches it. The edit's text stays as it is until
// setPos() or a step. With alignRight both widgets need the same parent, as the geometries are in
// parent coordinates.
void UpDown::setBuddy(QLineEdit* buddy, bool alignRight) {
    if (m_buddy) m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (!m_buddy) return;
    m_buddy->installEventFilter(this);
    if (alignRight) {
        // Take the edit's right end, so edit and arrows together fill the place the template gives the edit.
        const QRect r = m_buddy->geometry();
        // For an edit at x 10, 60 wide, and arrows 16 wide, the edit shrinks to 44 and the arrows
        // start at 69 - 16 + 1 = 54, right where it ends.
        const int w = width();
        m_buddy->setGeometry(r.x(), r.y(), std::max(1, r.width() - w), r.height());
        setGeometry(r.right() - w + 1, r.y(), w, r.height());
    }
}

// The bounds may come in either order. The partner's text is not rewritten, so it can hold a
// number outside the new range until the next setPos().
void UpDown::setRange(int low, int high) {
    m_low = low;
    m_high = high;
    m_pos = std::clamp(m_pos, std::min(low, high), std::max(low, high));
}

void UpDown::setPos(int pos) {
    m_pos = std::clamp(pos, std::min(m_low, m_high), std::max(m_low, m_high));
    if (m_buddy) m_buddy->setText(QString::number(m_pos));
}

// A typed number is returned unclamped: with a range of 0..100, "500" gives 500, so callers have
// to check it themselves.
int UpDown::pos() const {
    if (m_buddy) {
        bool ok = false;
        const int n = m_buddy->text().trimmed().toInt(&ok);
        if (ok) return n;
    }
    return m_pos;
}

// Starts from what the edit holds, typed numbers included. In 0..59, 59 + 1 gives 0 when wrapping
// and stays at 59 otherwise. stepped is emitted even if the number did not change.
void UpDown::stepBy(int delta) {
    const int low = std::min(m_low, m_high);
    const int high = std::max(m_low, m_high);
    int next = pos() + delta;
    if (next > high) next = m_wrap ? low : high;
    if (next < low) next = m_wrap ? high : low;
    setPos(next);
    emit stepped(m_pos);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && m_arrowKeys && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the key from also reaching the edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace plat::qt
