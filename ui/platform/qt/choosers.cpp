/*
 * Runs the colour and font choosers, and converts fonts between Qt and the platform's own Font.
 * Each DoModal starts from result 2 and, with ModalHook active, takes its answer from the hook
 * instead of a modal loop. The font chooser is a dialog built here: its lists and size field are
 * the only record of the choice, selectedFont() reads them, and done() checks the size before an
 * OK may close it.
 */
#include "ui/platform/qt/choosers.h"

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

#include "ui/platform/message_box.h"
#include "ui/platform/qt/text.h"
#include "ui/platform/qt/window.h"

namespace plat {

// ---- ColorDialog

int ColorDialog::DoModal() {
    // Reset on each run, so a cancel after an earlier choice does not return the old result.
    m_result = 2;
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    // Red is in the lowest byte: 0xFF8000 gives red 0x00, green 0x80 and blue 0xFF. The shift
    // binds tighter than the mask.
    const QColor start(static_cast<int>(m_initial & 0xFF), static_cast<int>(m_initial >> 8 & 0xFF),
                       static_cast<int>(m_initial >> 16 & 0xFF));
    // The custom colours are Qt's own set, shared by every chooser of the run.
    QColorDialog dialog(start, m_parent ? qt::parentWidget(m_parent) : QApplication::activeWindow());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) {
        const QColor chosen = dialog.selectedColor();
        choose({chosen.red(), chosen.green(), chosen.blue()});
    }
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

namespace detail {

FontChooserBackend::FontChooserBackend(const QFont& start, int minPoints, int maxPoints, QWidget* parent)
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
        const QString family = qt::text(FontDialog::familyName(qt::utf8(listed)));
        // An alias (Monospace, Sans Serif) stands for another family on this
        // machine only: a browser elsewhere would not know it.
        if (QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) != 0) continue;
        // Two listed names may come out of familyName the same; the family is added once.
        if (!families.contains(family)) families << family;
    }
    m_families->addItems(families);
    for (const QString& style : kStyles) m_styles->addItem(style);
    // A maxPoints of 0 or less means no upper limit. With 10 to 20 the list holds 10, 11, 12, 14,
    // 16, 18 and 20.
    for (int points : kListedSizes)
        if (points >= minPoints && (maxPoints <= 0 || points <= maxPoints))
            sizes->addItem(QString::number(points));

    // The face the start font resolves to: a requested face that is not
    // installed stands for its substitute.
    const QList<QListWidgetItem*> face =
        m_families->findItems(QFontInfo(start).family(), Qt::MatchFixedString);
    m_families->setCurrentRow(face.isEmpty() ? 0 : m_families->row(face.first()));
    // The style is found by its text, so styleName must spell it as kStyles does. An unknown one
    // gives a row past the end, which selects nothing, and selectedFont() then falls back to the
    // regular style.
    m_styles->setCurrentRow(static_cast<int>(
        std::find(std::begin(kStyles), std::end(kStyles), qt::styleName(start)) - std::begin(kStyles)));
    m_size->setText(QString::number(start.pointSizeF()));
    // A listed size is only copied into the field, which alone holds the size; the field's
    // textChanged then updates the sample.
    connect(sizes, &QListWidget::currentTextChanged, m_size, &QLineEdit::setText);

    auto* sample = new QLabel(QStringLiteral("AaBbYyZz あいうえお アイウエオ 漢字"), this);
    sample->setTextFormat(Qt::PlainText);
    sample->setMinimumHeight(sample->sizeHint().height() * 3);
    sample->setAlignment(Qt::AlignCenter);
    auto refresh = [this, sample] { sample->setFont(selectedFont()); };
    connect(m_families, &QListWidget::currentRowChanged, this, refresh);
    connect(m_styles, &QListWidget::currentRowChanged, this, refresh);
    connect(m_size, &QLineEdit::textChanged, this, refresh);
    // The starting rows and size were set before the signals were connected, so the sample needs
    // this first call.
    refresh();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    // Both buttons end in done(), accept by way of the size check there.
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

// Runs on every change, so it must cope with a half-typed size: an empty field, "0" or "10.5"
// leaves the font at its default size. The strict check waits until done().
QFont FontChooserBackend::selectedFont() const {
    QFont font(m_families->currentItem() ? m_families->currentItem()->text() : QString());
    bool whole = false;
    const int points = m_size->text().trimmed().toInt(&whole);
    if (whole && points > 0) font.setPointSize(points);
    const QString style = m_styles->currentItem() ? m_styles->currentItem()->text() : kRegular;
    font.setBold(style == kBold || style == kBoldItalic);
    font.setItalic(style == kItalic || style == kBoldItalic);
    return font;
}

// Returning without calling QDialog::done keeps the dialog open with the size selected for
// retyping. Cancelling skips the check, so a bad size never prevents leaving.
void FontChooserBackend::done(int result) {
    if (result == QDialog::Accepted) {
        // Digits only: "10.5" is no size here, not 105.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString typed = m_size->text().trimmed();
        bool ok = digits.match(typed).hasMatch();
        // toInt can still fail on digits alone when the number is too large for an int; ok then
        // turns false and the size is refused.
        const int points = ok ? typed.toInt(&ok) : 0;
        if (!ok || points < m_minPoints || (m_maxPoints > 0 && points > m_maxPoints)) {
            // With the hook active this message is a prompt of its own and takes the next queued
            // answer.
            messageBox(FontDialog::sizeMessage(m_minPoints, m_maxPoints));
            m_size->setFocus();
            m_size->selectAll();
            return;
        }
    }
    QDialog::done(result);
}

}  // namespace detail

// ---- Fonts between Qt and the platform layer

namespace qt {

// Font has only two flags for the face: DemiBold and heavier count as bold, and oblique counts as
// italic. Qt reports -1 points for a font sized in pixels, which qtFont() treats as no size.
Font font(const QFont& f) {
    return {utf8(f.family()), f.pointSizeF(), f.weight() >= QFont::DemiBold, f.style() != QFont::StyleNormal};
}

QFont qtFont(const Font& font) {
    QFont f(text(font.family));
    // Qt accepts only sizes above zero; otherwise the default size stays.
    if (font.points > 0) f.setPointSizeF(font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

QString styleName(const QFont& f) { return text(FontDialog::styleName(font(f))); }

}  // namespace qt

// ---- FontDialog

int FontDialog::DoModal() {
    m_result = 2;
    detail::FontChooserBackend chooser(qt::qtFont(m_start), m_minPoints, m_maxPoints,
                                       m_parent ? qt::parentWidget(m_parent) : QApplication::activeWindow());
    m_chooser = &chooser;
    if (ModalHook::active()) {
        chooser.show();
        ModalHook::answer(*this);
        // An answer may call choose() on this dialog or press OK in the shown chooser. Only the
        // second leaves the choice in the widgets, so it is copied from there; an OK that done()
        // refused leaves the result at 2.
        if (m_result != 1 && chooser.result() == QDialog::Accepted) choose(qt::font(chooser.selectedFont()));
        chooser.hide();
    } else if (chooser.exec() == QDialog::Accepted) {
        choose(qt::font(chooser.selectedFont()));
    }
    // The chooser is a local of this call, so the pointer must not outlast it.
    m_chooser = nullptr;
    return m_result;
}

}  // namespace plat
