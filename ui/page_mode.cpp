/*
 * Ties the page's buttons to setting fields through one table given to the base class. Clicks are
 * handled through that table, and CanApply goes through it again to find options still unset.
 */
#include "ui/page_mode.h"

#include "cp932/cp932.h"
#include "res/ids.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/messages.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::mode;

using korimbe::Setting;

CmypageMode::CmypageMode() : CSettingPage(res::kModePage, korimbe::SettingPage::Mode) {
    // Record order. The mode buttons stand in the order of the mode's values.
    setChoiceControls({
        {&Setting::mode, {ids::kStyleSheet, ids::kLineBreaks, ids::kParagraphs, ids::kDivisions}},
        {&Setting::extension, {ids::kHtml, ids::kHtm}},
        {&Setting::upperCaseExtension, {ids::kUpperCase}},
        {&Setting::escapeQuote, {ids::kEscapeQuote}},
        {&Setting::escapeAmp, {ids::kEscapeAmp}},
        {&Setting::escapeLt, {ids::kEscapeLt}},
        {&Setting::escapeGt, {ids::kEscapeGt}},
        {&Setting::linkUrls, {ids::kLinkUrls}},
        {&Setting::widenKana, {ids::kWidenKana}},
    });
    // The choice is the button's place in its table row: kStyleSheet is 0 and stays silent, the
    // other three modes are 1 to 3 and show the message. Reordering the row would break this test.
    bindChoiceClicks([](const korimbe::FieldInfo& field, int choice) {
        // Every click on a plain mode tells it, also on the mode already chosen.
        if (field.member == &Setting::mode && choice > 0) {
            plat::messageBox(ui::msg::plainModeIgnoresLayout());
        }
    });
}

bool CmypageMode::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    loadFields();
    return true;
}

// Only an empty field counts as unset. The first one in table order is reported and its first
// button focused; with mode and linkUrls both empty, only mode is named.
bool CmypageMode::CanApply() {
    for (const ChoiceControls& c : choiceControls()) {
        if (!(m_values.*c.field).empty()) continue;
        const std::string word = korimbe::cp932::decode(korimbe::fieldWord(korimbe::fieldInfo(c.field))).utf8;
        plat::messageBox(ui::msg::optionNotSet(word));
        focusItem(c.ids.front());
        return false;
    }
    return true;
}
