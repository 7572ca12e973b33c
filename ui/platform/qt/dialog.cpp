/*
 * Builds dialogs from resource templates as fixed-size Qt windows and runs CDialog on top of them.
 * The DialogWindow constructor converts template units to pixels, makes each control with a
 * factory for its kind, widens those whose text lacks room and fits frames and window around them.
 * Button clicks, Enter, Escape and the close box reach the CDialog as command ids. CDialog's
 * methods look controls up by id in the window. initialise runs OnInitDialog once, and only then
 * are tab stops, layout and first focus settled.
 */
#include "ui/platform/qt/dialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "res/templates.h"
#include "ui/platform/choosers.h"
#include "ui/platform/qt/command.h"
#include "ui/platform/qt/text.h"
#include "ui/platform/qt/widgets.h"

namespace plat::qt {

// ---- DialogUnits

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sample holds 52 letters, so dividing by 26 gives twice the average width, and (n + 1) /
    // 2 halves it with rounding. Letters 364 pixels wide give 14, then 15 / 2 = 7.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    // The height one line takes when laid out, which may round above the font's height.
    const int line =
        fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextSingleLine, QStringLiteral("あAg")).height();
    m_baseY = std::max({1, fm.height(), line});
}

// Works in double, so the product cannot overflow an int; halves round away from zero. div must
// not be zero.
static int mulDiv(int value, int mul, int div) {
    return static_cast<int>(std::lround(static_cast<double>(value) * mul / div));
}

// Four horizontal units make one base width and eight vertical units one base height. With a base
// width of 7, 50 units are 87.5 pixels, rounded to 88.
int DialogUnits::x(int units) const { return mulDiv(units, m_baseX, 4); }
int DialogUnits::y(int units) const { return mulDiv(units, m_baseY, 8); }

// Position and size are rounded separately, so edges can differ by a pixel from a converted edge:
// with a base width of 7, x0 = 2 and cx = 2 end at 4 + 4 = 8, while x(4) is 7.
QRect DialogUnits::rect(int x0, int y0, int cx, int cy) const { return QRect(x(x0), y(y0), x(cx), y(cy)); }

namespace {
QString& forcedFace() {
    static QString face;
    return face;
}
}  // namespace

// Only fonts made afterwards use the new face; windows already built keep theirs. An empty family
// goes back to the template's face.
void setDialogFace(const QString& family) { forcedFace() = family; }

QFont dialogFont(const char* face, int pointSize) {
    const QString family = QString::fromUtf8(face);
    // Qt's substitution table is shared by the whole process, so each family needs registering
    // only once.
    static QStringList done;
    if (!done.contains(family)) {
        done << family;
        // Proportional Japanese gothic faces first, so the dialog keeps its
        // proportions and every glyph comes from one face.
        QFont::insertSubstitutions(family, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                            QStringLiteral("TakaoPGothic"), QStringLiteral("IPAGothic")});
    }
    QFont font(forcedFace().isEmpty() ? family : forcedFace());
    font.setPointSize(pointSize);
    return font;
}

// ---- CDialog

