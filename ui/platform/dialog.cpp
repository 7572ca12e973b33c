#include "ui/platform/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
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

#include "cp932/qt/cp932_qt.h"
#include "ui/platform/message_box.h"
#include "ui/platform/qt/command.h"
#include "ui/platform/qt/text.h"
#include "ui/platform/qt/widgets.h"

namespace plat {

// ---- DialogUnits

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    // The height one line takes when laid out, which may round above the font's height.
    const int line =
        fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextSingleLine, QStringLiteral("あAg")).height();
    m_baseY = std::max({1, fm.height(), line});
}

static int mulDiv(int value, int mul, int div) {
    return static_cast<int>(std::lround(static_cast<double>(value) * mul / div));
}

int DialogUnits::x(int units) const { return mulDiv(units, m_baseX, 4); }
int DialogUnits::y(int units) const { return mulDiv(units, m_baseY, 8); }

QRect DialogUnits::rect(int x0, int y0, int cx, int cy) const { return QRect(x(x0), y(y0), x(cx), y(cy)); }

namespace {
QString& forcedFace() {
    static QString face;
    return face;
}
}  // namespace

void setDialogFace(const QString& family) { forcedFace() = family; }

QFont dialogFont(const char* face, int pointSize) {
    const QString family = QString::fromUtf8(face);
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

// ---- DataExchange

QWidget* DataExchange::find(int id) {
    QWidget* w = m_dialog.item(id);
    if (!w) qFatal("dialog %d has no control %d", m_dialog.templateId(), id);
    return w;
}

void DataExchange::text(int id, QString& member) {
    if (m_failed) return;
    find(id);
    if (m_save)
        member = m_dialog.itemText(id);
    else
        m_dialog.setItemText(id, member);
}

QString refusal(const QString& text) {
    return QStringLiteral("次の文字はこのプログラムで扱えないため、使えません：%1")
        .arg(korimbe::unencodableCharacters(text));
}

void DataExchange::textUtf8(int id, std::string& member) {
    if (m_failed) return;
    find(id);
    if (m_save)
        member = m_dialog.text(id);
    else
        m_dialog.setText(id, member);
}

std::string refusal(const std::string& text) { return qt::utf8(refusal(qt::text(text))); }

void DataExchange::text(int id, std::string& member) {
    if (m_failed) return;
    find(id);
    if (!m_save) {
        m_dialog.setItemText(id, korimbe::fromCp932(member));
        return;
    }
    const QString t = m_dialog.itemText(id);
    // Decoding is not one to one (lone lead bytes, bytes outside the code
    // page, duplicate codes): text the user left as shown keeps its bytes.
    if (t == korimbe::fromCp932(member)) return;
    if (auto bytes = korimbe::toCp932(t))
        member = std::move(*bytes);
    else
        fail(id, refusal(t));
}

void DataExchange::comboText(int id, QString& member) {
    if (m_failed) return;
    auto* combo = qobject_cast<qt::ComboBox*>(find(id));
    if (!combo) qFatal("control %d is no combo box", id);
    if (m_save)
        member = combo->entryText(combo->curSel());
    else
        combo->selectString(member);
}

void DataExchange::comboText(int id, std::string& member) {
    if (m_failed) return;
    auto* combo = qobject_cast<qt::ComboBox*>(find(id));
    if (!combo) qFatal("control %d is no combo box", id);
    if (!m_save) {
        combo->selectString(korimbe::fromCp932(member));
        return;
    }
    const int sel = combo->curSel();
    const QByteArray raw = combo->entryBytes(sel);
    if (!raw.isEmpty()) {
        member.assign(raw.constData(), static_cast<std::size_t>(raw.size()));
        return;
    }
    const QString t = combo->entryText(sel);
    if (auto bytes = korimbe::toCp932(t))
        member = std::move(*bytes);
    else
        fail(id, refusal(t));
}

void DataExchange::check(int id, int& member) {
    if (m_failed) return;
    find(id);
    if (m_save)
        member = m_dialog.isButtonChecked(id);
    else
        m_dialog.checkButton(id, member);
}

void DataExchange::fail(int id, const std::string& message) { fail(id, qt::text(message)); }

void DataExchange::fail(int id, const QString& message) {
    if (m_failed) return;
    m_failed = true;
    messageBox(message);
    if (QWidget* w = m_dialog.item(id)) {
        w->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    }
}

// ---- CDialog

static QString withoutAccessMarks(const QString& text) {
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
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        QString upper = text;
        for (QChar& c : upper) c = c.toUpper();
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

static const res::DialogTemplate& templateFor(int id) {
    const res::DialogTemplate* t = res::findDialog(id);
    if (!t) qFatal("no dialog template %d", id);
    return *t;
}

CDialog::CDialog(int templateId, QWidget* parent) : CDialog(templateFor(templateId), parent) {}

CDialog::CDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent)
    : ModalDialog(parent),
      m_templateId(dialogTemplate.id),
      m_template(&dialogTemplate),
      m_units(dialogFont(m_template->fontFace, m_template->pointSize)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    build();
}

CDialog::~CDialog() = default;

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
    if (needed > room) widenTo(b, b->width() + needed - room);
}

