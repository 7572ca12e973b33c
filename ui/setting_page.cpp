/*
 * Ties a settings page's choice controls to m_values in both directions. Loading looks the setting
 * up, copies the page's own fields into m_values and sets their controls; afterwards a click
 * writes the chosen value back as text. Both directions go through m_choices and the field table,
 * matching radio buttons and list entries to values by position, so setChoiceControls must come
 * before bindChoiceClicks and loadFields.
 */
#include "ui/setting_page.h"

#include <algorithm>

#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/messages.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"

CSettingPage::CSettingPage(int templateId, korimbe::SettingPage page)
    : CPropertyPage(templateId), m_page(page) {}

// Handlers are made only for the choices present at the time of the call. They outlive it, so
// afterClick is copied into them, while field is held by reference and must stay in place as long
// as they can run.
void CSettingPage::bindChoiceClicks(const std::function<void(const korimbe::FieldInfo&, int)>& afterClick) {
    for (const ChoiceControls& c : m_choices) {
        const korimbe::FieldInfo& field = korimbe::fieldInfo(c.field);
        if (c.dropDown) {
            // Only the user's choice, never a selection made by loading.
            comboBox(c.ids.front()).onSelected([this, &field, afterClick](int i) {
                if (i < 0 || static_cast<std::size_t>(i) >= field.values.choices.size()) return;
                m_values.*field.member = std::string(field.values.choices[i].value);
                if (afterClick) afterClick(field, i);
            });
            continue;
        }
        // One id without dropDown means a check box, which stores "1" or "0" and does not run
        // afterClick.
        if (c.ids.size() == 1) {
            const int box = c.ids.front();
            // GCC 12 sees an overlapping copy in the inlined string
            // assignment that cannot happen (its bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
            onCommand(box,
                      [this, box, member = c.field] { m_values.*member = isButtonChecked(box) ? "1" : "0"; });
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
            continue;
        }
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // The button's position picks the value: a click on ids[2] stores choices[2].value and
            // passes 2 to afterClick.
            onCommand(c.ids[i], [this, &field, i, afterClick] {
                m_values.*field.member = std::string(field.values.choices[i].value);
                if (afterClick) afterClick(field, static_cast<int>(i));
            });
        }
    }
}

void CSettingPage::showChoice(const ChoiceControls& controls, const std::string& value) {
    const auto& choices = korimbe::fieldInfo(controls.field).values.choices;
    if (controls.dropDown) {
        const auto chosen = std::find_if(choices.begin(), choices.end(),
                                         [&](const korimbe::Choice& c) { return c.value == value; });
        // A value outside the rule leaves the list's selection as it was.
        if (chosen != choices.end())
            comboBox(controls.ids.front()).setCurSel(static_cast<int>(chosen - choices.begin()));
        return;
    }
    if (controls.ids.size() == 1) {
        checkButton(controls.ids.front(), value == "1");
        return;
    }
    for (std::size_t i = 0; i < controls.ids.size() && i < choices.size(); ++i) {
        if (choices[i].value == value) checkButton(controls.ids[i], 1);
    }
}

// A page that cannot load its setting says why and cancels the sheet, so
// nothing is saved and the window stays as it was.
void CSettingPage::cancelSheet(const korimbe::Failure& failure) {
    plat::messageBox(failure);
    if (plat::CPropertySheet* owner = sheet()) owner->EndDialog(2);
}

void CSettingPage::loadFields() {
    const auto found = korimbe::SettingsFile(m_folder).find(m_settingName);
    if (!found) {
        cancelSheet(found.failure());
        return;
    }
    const korimbe::Lookup& lookup = found.value();
    // Checking a button here runs no click handler: only clicks do.
    for (const korimbe::FieldInfo& field : korimbe::kSettingFields) {
        if (field.page != m_page) continue;
        // Null means the lookup has no value for this field, so m_values and the control keep what
        // they had.
        const std::string* value = lookup.value(field.member);
        if (!value) continue;
        // Only fields marked checkedOnLoad are refused here; other values are stored as found,
        // even when no control matches them.
        if (field.checkedOnLoad && !korimbe::allows(field.values, *value)) {
            plat::messageBox(ui::msg::invalidStoredValue(field));
            continue;
        }
        m_values.*field.member = *value;
        const auto controls = std::find_if(m_choices.begin(), m_choices.end(),
                                           [&](const ChoiceControls& c) { return c.field == field.member; });
        if (controls != m_choices.end()) showChoice(*controls, *value);
    }
    // Comes after the loop, so values the lookup supplied are already in place when the sheet is
    // cancelled.
    if (!lookup.found) cancelSheet(korimbe::Failure{korimbe::msg::settingNotFound(m_settingName)});
}