static QString withoutAccessMarks(const QString& text) {
    // A single & marks the access key and is dropped; a doubled one stands for a real &.
    // "A&&B(&C)" becomes "A&B(C)".
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// Whatever is typed or set becomes capitals at once; one character stays one
// character, so the cursor keeps its place.
static void keepUpperCase(QLineEdit* edit) {
    // setText below emits textChanged again; that inner call finds nothing left to change and
    // returns, which ends the recursion. The cursor is saved because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        QString upper = text;
        for (QChar& c : upper) c = c.toUpper();
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

// The units need the font named in the template, so m_template must be initialised before m_units.
// The order of the member declarations decides this, not the order of this list.
DialogWindow::DialogWindow(CDialog& owner, QWidget* parent)
    : WindowBackend(owner, parent),
      m_dialog(owner),
      m_template(&owner.dialogTemplate()),
      m_units(dialogFont(m_template->fontFace, m_template->pointSize)) {
    // CustomizeWindowHint switches off the default title bar buttons, so just the hints named here
    // apply. setMinimizeBox can add one later.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    build();
}

// ---- Building from the template: one factory per control kind

namespace {

// What a factory is given: the template entry, its place in pixels, the
// dialog, and the control made just before it (an up-down's partner).
struct Slot {
    const res::ControlTemplate& c;
    QRect rect;
    QWidget* dialog;
    QWidget* previous;
};

qsizetype trailingSpaces(const QString& text) {
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == QLatin1Char(' ')) ++n;
    return n;
}

void widenTo(QWidget* w, int width) {
    if (width > w->width()) w->resize(width, w->height());
}

// A button's text is drawn inside the style's contents rectangle; the
// button grows by what that rectangle lacks.
void fitButtonText(QAbstractButton* b, QStyle::SubElement contents) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (auto* check = qobject_cast<QCheckBox*>(b)) opt.iconSize = check->iconSize();
    const int room = b->style()->subElementRect(contents, &opt, b).width();
    // A trailing space shows nothing, so it may fall outside.
    const QString shown = withoutAccessMarks(b->text());
    const int needed =
        b->fontMetrics().horizontalAdvance(shown.left(shown.size() - trailingSpaces(shown))) + 1;
    // A button 60 pixels wide whose style leaves 50 for a text that needs 58 grows to 68.
    if (needed > room) widenTo(b, b->width() + needed - room);
}

QWidget* makePushButton(const Slot& s) {
    auto* b = new QPushButton(QString::fromUtf8(s.c.text), s.dialog);
    // In a QDialog, push buttons are auto-default at first and take over the default role when
    // focused. Turning that off leaves the role with the template's default button.
    b->setAutoDefault(false);
    b->setDefault(s.c.kind == res::Kind::DefPushButton);
    b->setGeometry(s.rect);
    return b;
}

QWidget* makeCheckBox(const Slot& s) {
    auto* b = new QCheckBox(QString::fromUtf8(s.c.text), s.dialog);
    b->setGeometry(s.rect);
    return b;
}

QWidget* makeRadioButton(const Slot& s) {
    auto* b = new QRadioButton(QString::fromUtf8(s.c.text), s.dialog);
    // Exclusivity comes from the QButtonGroup that buildControls assigns, not from having the
    // dialog as common parent.
    b->setAutoExclusive(false);
    b->setGeometry(s.rect);
    return b;
}

QWidget* makeEdit(const Slot& s) {
    auto* e = new QLineEdit(s.dialog);
    if (s.c.style & res::kReadOnly) {
        e->setReadOnly(true);
        // A box that cannot be typed into shows the window's colour, not the base.
        QPalette p = e->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
        e->setPalette(p);
    }
    if (s.c.style & res::kUpperCase) keepUpperCase(e);
    e->setGeometry(s.rect);
    return e;
}

QWidget* makeStatic(const Slot& s) {
    auto* l = new QLabel(withoutAccessMarks(QString::fromUtf8(s.c.text)), s.dialog);
    // QLabel would otherwise guess the format and could render a text that looks like HTML as
    // markup, also for texts set later.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment((s.c.kind == res::Kind::CenterStatic ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    l->setGeometry(s.rect);
    return l;
}

QWidget* makeGroupBox(const Slot& s) {
    auto* g = new GroupBox(withoutAccessMarks(QString::fromUtf8(s.c.text)), s.dialog);
    g->setGeometry(s.rect);
    return g;
}

QWidget* makeIcon(const Slot& s) {
    auto* l = new QLabel(s.dialog);
    // An icon entry keeps its icon number as digits in the text field; a text that is no number
    // loads icon 0.
    l->setPixmap(res::loadIcon(QString::fromUtf8(s.c.text).toInt()).pixmap(32, 32));
    l->setGeometry(QRect(s.rect.topLeft(), QSize(32, 32)));  // icons keep their own size
    return l;
}

QWidget* makeComboBox(const Slot& s) {
    auto* combo = new ComboBox(s.c.style & res::kSort, s.dialog);
    combo->setFont(s.dialog->font());
    for (const std::string& item : s.c.items) combo->insertString(-1, QString::fromStdString(item));
    // The template's height includes the dropped list.
    combo->setGeometry(s.rect.x(), s.rect.y(), s.rect.width(),
                       std::min(s.rect.height(), combo->sizeHint().height()));
    return combo;
}

QWidget* makeListView(const Slot& s) {
    auto* list = new ListView(s.c.style & res::kMultiSelect, s.dialog);
    list->setGeometry(s.rect);
    return list;
}

QWidget* makeProgress(const Slot& s) {
    auto* bar = new ProgressBar(s.dialog);
    bar->setGeometry(s.rect);
    return bar;
}

QWidget* makeUpDown(const Slot& s) {
    auto* u = new UpDown(s.c.style & res::kUdWrap, s.c.style & res::kUdArrowKeys, s.dialog);
    u->setGeometry(s.rect);
    // The partner is the control made just before, and only if that is a line edit. In the
    // template an up-down with this style must therefore directly follow its edit.
    if (auto* buddy = qobject_cast<QLineEdit*>(s.previous); buddy && (s.c.style & res::kUdAutoBuddy))
        u->setBuddy(buddy, s.c.style & res::kUdAlignRight);
    return u;
}

// Wider while a static's wrapped text needs more lines than the template's
// height holds, then taller by what the last line still lacks.
void fitStaticText(QLabel* l) {
    // Icon labels come through here too; they have no text and keep their size.
    if (l->text().isEmpty()) return;
    {
        const QFontMetrics fm(l->font());
        const int extraW = l->width() - l->contentsRect().width();
        const int extraH = l->height() - l->contentsRect().height();
        auto heightAt = [&](int w) {
            return fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, l->text()).height();
        };
        // The height without wrapping; a text with line breaks of its own counts all its lines.
        // Taking it into the comparison below stops a box lower than this from being widened in
        // vain, as only more height helps there.
        const int oneLine = heightAt(100000);
        const int single = fm.horizontalAdvance(l->text()) + 1;
        // Widens pixel by pixel until the wrapped text fits the height or the whole text fits
        // unwrapped. A text 100 pixels wide in a box 80 wide and one line high needs two lines at
        // first, and ends at a width of about 101.
        int w = l->contentsRect().width();
        while (w < single && heightAt(w) > std::max(oneLine, l->contentsRect().height())) ++w;
        widenTo(l, w + extraW);
        const int h = heightAt(w) + extraH;
        if (h > l->height()) l->resize(l->width(), h);
    }
}