QWidget* makePushButton(const Slot& s) {
    auto* b = new QPushButton(QString::fromUtf8(s.c.text), s.dialog);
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
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment((s.c.kind == res::Kind::CenterStatic ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    l->setGeometry(s.rect);
    return l;
}

QWidget* makeGroupBox(const Slot& s) {
    auto* g = new qt::GroupBox(withoutAccessMarks(QString::fromUtf8(s.c.text)), s.dialog);
    g->setGeometry(s.rect);
    return g;
}

QWidget* makeIcon(const Slot& s) {
    auto* l = new QLabel(s.dialog);
    l->setPixmap(res::loadIcon(QString::fromUtf8(s.c.text).toInt()).pixmap(32, 32));
    l->setGeometry(QRect(s.rect.topLeft(), QSize(32, 32)));  // icons keep their own size
    return l;
}

QWidget* makeComboBox(const Slot& s) {
    auto* combo = new qt::ComboBox(s.c.style & res::kSort, s.dialog);
    combo->setFont(s.dialog->font());
    for (const std::string& item : s.c.items) combo->insertString(-1, QString::fromStdString(item));
    // The template's height includes the dropped list.
    combo->setGeometry(s.rect.x(), s.rect.y(), s.rect.width(),
                       std::min(s.rect.height(), combo->sizeHint().height()));
    return combo;
}

QWidget* makeListView(const Slot& s) {
    auto* list = new qt::ListView(s.c.style & res::kMultiSelect, s.dialog);
    list->setGeometry(s.rect);
    return list;
}

QWidget* makeProgress(const Slot& s) {
    auto* bar = new qt::ProgressBar(s.dialog);
    bar->setGeometry(s.rect);
    return bar;
}

QWidget* makeUpDown(const Slot& s) {
    auto* u = new qt::UpDown(s.c.style & res::kUdWrap, s.c.style & res::kUdArrowKeys, s.dialog);
    u->setGeometry(s.rect);
    if (auto* buddy = qobject_cast<QLineEdit*>(s.previous); buddy && (s.c.style & res::kUdAutoBuddy))
        u->setBuddy(buddy, s.c.style & res::kUdAlignRight);
    return u;
}

// Wider while a static's wrapped text needs more lines than the template's
// height holds, then taller by what the last line still lacks.
void fitStaticText(QLabel* l) {
    if (l->text().isEmpty()) return;
    {
        const QFontMetrics fm(l->font());
        const int extraW = l->width() - l->contentsRect().width();
        const int extraH = l->height() - l->contentsRect().height();
        auto heightAt = [&](int w) {
            return fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, l->text()).height();
        };
        const int oneLine = heightAt(100000);
        const int single = fm.horizontalAdvance(l->text()) + 1;
        int w = l->contentsRect().width();
        while (w < single && heightAt(w) > std::max(oneLine, l->contentsRect().height())) ++w;
        widenTo(l, w + extraW);
        const int h = heightAt(w) + extraH;
        if (h > l->height()) l->resize(l->width(), h);
    }
}

// Gives a control the room its text needs, keeping its position.
void fitText(QWidget* w) {
    if (auto* b = qobject_cast<QRadioButton*>(w))
        fitButtonText(b, QStyle::SE_RadioButtonContents);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        fitButtonText(c, QStyle::SE_CheckBoxContents);
    else if (auto* p = qobject_cast<QPushButton*>(w))
        fitButtonText(p, QStyle::SE_PushButtonContents);
    else if (auto* l = qobject_cast<QLabel*>(w))
        fitStaticText(l);
    else if (auto* g = qobject_cast<qt::GroupBox*>(w))
        widenTo(g, g->neededWidth());
    else if (auto* combo = qobject_cast<qt::ComboBox*>(w))
        combo->fitEntries();
}

QWidget* make(const Slot& s) {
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

void CDialog::build() {
    setFont(dialogFont(m_template->fontFace, m_template->pointSize));
    setWindowTitle(QString::fromUtf8(m_template->caption));
    // A face whose kana are wide for its letters would cut the templates'
    // Japanese texts: wider units (up to a quarter more) keep the whole
    // picture in proportion; a control that still lacks room grows alone.
    const int letters = m_units.baseX();
    while (!buildControls() && m_units.baseX() < letters + std::max(1, letters / 4)) {
        for (const Placed& p : m_placed) delete p.widget;
        for (QButtonGroup* g : m_radioGroups) delete g;
        m_placed.clear();
        m_radioGroups.clear();
        m_items.clear();
        m_tabOrder.clear();
        m_units = DialogUnits(m_units.baseX() + 1, m_units.baseY());
    }
    // Frames are drawn behind the controls they surround.
    for (const Placed& p : m_placed)
        if (qobject_cast<qt::GroupBox*>(p.widget)) p.widget->lower();
    fitToControls();
}

bool CDialog::buildControls() {
    bool fits = true;
    QWidget* previous = nullptr;
    QButtonGroup* radioGroup = nullptr;
    for (const res::ControlTemplate& c : m_template->controls) {
        QWidget* w = make({c, m_units.rect(c.x, c.y, c.cx, c.cy), this, previous});
        const QRect placed = w->geometry();
        fitText(w);
        if (w->width() > placed.width()) fits = false;
        if (c.kind == res::Kind::RadioButton) {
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
        if (c.id > 0) {
            w->setObjectName(QString::number(c.id));
            m_items[c.id] = w;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                const int id = c.id;
                connect(b, &QAbstractButton::clicked, this, [this, id] { command(id); });
            }
        }
        m_placed.push_back({w, placed});
        w->installEventFilter(this);
        m_tabOrder.push_back(w);
        previous = w;
    }
    return fits;
}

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
void CDialog::fitToControls() {
    if (m_fitting) return;
    m_fitting = true;
    const QSize templ(m_units.x(m_template->cx), m_units.y(m_template->cy));
    auto grownRight = [this](const Placed& p) {
        return p.widget->geometry().right() - p.rect.right() - m_shift;
    };
    for (const Placed& frame : m_placed) {
        if (!qobject_cast<qt::GroupBox*>(frame.widget)) continue;
        int grow = 0;
        for (const Placed& inner : m_placed)
            if (&inner != &frame && frame.rect.contains(inner.rect)) grow = std::max(grow, grownRight(inner));
        QRect r = frame.widget->geometry();
        r.setRight(std::max(r.right(), frame.rect.right() + m_shift + grow));
        frame.widget->setGeometry(r);
    }
    QSize size(std::max(templ.width(), captionWidth(windowTitle(), font())), templ.height());
    for (const Placed& p : m_placed) {
        const int grow = grownRight(p);
        if (grow > 0) size.setWidth(std::max(size.width(), templ.width() + grow));
    }
    if (m_template->centreContents) {
        int grown = 0;
        for (const Placed& p : m_placed) grown = std::max(grown, grownRight(p));
        const int shift = std::max(0, (size.width() - templ.width() - grown) / 2);
        for (const Placed& p : m_placed) p.widget->move(p.widget->x() + shift - m_shift, p.widget->y());
        m_shift = shift;
    }
    setFixedSize(size);
    m_fitting = false;
}

bool CDialog::moveInRadioGroup(QObject* watched, QKeyEvent* event) {
    auto* radio = qobject_cast<QRadioButton*>(watched);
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
        QAbstractButton* next = buttons[((at + step * k) % n + n) % n];
        if (!next->isEnabled() || !next->isVisible()) continue;
        next->setFocus(Qt::TabFocusReason);
        next->click();
        break;
    }
    return true;
}

void CDialog::updateRadioTabStops() {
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

// The frame's corner, as move() takes it, and the size inside the frame.
WindowPlace CDialog::place() const { return {x(), y(), width(), height()}; }

void CDialog::setPlace(const WindowPlace& place) {
    QRect wanted(place.x, place.y, place.width, place.height);
    if (minimumSize() == maximumSize()) wanted.setSize(size());
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        const QSize frame = frameGeometry().size() - geometry().size();
        wanted.setSize(wanted.size() + frame);
        wanted.moveLeft(
            std::clamp(wanted.left(), room.left(), std::max(room.left(), room.right() - wanted.width())));
        wanted.moveTop(
            std::clamp(wanted.top(), room.top(), std::max(room.top(), room.bottom() - wanted.height())));
    }
    if (minimumSize() != maximumSize()) resize(QSize(place.width, place.height));
    move(wanted.topLeft());
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && moveInRadioGroup(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Resize && watched->parent() == this) fitToControls();
    if (event->type() == QEvent::Paint) {
        for (const auto& [id, colour] : m_swatches) {
            QWidget* swatch = item(id);
            if (swatch != watched) continue;
            QPainter painter(swatch);
            const QRect r = swatch->rect();
            painter.fillRect(r, Qt::black);
            painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(colour.red, colour.green, colour.blue));
            return true;
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

void CDialog::initialise() {
    if (m_initialised) return;
    m_initialised = true;
    const bool focus = OnInitDialog();
    updateRadioTabStops();
    fitToControls();
    if (focus) focusFirstControl();
}

void CDialog::focusFirstControl() {
    for (QWidget* w : m_tabOrder) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

int CDialog::DoModal() {
    return runModal([this] { initialise(); });
}

void CDialog::Create() { initialise(); }

void CDialog::CreateAsChild(QWidget* parent) {
    setParent(parent, Qt::Widget);
    initialise();
}

void CDialog::done(int result) {
    OnDestroy();
    recordEnd(result);
    QDialog::done(result);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(DataExchange&) {}

void CDialog::OnOK() {
    if (UpdateData(true)) EndDialog(1);
}

void CDialog::OnCancel() { EndDialog(2); }

QWidget* CDialog::item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QPushButton* CDialog::button(int id) const { return qobject_cast<QPushButton*>(item(id)); }

void CDialog::enableItem(int id, bool enable) {
    if (QWidget* w = item(id)) w->setEnabled(enable);
}

bool CDialog::isItemEnabled(int id) const {
    const QWidget* w = item(id);
    return w && w->isEnabled();
}

QString CDialog::itemText(int id) const {
    QWidget* w = item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

void CDialog::setItemText(int id, const QString& text) {
    QWidget* w = item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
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
    auto* b = qobject_cast<QAbstractButton*>(item(id));
    return b && b->isChecked() ? 1 : 0;
}

void CDialog::checkButton(int id, int state) {
    auto* b = qobject_cast<QAbstractButton*>(item(id));
    if (!b) return;
    QButtonGroup* group = b->group();
    if (group) group->setExclusive(false);
    b->setChecked(state != 0);
    if (group) group->setExclusive(true);
}

std::string CDialog::text(int id) const { return qt::utf8(itemText(id)); }

void CDialog::setText(int id, const std::string& text) { setItemText(id, qt::text(text)); }

void CDialog::focusItem(int id) {
    if (QWidget* w = item(id)) w->setFocus(Qt::OtherFocusReason);
}

void CDialog::clearItemFocus() {
    if (QWidget* focused = focusWidget()) focused->clearFocus();
}

void CDialog::setSwatch(int id, Colour colour) {
    const auto it = m_swatches.find(id);
    if (it != m_swatches.end() && it->second == colour) return;
    m_swatches[id] = colour;
    if (QWidget* w = item(id)) w->update();
}

void CDialog::redraw() { update(); }

void CDialog::paintEvent(QPaintEvent* event) {
    OnPaint();
    ModalDialog::paintEvent(event);
}

Command& CDialog::addCommand(std::string name, const std::string& text) {
    m_commands.push_back(std::make_unique<Command>(std::move(name), text));
    addAction(qt::action(*m_commands.back()));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    return *m_commands.back();
}

std::vector<Command*> CDialog::commands() const {
    std::vector<Command*> out;
    for (const auto& c : m_commands) out.push_back(c.get());
    return out;
}

void CDialog::popUpMenu(const Menu& menu, int id, Point at) {
    QMenu popup(this);
    for (Command* c : menu.items) {
        if (c)
            popup.addAction(qt::action(*c));
        else
            popup.addSeparator();
    }
    QWidget* place = item(id);
    if (!place) place = this;
    // A list's places are those of its rows' area.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(place)) place = area->viewport();
    popup.exec(place->mapToGlobal(QPoint(at.x, at.y)));
}

void CDialog::setMinimizeBox(bool shown) { setWindowFlag(Qt::WindowMinimizeButtonHint, shown); }

void CDialog::setIcon(int iconId) { setWindowIcon(res::loadIcon(iconId)); }

void CDialog::onCommand(int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); }

void CDialog::command(int id) {
    const auto it = m_handlers.find(id);
    if (it != m_handlers.end()) {
        const std::function<void()> handler = it->second;  // may rebind itself
        handler();
    } else if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}

bool CDialog::clickButton(int id) {
    auto* b = qobject_cast<QAbstractButton*>(item(id));
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

int CDialog::defaultCommandId() const {
    for (const res::ControlTemplate& c : m_template->controls)
        if (c.kind == res::Kind::DefPushButton) return c.id;
    return 1;
}

// A disabled button silences the key that would send its command.
static bool commandAllowed(const CDialog& d, int id) {
    const QWidget* w = d.item(id);
    return !w || w->isEnabled();
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (key == Qt::Key_Escape && plain) {
        if (commandAllowed(*this, 2)) command(2);
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
            event->accept();
            return;
        }
        const int id = defaultCommandId();
        if (commandAllowed(*this, id)) command(id);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialog::reject() {
    // The close box.
    if (commandAllowed(*this, 2)) command(2);
}

void CDialog::accept() { command(1); }

QString CDialog::promptDescription() const {
    return QStringLiteral("dialog %1 \"%2\"").arg(m_templateId).arg(windowTitle());
}

void CDialog::answerByDefault() { EndDialog(2); }

}  // namespace plat
