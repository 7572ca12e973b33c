#include "ui/page_design.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <cstdio>

#include "cp932/qt/cp932_qt.h"
#include "res/ids.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/platform/choosers.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::design;

QFont CmypageDesign::s_fontRecord;
bool CmypageDesign::s_fontFirstUse = true;

std::string colorText(unsigned colorRef) {
    // "%x" of the number reads blue, green, red once padded to six digits.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", colorRef & 0xFFFFFFu);
    std::string bgr(hex);
    bgr.insert(0, 6 - std::min<std::size_t>(6, bgr.size()), '0');
    return bgr.substr(4, 2) + bgr.substr(2, 2) + bgr.substr(0, 2);
}

static int digitValue(std::string_view text, std::size_t i) {
    if (i >= text.size()) return 0;
    const char c = text[i];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

QColor colorFromText(std::string_view text) {
    int parts[3];
    for (std::size_t pair = 0; pair < 3; ++pair)
        parts[pair] = 16 * digitValue(text, 2 * pair) + digitValue(text, 2 * pair + 1);
    return QColor(parts[0], parts[1], parts[2]);
}

std::string sizeText(int tenths) { return std::to_string(tenths / 10); }

CmypageDesign::CmypageDesign() : CSettingPage(res::kDesignPage, korimbe::SettingPage::Design) {
    m_textSwatch = item<QLabel>(ids::kTextSwatch);
    m_backSwatch = item<QLabel>(ids::kBackSwatch);
    for (QLabel* swatch : {m_textSwatch, m_backSwatch}) swatch->installEventFilter(this);
    onCommand(ids::kTextColorButton, [this] { OnColor(m_values.textColor); });
    onCommand(ids::kBackColorButton, [this] { OnColor(m_values.backColor); });
    onCommand(ids::kChangeFont, [this] { OnFont(); });
}

void CmypageDesign::DoDataExchange(plat::DataExchange& dx) {
    dx.control(ids::kFontName, m_fontNameEdit);
    dx.control(ids::kFontStyle, m_fontStyleEdit);
    dx.control(ids::kFontSize, m_fontSizeEdit);
    dx.control(ids::kTextColor, m_textColorEdit);
    dx.control(ids::kBackColor, m_backColorEdit);
    dx.text(ids::kFontName, m_values.fontName);
    dx.text(ids::kFontStyle, m_values.fontStyle);
    dx.text(ids::kFontSize, m_values.fontSize);
    dx.text(ids::kTextColor, m_values.textColor);
    dx.text(ids::kBackColor, m_values.backColor);
}

bool CmypageDesign::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    loadFields();
    return true;
}

void CmypageDesign::paintEvent(QPaintEvent*) { OnPaint(); }

void CmypageDesign::OnPaint() {
    // The colour boxes give back capitals, so the members take them here.
    UpdateData(true);
    m_textRgb = colorFromText(m_values.textColor);
    m_backRgb = colorFromText(m_values.backColor);
    // The swatches are children: they are painted after this, with these colours.
}

bool CmypageDesign::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && (watched == m_textSwatch || watched == m_backSwatch)) {
        auto* swatch = static_cast<QLabel*>(watched);
        QPainter painter(swatch);
        const QRect r = swatch->rect();
        // A sunken black frame, one pixel, around the solid fill.
        painter.fillRect(r, Qt::black);
        painter.fillRect(r.adjusted(1, 1, -1, -1), watched == m_textSwatch ? m_textRgb : m_backRgb);
        return true;
    }
    return CPropertyPage::eventFilter(watched, event);
}

void CmypageDesign::OnColor(std::string& member) {
    // Always white at the start, whatever the colour now.
    plat::ColorDialog dlg(plat::ColorDialog::rgb(255, 255, 255));
    if (dlg.DoModal() != 1) return;
    member = colorText(dlg.GetColor());
    UpdateData(false);
    update();
}

void CmypageDesign::OnFont() {
    if (s_fontFirstUse) {
        s_fontFirstUse = false;
        s_fontRecord = font();
    }
    QFont record = s_fontRecord;
    plat::FontDialog dlg(&record, korimbe::fromCp932(m_values.fontStyle), this);
    dlg.setSizeRange(8, 72);
    if (dlg.DoModal() != 1) return;
    const QString face = dlg.GetFaceName();
    const auto faceBytes = korimbe::toCp932(face);
    const auto styleBytes = korimbe::toCp932(dlg.GetStyleName());
    if (!faceBytes || !styleBytes) {
        plat::messageBox(plat::refusal(face + dlg.GetStyleName()));
        return;
    }
    s_fontRecord = record;
    m_values.fontName = *faceBytes;
    m_values.fontSize = sizeText(dlg.GetSize());
    m_values.fontStyle = *styleBytes;
    UpdateData(false);
    update();
}