// Gives a control the room its text needs, keeping its position.
void fitText(QWidget* w) {
    // Kinds without a branch here, such as edits, list views and progress bars, keep the size
    // their factory gave them.
    if (auto* b = qobject_cast<QRadioButton*>(w))
        fitButtonText(b, QStyle::SE_RadioButtonContents);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        fitButtonText(c, QStyle::SE_CheckBoxContents);
    else if (auto* p = qobject_cast<QPushButton*>(w))
        fitButtonText(p, QStyle::SE_PushButtonContents);
    else if (auto* l = qobject_cast<QLabel*>(w))
        fitStaticText(l);
    else if (auto* g = qobject_cast<GroupBox*>(w))
        widenTo(g, g->neededWidth());
    else if (auto* combo = qobject_cast<ComboBox*>(w))
        combo->fitEntries();
}

QWidget* make(const Slot& s) {
    // There is no default branch, so a new res::Kind needs a case here; without one it ends in the
    // qFatal below, which stops the program.
    switch (s.c.kind) {
        case res::Kind::PushButton:
        case res::Kind::DefPushButton:
            return makePushButton(s);
        case res::Kind::Edit:
            return makeEdit(s);
        case res::Kind::Static:
        case res::Kind::CenterStatic:
            return makeStatic(s);
        case res::Kind::GroupBox:
            return makeGroupBox(s);
        case res::Kind::Icon:
            return makeIcon(s);
        case res::Kind::ComboBox:
            return makeComboBox(s);
        case res::Kind::ListView:
            return makeListView(s);
        case res::Kind::Progress:
            return makeProgress(s);
        case res::Kind::RadioButton:
            return makeRadioButton(s);
        case res::Kind::CheckBox:
            return makeCheckBox(s);
        case res::Kind::UpDown:
            return makeUpDown(s);
    }
    qFatal("unknown control kind");
}

}  // namespace

