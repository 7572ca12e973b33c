#include "ui/page_format.h"

#include "res/ids.h"
#include "settings/settings_file.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::format;

bool CmypageKakkou::s_upDownInit = true;

CmypageKakkou::CmypageKakkou() : CSettingPage(res::kFormatPage, korimbe::SettingPage::Format) {
    // One button per alignment, in the order of the alignment's values.
    setChoiceControls({{&korimbe::Setting::textAlign,
                        {ids::kAlignLeft, ids::kAlignCentre, ids::kAlignCentreIndent, ids::kAlignRight}}});
    bindChoiceClicks();
}

void CmypageKakkou::DoDataExchange(plat::DataExchange& dx) {
    dx.text(ids::kMarginTop, m_values.marginTop);
    dx.text(ids::kMarginLeft, m_values.marginLeft);
    dx.text(ids::kMarginRight, m_values.marginRight);
    dx.text(ids::kMarginBottom, m_values.marginBottom);
    dx.comboText(ids::kLineSpacing, m_values.lineSpacing);
    dx.comboText(ids::kLetterSpacing, m_values.letterSpacing);
    dx.comboText(ids::kLineSpacingUnit, m_values.lineSpacingUnit);
    dx.comboText(ids::kLetterSpacingUnit, m_values.letterSpacingUnit);
}

bool CmypageKakkou::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    loadFields();
    return true;
}

void CmypageKakkou::OnPaint() {
    if (!s_upDownInit) return;
    s_upDownInit = false;
    for (int arrows :
         {ids::kMarginTopArrows, ids::kMarginLeftArrows, ids::kMarginRightArrows, ids::kMarginBottomArrows}) {
        upDown(arrows).setRange(0, 500);
        upDown(arrows).setPos(0);  // writes 0 into the edit; the margins go back just below
    }
    UpdateData(false);
}

bool CmypageKakkou::CanApply() {
    using korimbe::Setting;
    const struct {
        korimbe::SettingMember field;
        int edit;
    } margins[] = {{&Setting::marginTop, ids::kMarginTop},
                   {&Setting::marginLeft, ids::kMarginLeft},
                   {&Setting::marginRight, ids::kMarginRight},
                   {&Setting::marginBottom, ids::kMarginBottom}};
    for (const auto& m : margins) {
        const std::string& text = m_values.*m.field;
        // Empty is fine: the command saves the stored value for it.
        if (text.empty()) continue;
        // Checked as the store checks a whole record; every other field stands in as "0".
        Setting probe;
        // GCC 12 sees an overlapping copy in the inlined string assignment
        // that cannot happen (its bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        for (int p = 0; p < Setting::kFieldCount; ++p) probe.field(p) = "0";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        probe.*m.field = text;
        const korimbe::Status status = korimbe::SettingsFile::checkReadsBack(probe);
        if (status) continue;
        plat::messageBox(status.failure());
        focusItem(m.edit);
        return false;
    }
    return true;
}

// The flag is raised on both ways of closing, so the next sheet's page sets its arrows up again.
void CmypageKakkou::OnOK() {
    s_upDownInit = true;
    CPropertyPage::OnOK();
}

void CmypageKakkou::OnCancel() {
    s_upDownInit = true;
    CPropertyPage::OnCancel();
}
