#include "ui/page_format.h"

#include <QLineEdit>

#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"

bool CmypageKakkou::s_upDownInit = true;

namespace {

struct Alignment {
    const char* value;
    int button;
};
constexpr Alignment kAlignments[] = {{"1", 1035}, {"2", 1036}, {"3", 1019}, {"4", 1020}};

}  // namespace

CmypageKakkou::CmypageKakkou() : CPropertyPage(res::kFormatPage) {
    for (const Alignment& a : kAlignments) onCommand(a.button, [this, a] { m_textAlign = a.value; });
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
    dx.text(1037, m_marginTop);
    dx.text(1039, m_marginLeft);
    dx.text(1040, m_marginRight);
    dx.text(1038, m_marginBottom);
    dx.comboText(1041, m_lineSpacing);
    dx.comboText(1042, m_letterSpacing);
    dx.comboText(1047, m_lineSpacingUnit);
    dx.comboText(1048, m_letterSpacingUnit);
}

bool CmypageKakkou::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const auto found = korimbe::SettingsFile(m_folder).find(m_settingName);
    if (!found) plat::fatalCp932(found.message());
    const korimbe::Lookup& lookup = found.value();
    if (lookup.count >= 16) {
        const std::string& align = lookup.values[15];
        bool valid = false;
        for (const Alignment& a : kAlignments) {
            if (align == a.value) {
                checkButton(a.button, 1);
                m_textAlign = align;
                valid = true;
            }
        }
        if (!valid) plat::messageBox(QStringLiteral("error: korim2.ini のテキスト配置の設定が不正です"));
    }
    std::string* members[] = {&m_marginTop,   &m_marginLeft,      &m_marginRight,   &m_marginBottom,
                              &m_lineSpacing, &m_lineSpacingUnit, &m_letterSpacing, &m_letterSpacingUnit};
    for (int position = 17; position <= 24 && position <= lookup.count; ++position)
        *members[position - 17] = lookup.values[static_cast<std::size_t>(position - 1)];
    if (!lookup.found) plat::fatalCp932(korimbe::msg::settingNotFound(m_settingName));
    return true;
}

void CmypageKakkou::paintEvent(QPaintEvent*) { OnPaint(); }

void CmypageKakkou::OnPaint() {
    if (!s_upDownInit) return;
    s_upDownInit = false;
    for (plat::UpDown* arrows :
         {m_marginTopArrows, m_marginLeftArrows, m_marginRightArrows, m_marginBottomArrows}) {
        arrows->setRange(0, 500);
        arrows->setPos(0);  // writes 0 into the edit; the margins go back just below
    }
    UpdateData(false);
}

bool CmypageKakkou::CanApply() {
    const struct {
        int position;
        const std::string& text;
        int edit;
    } margins[] = {{17, m_marginTop, 1037},
                   {18, m_marginLeft, 1039},
                   {19, m_marginRight, 1040},
                   {20, m_marginBottom, 1038}};
    for (const auto& m : margins) {
        // Empty is fine: the command saves the stored value for it.
        if (m.text.empty()) continue;
        // Checked as the store checks a whole record; every other field stands in as "0".
        korimbe::Setting probe;
        for (int p = 0; p < korimbe::Setting::kFieldCount; ++p) probe.field(p) = "0";
        probe.field(m.position) = m.text;
        const korimbe::Status status = korimbe::SettingsFile::checkReadsBack(probe);
        if (status) continue;
        plat::messageBoxCp932(status.message());
        if (QWidget* w = item(m.edit)) w->setFocus();
        return false;
    }
    return true;
}

void CmypageKakkou::OnOK() {
    s_upDownInit = true;
    CPropertyPage::OnOK();
}

void CmypageKakkou::OnCancel() {
    s_upDownInit = true;
    CPropertyPage::OnCancel();
}