void DialogWindow::build() {
    // Must come before the controls are made: they inherit this font, and their texts are measured
    // with it.
    setFont(dialogFont(m_template->fontFace, m_template->pointSize));
    setWindowTitle(QString::fromUtf8(m_template->caption));
    // A face whose kana are wide for its letters would cut the templates'
    // Japanese texts: wider units (up to a quarter more) keep the whole
    // picture in proportion; a control that still lacks room grows alone.
    const int letters = m_units.baseX();
    // Each failed pass is thrown away and repeated with a base one pixel wider. Starting from 12,
    // the limit is 12 + 3 = 15, so there are at most three rebuilds. The pass at the limit is kept
    // even if some control still had to grow.
    while (!buildControls() && m_units.baseX() < letters + std::max(1, letters / 4)) {
        // All containers below hold pointers into the discarded pass, so they are emptied
        // together. A new member filled by buildControls has to be reset here as well.
        for (const Placed& p : m_placed) delete p.widget;
        for (QButtonGroup* g : m_radioGroups) delete g;
        m_placed.clear();
        m_radioGroups.clear();
        m_items.clear();
        m_tabOrder.clear();
        // Only the horizontal base grows; rows keep their height.
        m_units = DialogUnits(m_units.baseX() + 1, m_units.baseY());
    }
    // Frames are drawn behind the controls they surround.
    for (const Placed& p : m_placed)
        if (qobject_cast<GroupBox*>(p.widget)) p.widget->lower();
    fitToControls();
}

bool DialogWindow::buildControls() {
    // Turns false as soon as one control had to become wider than placed. A control that only grew
    // taller does not cause a rebuild.
    bool fits = true;
    QWidget* previous = nullptr;
    QButtonGroup* radioGroup = nullptr;
    for (const res::ControlTemplate& c : m_template->controls) {
        QWidget* w = make({c, m_units.rect(c.x, c.y, c.cx, c.cy), this, previous});
        // Read back from the widget, because combo boxes and icons do not take the full template
        // rectangle. fitToControls later measures growth from this rectangle.
        const QRect placed = w->geometry();
        fitText(w);
        if (w->width() > placed.width()) fits = false;
        if (c.kind == res::Kind::RadioButton) {
            // A run of radio buttons shares one group. The kGroup style starts a new one, and so
            // does any other control in between: radio, radio, static, radio gives two groups.
            if (!radioGroup || (c.style & res::kGroup)) {
                radioGroup = new QButtonGroup(this);
                radioGroup->setExclusive(true);
                m_radioGroups.push_back(radioGroup);
            }
            radioGroup->addButton(static_cast<QAbstractButton*>(w), c.id);
            connect(static_cast<QAbstractButton*>(w), &QAbstractButton::toggled, this,
                    [this] { updateRadioTabStops(); });
        } else {
            radioGroup = nullptr;
        }
        // Controls without a positive id cannot be looked up and send no command. If an id occurs
        // twice, lookups find the later control.
        if (c.id > 0) {
            w->setObjectName(QString::number(c.id));
            m_items[c.id] = w;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                const int id = c.id;
                // clicked comes from the user or from click(), not from setChecked, so checkButton
                // changes a state without sending a command. The id is copied because c lasts only
                // for this pass of the loop.
                connect(b, &QAbstractButton::clicked, this, [this, id] { m_dialog.command(id); });
            }
        }
        m_placed.push_back({w, placed});
        w->installEventFilter(this);
        m_tabOrder.push_back(w);
        previous = w;
    }
    return fits;
}

// A caption 200 pixels wide in bold, at a font height of 15, needs 200 + 6 * 23 = 338 pixels.
int captionWidth(const QString& caption, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // The window's icon and up to three buttons share the title bar with it,
    // with the frame's own spacing: about six slots a line and a half wide.
    return fm.horizontalAdvance(caption) + 6 * (fm.height() + 8);
}

