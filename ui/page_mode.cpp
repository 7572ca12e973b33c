#include "ui/page_mode.h"

#include <QCheckBox>

#include "cp932/qt/cp932_qt.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/messages.h"
#include "ui/platform/message_box.h"

using korimbe::Setting;

CmypageMode::CmypageMode() : CSettingPage(res::kModePage, korimbe::SettingPage::Mode) {
    // Record order. The mode buttons stand in the order of the mode's values.
    setChoiceControls({
        {&Setting::mode, {1017, 1018, 1020, 1021}},
        {&Setting::extension, {1046, 1047}},
        {&Setting::upperCaseExtension, {1048}},
        {&Setting::escapeQuote, {1023}},
        {&Setting::escapeAmp, {1022}},
        {&Setting::escapeLt, {1024}},
        {&Setting::escapeGt, {1025}},
        {&Setting::linkUrls, {1027}},
        {&Setting::widenKana, {1026}},
    });
    // The radio buttons are reached with the arrow keys, not with Tab.
    for (const ChoiceControls& c : choiceControls()) {
        if (c.ids.size() < 2) continue;
        for (int id : c.ids) item(id)->setFocusPolicy(Qt::ClickFocus);
    }
    bindChoiceClicks([](const korimbe::FieldInfo& field, int choice) {
        // Every click on a plain mode tells it, also on the mode already chosen.
        if (field.member == &Setting::mode && choice > 0) {
            plat::messageBox(ui::msg::plainModeIgnoresLayout());
        }
    });
}

void CmypageMode::DoDataExchange(plat::DataExchange& dx) {
    dx.control(1027, m_linkBox);
    dx.control(1023, m_quoteBox);
    dx.control(1048, m_upperBox);
    dx.control(1024, m_ltBox);
    dx.control(1026, m_widenBox);
    dx.control(1025, m_gtBox);
    dx.control(1022, m_ampBox);
}

bool CmypageMode::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    loadFields();
    return true;
}

bool CmypageMode::CanApply() {
    for (const ChoiceControls& c : choiceControls()) {
        if (!(m_values.*c.field).empty()) continue;
        const QString word = korimbe::fromCp932(std::string(korimbe::fieldWord(korimbe::fieldInfo(c.field))));
        plat::messageBox(ui::msg::optionNotSet(word));
        if (QWidget* w = item(c.ids.front())) w->setFocus();
        return false;
    }
    return true;
}
