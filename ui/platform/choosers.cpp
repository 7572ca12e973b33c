#include "ui/platform/choosers.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "ui/platform/dialog.h"
#include "ui/platform/message_box.h"

namespace plat {

// ---- ColorDialog

unsigned ColorDialog::rgb(int red, int green, int blue) {
    return static_cast<unsigned>(red & 0xFF) | static_cast<unsigned>(green & 0xFF) << 8 |
           static_cast<unsigned>(blue & 0xFF) << 16;
}

ColorDialog::ColorDialog(unsigned initial, QWidget* parent)
    : m_initial(initial), m_color(initial), m_parent(parent) {}

void ColorDialog::choose(const QColor& color) {
    m_color = rgb(color.red(), color.green(), color.blue());
    m_result = 1;
}

int ColorDialog::DoModal() {
    m_result = 2;
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    const QColor start(static_cast<int>(m_initial & 0xFF), static_cast<int>(m_initial >> 8 & 0xFF),
                       static_cast<int>(m_initial >> 16 & 0xFF));
    // The custom colours are Qt's own set, shared by every chooser of the run.
    QColorDialog dialog(start, m_parent ? m_parent : QApplication::activeWindow());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) choose(dialog.selectedColor());
    return m_result;
}

// ---- FontDialog

namespace {

const QString kRegular = QStringLiteral("標準");
const QString kBold = QStringLiteral("太字");
const QString kItalic = QStringLiteral("斜体");
const QString kBoldItalic = QStringLiteral("太字 斜体");

const QString kStyles[] = {kRegular, kBold, kItalic, kBoldItalic};

// The sizes a chooser lists; any other whole number may be typed.
constexpr int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

// ---- FontChooser

FontChooser::FontChooser(const QFont& start, int minPoints, int maxPoints, QWidget* parent)
    : QDialog(parent),
      m_families(new QListWidget(this)),
      m_styles(new QListWidget(this)),
      m_size(new QLineEdit(this)),
      m_minPoints(minPoints),
      m_maxPoints(maxPoints) {
    setWindowTitle(QStringLiteral("フォント"));
    m_families->setObjectName(QStringLiteral("family"));
    m_styles->setObjectName(QStringLiteral("style"));
    m_size->setObjectName(QStringLiteral("size"));
    auto* sizes = new QListWidget(this);
    sizes->setObjectName(QStringLiteral("sizes"));

    QStringList families;
    for (const QString& listed : QFontDatabase::families()) {
        const QString family = FontDialog::familyName(listed);
        // An alias (Monospace, Sans Serif) stands for another family on this
        // machine only: a browser elsewhere would not know it.
        if (QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) != 0) continue;
        if (!families.contains(family)) families << family;
    }
    m_families->addItems(families);
    for (const QString& style : kStyles) m_styles->addItem(style);
    for (int points : kListedSizes)
        if (points >= minPoints && (maxPoints <= 0 || points <= maxPoints))
            sizes->addItem(QString::number(points));

    // The face the start font resolves to: a requested face that is not
    // installed stands for its substitute.
    const QList<QListWidgetItem*> face =
        m_families->findItems(QFontInfo(start).family(), Qt::MatchFixedString);
    m_families->setCurrentRow(face.isEmpty() ? 0 : m_families->row(face.first()));
    m_styles->setCurrentRow(
        static_cast<int>(std::find(std::begin(kStyles), std::end(kStyles), FontDialog::styleName(start)) -
                         std::begin(kStyles)));
    m_size->setText(QString::number(start.pointSizeF()));
    connect(sizes, &QListWidget::currentTextChanged, m_size, &QLineEdit::setText);

