// The control views of controls.h over the Qt widgets of widgets.h.
#include "ui/platform/controls.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QObject>

#include "ui/platform/qt/dialog.h"
#include "ui/platform/qt/text.h"
#include "ui/platform/qt/widgets.h"

namespace plat {

namespace {

// Each method looks its widget up again by dialog and id instead of keeping a pointer. A null
// result means there is no such widget: setters then do nothing, and getters give 0, -1, false or
// an empty string.
template <class T>
T* widget(const ControlView& view) {
    return view.dialog().template item<T>(view.id());
}

// Copies by length and decodes nothing, so zero bytes and sequences that are not UTF-8 survive.
// Shown texts go through qt::text instead.
QByteArray raw(const std::string& bytes) { return QByteArray::fromStdString(bytes); }

}  // namespace

// ---- ComboBox

int ComboBox::count() const {
    const auto* c = widget<qt::ComboBox>(*this);
    return c ? c->count() : 0;
}

// An entry carries two values: the text, converted for display, and the bytes, passed on
// unconverted, which entryBytes reads back.
int ComboBox::insertString(int index, const std::string& text, const std::string& bytes) const {
    auto* c = widget<qt::ComboBox>(*this);
    return c ? c->insertString(index, qt::text(text), raw(bytes)) : -1;
}

int ComboBox::addString(const std::string& text, const std::string& bytes) const {
    auto* c = widget<qt::ComboBox>(*this);
    return c ? c->addString(qt::text(text), raw(bytes)) : -1;
}

void ComboBox::deleteString(int index) const {
    if (auto* c = widget<qt::ComboBox>(*this)) c->deleteString(index);
}

void ComboBox::fitEntries() const {
    if (auto* c = widget<qt::ComboBox>(*this)) c->fitEntries();
}

int ComboBox::curSel() const {
    const auto* c = widget<qt::ComboBox>(*this);
    return c ? c->curSel() : -1;
}

void ComboBox::setCurSel(int index) const {
    if (auto* c = widget<qt::ComboBox>(*this)) c->setCurSel(index);
}

int ComboBox::selectString(const std::string& prefix) const {
    auto* c = widget<qt::ComboBox>(*this);
    return c ? c->selectString(qt::text(prefix)) : -1;
}

std::string ComboBox::entryText(int index) const {
    const auto* c = widget<qt::ComboBox>(*this);
    return c ? qt::utf8(c->entryText(index)) : std::string();
}

std::string ComboBox::entryBytes(int index) const {
    const auto* c = widget<qt::ComboBox>(*this);
    return c ? c->entryBytes(index).toStdString() : std::string();
}

// QComboBox emits activated for a user's choice, even when the same entry is picked again, but not
// when code changes the current index. The combo box is the connection's context, so the handler
// goes with it.
void ComboBox::onSelected(std::function<void(int)> handler) const {
    if (auto* c = widget<qt::ComboBox>(*this))
        QObject::connect(c, &QComboBox::activated, c, [handler = std::move(handler)](int i) { handler(i); });
}

// ---- ListView

void ListView::insertColumn(int column, const std::string& text, int width) const {
    if (auto* l = widget<qt::ListView>(*this)) l->insertColumn(column, qt::text(text), width);
}

int ListView::clientWidth() const {
    const auto* l = widget<qt::ListView>(*this);
    return l ? l->clientWidth() : 0;
}

int ListView::rowCount() const {
    const auto* l = widget<qt::ListView>(*this);
    return l ? l->rowCount() : 0;
}

// The texts are converted in their order and handed over as one list of cells. The result is the
// widget's own, or -1 without a list.
int ListView::insertRow(int row, const std::vector<std::string>& texts) const {
    auto* l = widget<qt::ListView>(*this);
    if (!l) return -1;
    QStringList cells;
    for (const std::string& t : texts) cells << qt::text(t);
    return l->insertRow(row, cells);
}

void ListView::deleteRow(int row) const {
    if (auto* l = widget<qt::ListView>(*this)) l->deleteRow(row);
}

std::string ListView::text(int row, int column) const {
    const auto* l = widget<qt::ListView>(*this);
    return l ? qt::utf8(l->text(row, column)) : std::string();
}

void ListView::setText(int row, int column, const std::string& text) const {
    if (auto* l = widget<qt::ListView>(*this)) l->setText(row, column, qt::text(text));
}

void ListView::setBytes(int row, int column, const std::string& bytes) const {
    if (auto* l = widget<qt::ListView>(*this)) l->setBytes(row, column, raw(bytes));
}

std::string ListView::bytes(int row, int column) const {
    const auto* l = widget<qt::ListView>(*this);
    return l ? l->bytes(row, column).toStdString() : std::string();
}

bool ListView::isRowSelected(int row) const {
    const auto* l = widget<qt::ListView>(*this);
    return l && l->isRowSelected(row);
}

// A row outside 0 to rowCount() - 1 is ignored. No Clear flag is passed, so the other rows keep
// their state, and the Rows flag spreads the change from column 0 to the whole row.
void ListView::setRowSelected(int row, bool selected) const {
    auto* l = widget<qt::ListView>(*this);
    if (!l || row < 0 || row >= l->rowCount()) return;
    l->selectionModel()->select(
        l->model()->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void ListView::updateRow(int row) const {
    if (auto* l = widget<qt::ListView>(*this)) l->updateRow(row);
}

// The point is in the coordinates of the rows' area, the same that onContextMenu passes on. Empty
// space below the last row gives -1.
int ListView::rowAt(Point at) const {
    const auto* l = widget<qt::ListView>(*this);
    if (!l) return -1;
    QTreeWidgetItem* item = l->itemAt(QPoint(at.x, at.y));
    return item ? l->indexOfTopLevelItem(item) : -1;
}

// Paths arrive and leave as raw bytes, so a file name that is not valid UTF-8 reaches the handler
// unchanged. Each drop gives one call with all its paths.
void ListView::onFilesDropped(std::function<void(const std::vector<std::string>&)> handler) const {
    if (auto* l = widget<qt::ListView>(*this))
        QObject::connect(l, &qt::ListView::filesDropped, l,
                         [handler = std::move(handler)](const QList<QByteArray>& paths) {
                             std::vector<std::string> bytes;
                             for (const QByteArray& p : paths) bytes.push_back(p.toStdString());
                             handler(bytes);
                         });
}

void ListView::onDeletePressed(std::function<void()> handler) const {
    if (auto* l = widget<qt::ListView>(*this))
        QObject::connect(l, &qt::ListView::deletePressed, l, std::move(handler));
}

void ListView::onDoubleClicked(std::function<void()> handler) const {
    if (auto* l = widget<qt::ListView>(*this))
        QObject::connect(l, &qt::ListView::listDoubleClicked, l, std::move(handler));
}

// The handler gets a point rather than a row; it can pass that point to rowAt to learn which row,
// if any, was hit.
void ListView::onContextMenu(std::function<void(Point)> handler) const {
    auto* l = widget<qt::ListView>(*this);
    if (!l) return;
    // Under Qt's default policy a right click goes to contextMenuEvent and the signal connected
    // below is not emitted.
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt gives the place in the rows' area, which rowAt reads.
    QObject::connect(l, &QWidget::customContextMenuRequested, l,
                     [handler = std::move(handler)](const QPoint& p) {
                         handler({p.x(), p.y()});
                     });
}

// Raises the same signal as a right click, so the handler set by onContextMenu runs. An existing
// row gives its centre. Otherwise the point lies 2 pixels below the last row: with that row's
// bottom at 59, the handler gets (4, 61). An empty list gives (4, 2).
void ListView::openContextMenu(int row) const {
    auto* l = widget<qt::ListView>(*this);
    if (!l) return;
    QPoint at(4, 2);
    if (QTreeWidgetItem* item = l->topLevelItem(row))
        at = l->visualItemRect(item).center();
    else if (QTreeWidgetItem* last = l->topLevelItem(l->rowCount() - 1))
        at.setY(l->visualItemRect(last).bottom() + 2);
    emit l->customContextMenuRequested(at);
}

// ---- ProgressBar

void ProgressBar::setRangeTo(int low, int high) const {
    if (auto* b = widget<qt::ProgressBar>(*this)) b->setRangeTo(low, high);
}

void ProgressBar::setStep(int step) const {
    if (auto* b = widget<qt::ProgressBar>(*this)) b->setStep(step);
}

int ProgressBar::step() const {
    const auto* b = widget<qt::ProgressBar>(*this);
    return b ? b->step() : 0;
}

void ProgressBar::stepIt() const {
    if (auto* b = widget<qt::ProgressBar>(*this)) b->stepIt();
}

void ProgressBar::setPos(int pos) const {
    if (auto* b = widget<qt::ProgressBar>(*this)) b->setPos(pos);
}

int ProgressBar::pos() const {
    const auto* b = widget<qt::ProgressBar>(*this);
    return b ? b->pos() : 0;
}

// ---- UpDown

void UpDown::setRange(int low, int high) const {
    if (auto* u = widget<qt::UpDown>(*this)) u->setRange(low, high);
}

void UpDown::setPos(int pos) const {
    if (auto* u = widget<qt::UpDown>(*this)) u->setPos(pos);
}

// A missing up-down also gives 0, which cannot be told from a real position of 0.
int UpDown::pos() const {
    const auto* u = widget<qt::UpDown>(*this);
    return u ? u->pos() : 0;
}

}  // namespace plat