// Every control keeps its template position. One that grew for its text
// takes its frames and the dialog with it, keeping the margins the template
// gave them on the right and at the bottom.
void DialogWindow::fitToControls() {
    // Resizing a frame below sends a Resize event through eventFilter, which calls this method
    // again; the flag cuts that short.
    if (m_fitting) return;
    m_fitting = true;
    const QSize templ(m_units.x(m_template->cx), m_units.y(m_template->cy));
    // How far the right edge has moved by growth alone. With the built edge at 100, a centring
    // shift of 10 and the edge now at 115, the control grew by 5.
    auto grownRight = [this](const Placed& p) {
        return p.widget->geometry().right() - p.rect.right() - m_shift;
    };
    // Containment is tested on the rectangles recorded when building, so a control that has grown
    // past its frame still counts as inside. The frame takes the largest growth among its contents
    // and never shrinks.
    for (const Placed& frame : m_placed) {
        if (!qobject_cast<GroupBox*>(frame.widget)) continue;
        int grow = 0;
        for (const Placed& inner : m_placed)
            if (&inner != &frame && frame.rect.contains(inner.rect)) grow = std::max(grow, grownRight(inner));
        QRect r = frame.widget->geometry();
        r.setRight(std::max(r.right(), frame.rect.right() + m_shift + grow));
        frame.widget->setGeometry(r);
    }
    QSize size(std::max(templ.width(), captionWidth(windowTitle(), font())), templ.height());
    for (const Placed& p : m_placed) {
        // Any growth widens the window by the same amount, wherever the control sits: a template
        // 300 wide with one control grown by 12 becomes 312.
        const int grow = grownRight(p);
        if (grow > 0) size.setWidth(std::max(size.width(), templ.width() + grow));
    }
    if (m_template->centreContents) {
        int grown = 0;
        for (const Placed& p : m_placed) grown = std::max(grown, grownRight(p));
        // Centres the contents when the caption made the window wider than they need. A template
        // 200 wide in a window of 260 with nothing grown gives a shift of 30. Moving by the
        // difference to the old m_shift keeps repeated calls from adding up.
        const int shift = std::max(0, (size.width() - templ.width() - grown) / 2);
        for (const Placed& p : m_placed) p.widget->move(p.widget->x() + shift - m_shift, p.widget->y());
        m_shift = shift;
    }
    setFixedSize(size);
    m_fitting = false;
}

bool DialogWindow::moveInRadioGroup(QObject* watched, QKeyEvent* event) {
    auto* radio = qobject_cast<QRadioButton*>(watched);
    // Arrow keys on the keypad carry KeypadModifier, so that one is tolerated; any other modifier
    // leaves the key to normal handling.
    if (!radio || !radio->group() || (event->modifiers() & ~Qt::KeypadModifier)) return false;
    int step = 0;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step = 1;
            break;
        default:
            return false;
    }
    const QList<QAbstractButton*> buttons = radio->group()->buttons();
    const qsizetype n = buttons.size();
    const qsizetype at = buttons.indexOf(radio);
    for (qsizetype k = 1; k < n; ++k) {
        // Adding n before the last % keeps the index from going negative: with three buttons, Up
        // on the first gives (-1 + 3) % 3 = 2, the last. Disabled and hidden buttons are passed
        // over.
        QAbstractButton* next = buttons[((at + step * k) % n + n) % n];
        if (!next->isEnabled() || !next->isVisible()) continue;
        next->setFocus(Qt::TabFocusReason);
        // click() rather than setChecked(), so the dialog also gets the button's command.
        next->click();
        break;
    }
    // The key counts as used even when no other button could take it, so arrows do not lead out of
    // the group.
    return true;
}

// Leaves one Tab stop in each group: the checked button if it is enabled, else the first enabled
// one. The others can still take focus by mouse or through the arrow keys.
void DialogWindow::updateRadioTabStops() {
    for (QButtonGroup* group : m_radioGroups) {
        const QList<QAbstractButton*> buttons = group->buttons();
        QAbstractButton* stop = group->checkedButton();
        if (!stop || !stop->isEnabled())
            for (QAbstractButton* b : buttons)
                if (b->isEnabled()) {
                    stop = b;
                    break;
                }
        for (QAbstractButton* b : buttons) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && moveInRadioGroup(watched, static_cast<QKeyEvent*>(event)))
        return true;
    // A direct child that changes size after building, for whatever reason, has the frames and
    // window fitted again. The event still goes on to the control.
    if (event->type() == QEvent::Resize && watched->parent() == this) fitToControls();
    if (event->type() == QEvent::Paint) {
        for (const auto& [id, colour] : m_swatches) {
            QWidget* swatch = item(id);
            if (swatch != watched) continue;
            QPainter painter(swatch);
            const QRect r = swatch->rect();
            painter.fillRect(r, Qt::black);
            painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(colour.red, colour.green, colour.blue));
            // Stops the control's own painting, which would otherwise cover the colour.
            return true;
        }
    }
    return WindowBackend::eventFilter(watched, event);
}