    auto* sample = new QLabel(QStringLiteral("AaBbYyZz あいうえお アイウエオ 漢字"), this);
    sample->setTextFormat(Qt::PlainText);
    sample->setMinimumHeight(sample->sizeHint().height() * 3);
    sample->setAlignment(Qt::AlignCenter);
    auto refresh = [this, sample] { sample->setFont(selectedFont()); };
    connect(m_families, &QListWidget::currentRowChanged, this, refresh);
    connect(m_styles, &QListWidget::currentRowChanged, this, refresh);
    connect(m_size, &QLineEdit::textChanged, this, refresh);
    refresh();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    const QString headings[] = {QStringLiteral("フォント名"), QStringLiteral("スタイル"),
                                QStringLiteral("サイズ")};
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(headings[column], this);
        heading->setTextFormat(Qt::PlainText);
        grid->addWidget(heading, 0, column);
    }
    grid->addWidget(m_families, 1, 0, 2, 1);
    grid->addWidget(m_styles, 1, 1, 2, 1);
    grid->addWidget(m_size, 1, 2);
    grid->addWidget(sizes, 2, 2);
    grid->addWidget(sample, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

QFont FontChooser::selectedFont() const {
    QFont font(m_families->currentItem() ? m_families->currentItem()->text() : QString());
    bool whole = false;
    const int points = m_size->text().trimmed().toInt(&whole);
    if (whole && points > 0) font.setPointSize(points);
    const QString style = m_styles->currentItem() ? m_styles->currentItem()->text() : kRegular;
    font.setBold(style == kBold || style == kBoldItalic);
    font.setItalic(style == kItalic || style == kBoldItalic);
    return font;
}

void FontChooser::done(int result) {
    if (result == QDialog::Accepted) {
        // Digits only: "10.5" is no size here, not 105.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString typed = m_size->text().trimmed();
        bool ok = digits.match(typed).hasMatch();
        const int points = ok ? typed.toInt(&ok) : 0;
        if (!ok || points < m_minPoints || (m_maxPoints > 0 && points > m_maxPoints)) {
            messageBox(FontDialog::sizeMessage(m_minPoints, m_maxPoints));
            m_size->setFocus();
            m_size->selectAll();
            return;
        }
    }
    QDialog::done(result);
}

// ---- FontDialog

FontDialog::FontDialog(QFont* record, const QString& style, QWidget* parent)
    : m_record(record), m_start(*record), m_chosen(*record), m_parent(parent) {
    startWithStyle(style);
}

void FontDialog::startWithStyle(const QString& style) {
    if (style == kRegular || style == kBold || style == kItalic || style == kBoldItalic) {
        m_start.setBold(style == kBold || style == kBoldItalic);
        m_start.setItalic(style == kItalic || style == kBoldItalic);
        m_start.setStyleName(QString());
    }
}

namespace {
QFont qtFont(const Font& font) {
    QFont f(QString::fromStdString(font.family));
    if (font.points > 0) f.setPointSizeF(font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}
}  // namespace

Font fontOf(const CDialog& dialog) {
    const QFont& f = dialog.font();
    return {f.family().toStdString(), f.pointSizeF(), f.weight() >= QFont::DemiBold,
            f.style() != QFont::StyleNormal};
}

FontDialog::FontDialog(Font* record, const std::string& style, QWidget* parent)
    : m_record(&m_ownRecord),
      m_ownRecord(qtFont(*record)),
      m_fontRecord(record),
      m_start(m_ownRecord),
      m_chosen(m_ownRecord),
      m_parent(parent) {
    startWithStyle(QString::fromStdString(style));
}

void FontDialog::setSizeRange(int minPoints, int maxPoints) {
    m_minPoints = minPoints;
    m_maxPoints = maxPoints;
}

QString FontDialog::styleName(const QFont& font) {
    const bool bold = font.weight() >= QFont::DemiBold;
    const bool italic = font.style() != QFont::StyleNormal;
    if (bold && italic) return kBoldItalic;
    if (bold) return kBold;
    if (italic) return kItalic;
    return kRegular;
}

int FontDialog::GetSize() const {
    const double points = m_chosen.pointSizeF();
    return points > 0 ? static_cast<int>(std::lround(points * 10)) : 0;
}

bool FontDialog::sizeAllowed(const QFont& font) const {
    if (m_maxPoints <= 0) return true;
    const double points = font.pointSizeF();
    return points >= m_minPoints && points <= m_maxPoints;
}

QString FontDialog::sizeMessage(int minPoints, int maxPoints) {
    return QStringLiteral("サイズは %1 から %2 ポイントの間で指定してください").arg(minPoints).arg(maxPoints);
}

QString FontDialog::sizeMessage() const { return sizeMessage(m_minPoints, m_maxPoints); }

QString FontDialog::familyName(const QString& listed) {
    static const QRegularExpression foundry(QStringLiteral("^(.+) \\[[^\\]]+\\]$"));
    const QRegularExpressionMatch m = foundry.match(listed);
    return m.hasMatch() ? m.captured(1) : listed;
}

bool FontDialog::choose(const QFont& font) {
    if (!sizeAllowed(font)) {
        messageBox(sizeMessage());
        return false;
    }
    m_chosen = font;
    *m_record = font;
    if (m_fontRecord)
        *m_fontRecord = {font.family().toStdString(), font.pointSizeF(), font.weight() >= QFont::DemiBold,
                         font.style() != QFont::StyleNormal};
    m_result = 1;
    return true;
}

int FontDialog::DoModal() {
    m_result = 2;
    FontChooser chooser(m_start, m_minPoints, m_maxPoints,
                        m_parent ? m_parent : QApplication::activeWindow());
    m_chooser = &chooser;
    if (ModalHook::active()) {
        chooser.show();
        ModalHook::answer(*this);
        if (m_result != 1 && chooser.result() == QDialog::Accepted) choose(chooser.selectedFont());
        chooser.hide();
    } else if (chooser.exec() == QDialog::Accepted) {
        choose(chooser.selectedFont());
    }
    m_chooser = nullptr;
    return m_result;
}

}  // namespace plat
