#include "ui/platform/choosers.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <cmath>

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

// Refuses an OK with a size outside the range, as the chooser's own check.
class LimitedFontDialog : public QFontDialog {
public:
    LimitedFontDialog(const QFont& start, QWidget* parent, const FontDialog& owner)
        : QFontDialog(start, parent), m_owner(owner) {}

    void done(int result) override {
        if (result == QDialog::Accepted && !m_owner.sizeAllowed(currentFont())) {
            messageBox(m_owner.sizeMessage());
            return;
        }
        QFontDialog::done(result);
    }

private:
    const FontDialog& m_owner;
};

}  // namespace

FontDialog::FontDialog(QFont* record, const QString& style, QWidget* parent)
    : m_record(record), m_start(*record), m_chosen(*record), m_parent(parent) {
    if (style == kRegular || style == kBold || style == kItalic || style == kBoldItalic) {
        m_start.setBold(style == kBold || style == kBoldItalic);
        m_start.setItalic(style == kItalic || style == kBoldItalic);
        m_start.setStyleName(QString());
    }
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

QString FontDialog::sizeMessage() const {
    return QStringLiteral("サイズは %1 から %2 ポイントの間で指定してください")
        .arg(m_minPoints)
        .arg(m_maxPoints);
}

bool FontDialog::choose(const QFont& font) {
    if (!sizeAllowed(font)) {
        messageBox(sizeMessage());
        return false;
    }
    m_chosen = font;
    *m_record = font;
    m_result = 1;
    return true;
}

int FontDialog::DoModal() {
    m_result = 2;
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    LimitedFontDialog dialog(m_start, m_parent ? m_parent : QApplication::activeWindow(), *this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) choose(dialog.selectedFont());
    return m_result;
}

}  // namespace plat
