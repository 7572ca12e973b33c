/*
 * Turns what the font and colour choosers return into the text fields of m_values and paints the
 * swatches from that text. A chosen value goes into m_values, then into the controls, and the
 * repaint reads the controls back before it works out the swatch colours. The last accepted font
 * is shared by all instances of the page.
 */
#include "ui/page_design.h"

#include <cstdio>

#include "cp932/cp932.h"
#include "res/ids.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/platform/choosers.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::design;

plat::Font CmypageDesign::s_fontRecord;
bool CmypageDesign::s_fontFirstUse = true;

std::string colorText(unsigned colorRef) {
    // "%x" of the number reads blue, green, red once padded to six digits.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", colorRef & 0xFFFFFFu);
    std::string bgr(hex);
    // Pads short numbers, since substr would throw on them: 0xFF prints as "ff", becomes "0000ff"
    // and is returned as "ff0000".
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

// "FF8000" gives 255, 128, 0, and the short "FF" gives 255, 0, 0. Lower-case digits count 0, so
// colorText's own result must be capitalised before it comes here.
plat::Colour colorFromText(std::string_view text) {
    int parts[3];
    for (std::size_t pair = 0; pair < 3; ++pair)
        parts[pair] = 16 * digitValue(text, 2 * pair) + digitValue(text, 2 * pair + 1);
    return {parts[0], parts[1], parts[2]};
}

std::string sizeText(int tenths) { return std::to_string(tenths / 10); }

CmypageDesign::CmypageDesign() : CSettingPage(res::kDesignPage, korimbe::SettingPage::Design) {
    onCommand(ids::kTextColorButton, [this] { OnColor(m_values.textColor); });
    onCommand(ids::kBackColorButton, [this] { OnColor(m_values.backColor); });
    onCommand(ids::kChangeFont, [this] { OnFont(); });
}

void CmypageDesign::DoDataExchange(plat::DataExchange& dx) {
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

void CmypageDesign::OnPaint() {
    // The colour boxes give back capitals, so the members take them here.
    UpdateData(true);
    m_textRgb = colorFromText(m_values.textColor);
    m_backRgb = colorFromText(m_values.backColor);
    // The swatches are children: they are painted after this, with these colours.
    setSwatch(ids::kTextSwatch, m_textRgb);
    setSwatch(ids::kBackSwatch, m_backRgb);
}

void CmypageDesign::OnColor(std::string& member) {
    // Always white at the start, whatever the colour now.
    plat::ColorDialog dlg(plat::ColorDialog::rgb(255, 255, 255));
    if (dlg.DoModal() != 1) return;
    member = colorText(dlg.GetColor());
    // The controls must take the new text before the repaint, because OnPaint copies them into
    // m_values and would bring the old colour back.
    UpdateData(false);
    redraw();
}

void CmypageDesign::OnFont() {
    if (s_fontFirstUse) {
        s_fontFirstUse = false;
        s_fontRecord = plat::fontOf(*this);
    }
    // The chooser works on a copy, so a cancelled or refused choice leaves the shared record as it
    // was.
    plat::Font record = s_fontRecord;
    plat::FontDialog dlg(&record, korimbe::cp932::decode(m_values.fontStyle).utf8, this);
    dlg.setSizeRange(8, 72);
    if (dlg.DoModal() != 1) return;
    const std::string face = dlg.GetFaceName();
    const auto faceBytes = korimbe::cp932::encode(face);
    const auto styleBytes = korimbe::cp932::encode(dlg.GetStyleName());
    // Both names are checked before any field is written, so a name that cp932 cannot hold never
    // leaves a half-changed font.
    if (!faceBytes || !styleBytes) {
        plat::messageBox(plat::refusal(face + dlg.GetStyleName()));
        return;
    }
    s_fontRecord = record;
    m_values.fontName = *faceBytes;
    m_values.fontSize = sizeText(dlg.GetSize());
    m_values.fontStyle = *styleBytes;
    UpdateData(false);
    redraw();
}
