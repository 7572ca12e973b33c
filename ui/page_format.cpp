/*
 * Carries the alignment, margins and spacing between m_values and the page's controls, and checks
 * the margins before they are accepted. The first paint after start or after a close gives the
 * margin arrows their range; a static flag shared by all instances of the page tells whether that
 * is still due. Setting up the arrows overwrites the margin boxes, so the values are written back
 * from m_values straight afterwards.
 */
#include "ui/page_format.h"

#include <QLineEdit>

#include "settings/settings_file.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"

bool CmypageKakkou::s_upDownInit = true;

CmypageKakkou::CmypageKakkou() : CSettingPage(res::kFormatPage, korimbe::SettingPage::Format) {
    // One button per alignment, in the order of the alignment's values.
    setChoiceControls({{&korimbe::Setting::textAlign, {1035, 1036, 1019, 1020}}});
    bindChoiceClicks();
}

void CmypageKakkou::DoDataExchange(plat::DataExchange& dx) {
    dx.control(1037, m_marginTopEdit);
    dx.control(1039, m_marginLeftEdit);
    dx.control(1040, m_marginRightEdit);
    dx.control(1038, m_marginBottomEdit);
    dx.control(1043, m_marginTopArrows);
    dx.control(1044, m_marginLeftArrows);
    dx.control(1045, m_marginRightArrows);
    dx.control(1046, m_marginBottomArrows);
    dx.control(1041, m_lineSpacingList);
    dx.control(1047, m_lineSpacingUnitList);
    dx.control(1042, m_letterSpacingList);
    dx.control(1048, m_letterSpacingUnitList);
    dx.text(1037, m_values.marginTop);
    dx.text(1039, m_values.marginLeft);
    dx.text(1040, m_values.marginRight);
    dx.text(1038, m_values.marginBottom);
    dx.comboText(1041, m_values.lineSpacing);
    dx.comboText(1042, m_values.letterSpacing);
    dx.comboText(1047, m_values.lineSpacingUnit);
    dx.comboText(1048, m_values.letterSpacingUnit);
}

bool CmypageKakkou::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    loadFields();
    return true;
}

void CmypageKakkou::paintEvent(QPaintEvent*) { OnPaint(); }

void CmypageKakkou::OnPaint() {
    if (!s_upDownInit) return;
    // Cleared before the controls are touched, so a paint that their changes set off returns at
    // once.
    s_upDownInit = false;
    for (plat::UpDown* arrows :
         {m_marginTopArrows, m_marginLeftArrows, m_marginRightArrows, m_marginBottomArrows}) {
        arrows->setRange(0, 500);
        arrows->setPos(0);  // writes 0 into the edit; the margins go back just below
    }
    UpdateData(false);
}

bool CmypageKakkou::CanApply() {
    using korimbe::Setting;
    // Each margin is paired with its edit box, so a refusal can put the focus on the right box;
    // the first bad one in this order ends the check.
    const struct {
        korimbe::SettingMember field;
        int edit;
    } margins[] = {{&Setting::marginTop, 1037},
                   {&Setting::marginLeft, 1039},
                   {&Setting::marginRight, 1040},
                   {&Setting::marginBottom, 1038}};
    for (const auto& m : margins) {
        const std::string& text = m_values.*m.field;
        // Empty is fine: the command saves the stored value for it.
        if (text.empty()) continue;
        // Checked as the store checks a whole record; every other field stands in as "0".
        Setting probe;
        // With marginTop "12", the probe holds "12" there and "0" in the others, so a failure
        // speaks for this margin alone.
        for (int p = 0; p < Setting::kFieldCount; ++p) probe.field(p) = "0";
        probe.*m.field = text;
        const korimbe::Status status = korimbe::SettingsFile::checkReadsBack(probe);
        if (status) continue;
        plat::messageBox(status.failure());
        if (QWidget* w = item(m.edit)) w->setFocus();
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