void DialogWindow::focusFirstControl() {
    for (QWidget* w : m_tabOrder) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Without a default button in the template the answer is 1, the same id that accept() sends.
int DialogWindow::defaultCommandId() const {
    for (const res::ControlTemplate& c : m_template->controls)
        if (c.kind == res::Kind::DefPushButton) return c.id;
    return 1;
}

// A disabled button silences the key that would send its command.
static bool commandAllowed(const DialogWindow& d, int id) {
    // An id without a control counts as allowed, so a dialog without a button 2 still gets command
    // 2 from Escape.
    const QWidget* w = d.item(id);
    return !w || w->isEnabled();
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    // Inside a sheet, Escape goes to the parent, and so does Enter unless a push button has the
    // focus. That button is then clicked further down as in a free-standing dialog.
    if (m_inSheet) {
        const bool onButton = qobject_cast<QPushButton*>(focusWidget()) != nullptr;
        if (key == Qt::Key_Escape || ((key == Qt::Key_Return || key == Qt::Key_Enter) && !onButton)) {
            event->ignore();  // on to the sheet
            return;
        }
    }
    if (key == Qt::Key_Escape && plain) {
        if (commandAllowed(*this, 2)) m_dialog.command(2);
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        // A focused push button takes Enter ahead of the template's default button.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
            event->accept();
            return;
        }
        const int id = defaultCommandId();
        if (commandAllowed(*this, id)) m_dialog.command(id);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's own reject is not called, so the window does not close by itself; what happens is up
// to the dialog's handling of command 2.
void DialogWindow::reject() {
    // The close box.
    if (commandAllowed(*this, 2)) m_dialog.command(2);
}

void DialogWindow::accept() { m_dialog.command(1); }

QWidget* DialogWindow::item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// Qt::Widget turns the window into an embedded child of the frame. Qt hides a widget when it gets
// a new parent, so it has to be shown again afterwards.
void DialogWindow::placeInSheet(QWidget* frame) {
    m_inSheet = true;
    setParent(frame, Qt::Widget);
}

void DialogWindow::afterInitDialog(bool focus) {
    // Tab stops come first, because focusFirstControl takes the first enabled control that accepts
    // Tab and could otherwise land on an unchecked radio button. The fit is repeated since
    // OnInitDialog may have changed the caption.
    updateRadioTabStops();
    fitToControls();
    if (focus) focusFirstControl();
}

void DialogWindow::ending(int) { detail::DialogAccess::destroy(m_dialog); }

void DialogWindow::paintEvent(QPaintEvent* event) {
    detail::DialogAccess::paint(m_dialog);
    WindowBackend::paintEvent(event);
}

void DialogWindow::setSwatch(int id, Colour colour) {
    const auto it = m_swatches.find(id);
    // Setting the same colour again schedules no repaint. Without this test, a dialog that sets
    // its swatches while painting would keep repainting.
    if (it != m_swatches.end() && it->second == colour) return;
    m_swatches[id] = colour;
    if (QWidget* w = item(id)) w->update();
}

}  // namespace plat::qt

// ---- CDialog, as this backend runs it

namespace plat {

using qt::DialogWindow;

namespace {

// Dereferences without a test, so it may be used only while the dialog has its window. The lookup
// below copes with a missing one.
DialogWindow& win(const CDialog& d) { return *qt::window(d); }

QWidget* widget(const CDialog& d, int id) {
    const DialogWindow* w = qt::window(d);
    return w ? w->item(id) : nullptr;
}

// A missing control and kinds not listed give an empty string. Buttons return their text with the
// access marks still in it, while statics and frames lost theirs when built.
QString itemText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

}  // namespace

void setDialogFace(const std::string& family) { qt::setDialogFace(qt::text(family)); }

CDialog::CDialog(const res::DialogTemplate& dialogTemplate, Window* parent)
    : m_templateId(dialogTemplate.id), m_template(&dialogTemplate) {
    // The window reads the template through this object while it is being constructed, so
    // m_template has to be set by now. The template is kept by pointer and must outlive the
    // dialog. Controls exist from here on, but OnInitDialog waits for DoModal or Create.
    attach(new DialogWindow(*this, qt::parentWidget(parent)));
}

CDialog::~CDialog() = default;

void CDialog::initialise() {
    if (m_initialised) return;
    // Set before OnInitDialog runs, so a nested call cannot start it a second time.
    m_initialised = true;
    // False means that OnInitDialog has placed the focus itself, and it is left there.
    const bool focus = OnInitDialog();
    if (DialogWindow* w = qt::window(*this)) w->afterInitDialog(focus);
}

int CDialog::DoModal() {
    return runModal([this] { initialise(); });
}

void CDialog::Create() { initialise(); }

bool CDialog::hasItem(int id) const { return widget(*this, id) != nullptr; }

void CDialog::enableItem(int id, bool enable) {
    if (QWidget* w = widget(*this, id)) w->setEnabled(enable);
}

bool CDialog::isItemEnabled(int id) const {
    const QWidget* w = widget(*this, id);
    return w && w->isEnabled();
}

std::string CDialog::text(int id) const { return qt::utf8(itemText(widget(*this, id))); }

// Combo boxes and lists are not written here and stay as they are, though text() does read a combo
// box's current entry.
void CDialog::setText(int id, const std::string& utf8) {
    QWidget* w = widget(*this, id);
    const QString text = qt::text(utf8);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        // setText leaves the cursor at the end, which would show the tail of a long text; this
        // brings the start into view without selecting.
        e->home(false);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

int CDialog::isButtonChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(widget(*this, id));
    return b && b->isChecked() ? 1 : 0;
}

void CDialog::checkButton(int id, int state) {
    auto* b = qobject_cast<QAbstractButton*>(widget(*this, id));
    if (!b) return;
    QButtonGroup* group = b->group();
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the
    // change. Checking a button this way does not clear the others in its group; the caller
    // unchecks the old one.
    if (group) group->setExclusive(false);
    b->setChecked(state != 0);
    if (group) group->setExclusive(true);
}

void CDialog::focusItem(int id, bool selectAll) {
    QWidget* w = widget(*this, id);
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && selectAll) edit->selectAll();
}

void CDialog::clearItemFocus() {
    if (DialogWindow* w = qt::window(*this))
        if (QWidget* focused = w->focusWidget()) focused->clearFocus();
}

void CDialog::setSwatch(int id, Colour colour) {
    if (DialogWindow* w = qt::window(*this)) w->setSwatch(id, colour);
}

void CDialog::redraw() {
    if (DialogWindow* w = qt::window(*this)) w->update();
}

Command& CDialog::addCommand(std::string name, const std::string& text) {
    // Commands are held by pointer, so the returned reference stays valid when more are added.
    m_commands.push_back(std::make_unique<Command>(std::move(name), text));
    DialogWindow& w = win(*this);
    w.addAction(qt::action(*m_commands.back()));
    // A right click on the dialog now offers the added actions as its menu.
    w.setContextMenuPolicy(Qt::ActionsContextMenu);
    return *m_commands.back();
}

void CDialog::popUpMenu(const Menu& menu, int id, Point at) {
    // With a modal hook active no popup appears: the hook answers the prompt, and the chosen
    // command, if any, is triggered here. A real popup triggers the chosen action itself.
    if (ModalHook::active()) {
        MenuPrompt prompt(menu);
        ModalHook::answer(prompt);
        if (Command* chosen = prompt.chosen()) chosen->trigger();
        return;
    }
    DialogWindow& w = win(*this);
    QMenu popup(&w);
    // A null entry in the menu stands for a separator.
    for (Command* c : menu.items) {
        if (c)
            popup.addAction(qt::action(*c));
        else
            popup.addSeparator();
    }
    QWidget* place = widget(*this, id);
    if (!place) place = &w;
    // A list's places are those of its rows' area.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(place)) place = area->viewport();
    popup.exec(place->mapToGlobal(QPoint(at.x, at.y)));
}

// Changing window flags makes Qt hide a visible window, so this belongs before the dialog is
// shown.
void CDialog::setMinimizeBox(bool shown) { win(*this).setWindowFlag(Qt::WindowMinimizeButtonHint, shown); }

void CDialog::setIcon(int iconId) { win(*this).setWindowIcon(res::loadIcon(iconId)); }

// Acts like a user's click, including the command it sends. A missing control, one that is no
// button or a disabled one gives false.
bool CDialog::clickButton(int id) {
    auto* b = qobject_cast<QAbstractButton*>(widget(*this, id));
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

Font fontOf(const CDialog& dialog) {
    const QFont& f = win(dialog).font();
    // Weights from DemiBold upwards count as bold, and oblique counts as italic.
    return {qt::utf8(f.family()), f.pointSizeF(), f.weight() >= QFont::DemiBold,
            f.style() != QFont::StyleNormal};
}

}  // namespace plat
