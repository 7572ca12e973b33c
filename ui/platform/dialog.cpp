#include "ui/platform/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "cp932/qt/cp932_qt.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"

namespace plat {

// ---- DialogUnits

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, fm.height());
}

static int mulDiv(int value, int mul, int div) {
    return static_cast<int>(std::lround(static_cast<double>(value) * mul / div));
}

int DialogUnits::x(int units) const { return mulDiv(units, m_baseX, 4); }
int DialogUnits::y(int units) const { return mulDiv(units, m_baseY, 8); }

QRect DialogUnits::rect(int x0, int y0, int cx, int cy) const { return QRect(x(x0), y(y0), x(cx), y(cy)); }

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
    QFont font(family);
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

static QString refusal(const QString& text) {
    return QStringLiteral("次の文字はこのプログラムで扱えないため、使えません：%1")
        .arg(korimbe::unencodableCharacters(text));
}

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
    auto* combo = qobject_cast<ComboBox*>(find(id));
    if (!combo) qFatal("control %d is no combo box", id);
    if (m_save)
        member = combo->entryText(combo->curSel());
    else
        combo->selectString(member);
}

void DataExchange::comboText(int id, std::string& member) {
    if (m_failed) return;
    auto* combo = qobject_cast<ComboBox*>(find(id));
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

void DataExchange::comboIndex(int id, int& member) {
    if (m_failed) return;
    auto* combo = qobject_cast<ComboBox*>(find(id));
    if (!combo) qFatal("control %d is no combo box", id);
    if (m_save)
        member = combo->curSel();
    else
        combo->setCurSel(member);
}

void DataExchange::check(int id, int& member) {
    if (m_failed) return;
    find(id);
    if (m_save)
        member = m_dialog.isButtonChecked(id);
    else
        m_dialog.checkButton(id, member);
}

void DataExchange::radio(int firstId, int& member) {
    if (m_failed) return;
    auto* first = qobject_cast<QAbstractButton*>(find(firstId));
    QButtonGroup* group = first ? first->group() : nullptr;
    if (!group) qFatal("control %d starts no radio group", firstId);
    const QList<QAbstractButton*> buttons = group->buttons();
    if (m_save) {
        member = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) member = static_cast<int>(i);
        return;
    }
    group->setExclusive(false);
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == member);
    group->setExclusive(true);
}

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

static QString withoutAccessMarks(const char* utf8) {
    const QString text = QString::fromUtf8(utf8);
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

CDialog::CDialog(int templateId, QWidget* parent)
    : ModalDialog(parent),
      m_templateId(templateId),
      m_template(&templateFor(templateId)),
      m_units(dialogFont(m_template->fontFace, m_template->pointSize)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    build();
}

CDialog::~CDialog() = default;

QSize CDialog::templateSize() const { return QSize(m_units.x(m_template->cx), m_units.y(m_template->cy)); }

void CDialog::build() {
    setFont(dialogFont(m_template->fontFace, m_template->pointSize));
    setWindowTitle(QString::fromUtf8(m_template->caption));
    setFixedSize(templateSize());

    QWidget* previous = nullptr;
    bool previousWasRadio = false;
    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> frames;

    for (const res::ControlTemplate& c : m_template->controls) {
        QRect r = m_units.rect(c.x, c.y, c.cx, c.cy);
        QWidget* w = nullptr;
        const QString text = QString::fromUtf8(c.text);
        bool isRadio = false;
        switch (c.kind) {
            case res::Kind::PushButton:
            case res::Kind::DefPushButton: {
                auto* b = new QPushButton(text, this);
                b->setAutoDefault(false);
                b->setDefault(c.kind == res::Kind::DefPushButton);
                w = b;
                break;
            }
            case res::Kind::Edit: {
                auto* e = new QLineEdit(this);
                e->setReadOnly(c.style & res::kReadOnly);
                if (c.style & res::kUpperCase) keepUpperCase(e);
                w = e;
                break;
            }
            case res::Kind::Static:
            case res::Kind::CenterStatic: {
                auto* l = new QLabel(withoutAccessMarks(c.text), this);
                l->setTextFormat(Qt::PlainText);
                l->setWordWrap(true);
                l->setAlignment((c.kind == res::Kind::CenterStatic ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignTop);
                w = l;
                break;
            }
            case res::Kind::GroupBox: {
                auto* g = new QGroupBox(withoutAccessMarks(c.text), this);
                g->setAttribute(Qt::WA_TransparentForMouseEvents);
                g->setFocusPolicy(Qt::NoFocus);
                frames.push_back(g);
                w = g;
                break;
            }
            case res::Kind::Icon: {
                auto* l = new QLabel(this);
                const QIcon icon = res::loadIcon(text.toInt());
                l->setPixmap(icon.pixmap(32, 32));
                r.setSize(QSize(32, 32));  // icons keep their own size
                w = l;
                break;
            }
            case res::Kind::ComboBox: {
                auto* combo = new ComboBox(c.style & res::kSort, this);
                combo->setFont(font());
                for (const std::string& item : c.items) combo->insertString(-1, QString::fromStdString(item));
                // The template's height includes the dropped list.
                r.setHeight(std::min(r.height(), combo->sizeHint().height()));
                w = combo;
                break;
            }
            case res::Kind::ListView:
                w = new ListView(c.style & res::kMultiSelect, this);
                break;
            case res::Kind::Progress:
                w = new ProgressBar(this);
                break;
            case res::Kind::RadioButton: {
                auto* b = new QRadioButton(text, this);
                b->setAutoExclusive(false);
                if (!radioGroup || !previousWasRadio || (c.style & res::kGroup)) {
                    radioGroup = new QButtonGroup(this);
                    radioGroup->setExclusive(true);
                    m_radioGroups.push_back(radioGroup);
                }
                radioGroup->addButton(b, c.id);
                isRadio = true;
                w = b;
                break;
            }
            case res::Kind::CheckBox:
                w = new QCheckBox(text, this);
                break;
            case res::Kind::UpDown: {
                auto* u = new UpDown(c.style & res::kUdWrap, c.style & res::kUdArrowKeys, this);
                u->setGeometry(r);
                if (auto* buddy = qobject_cast<QLineEdit*>(previous); buddy && (c.style & res::kUdAutoBuddy))
                    u->setBuddy(buddy, c.style & res::kUdAlignRight);
                r = u->geometry();
                w = u;
                break;
            }
        }
        w->setGeometry(r);
        if (c.id > 0) {
            w->setObjectName(QString::number(c.id));
            m_items[c.id] = w;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && c.id > 0) {
            const int id = c.id;
            connect(b, &QAbstractButton::clicked, this, [this, id] { command(id); });
        }
        m_tabOrder.push_back(w);
        previous = w;
        previousWasRadio = isRadio;
    }
    // Frames are drawn behind the controls they surround.
    for (QWidget* f : frames) f->lower();
}

void CDialog::initialise() {
    if (m_initialised) return;
    m_initialised = true;
    if (OnInitDialog()) focusFirstControl();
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

void CDialog::checkRadioButton(int firstId, int lastId, int checkId) {
    bool inside = false;
    for (QWidget* w : m_tabOrder) {
        const int id = w->objectName().toInt();
        if (id == firstId) inside = true;
        if (inside) {
            if (qobject_cast<QRadioButton*>(w)) checkButton(id, id == checkId ? 1 : 0);
        }
        if (id == lastId && inside) break;
    }
}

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
