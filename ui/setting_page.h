// What the pages of the settings sheet share: the setting to load, the
// values of the page's own fields (by name, in a Setting whose other fields
// stay empty), and loading them from the settings file by the field table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "settings/program_folder.h"
#include "settings/setting.h"
#include "ui/platform/property_sheet.h"

class CSettingPage : public plat::CPropertyPage {
public:
    CSettingPage(int templateId, korimbe::SettingPage page);

    korimbe::SettingPage page() const { return m_page; }

    // Set before the sheet opens: the setting to load, and the folder of the
    // settings file.
    std::string m_settingName;
    std::string m_folder = korimbe::programFolder();

    // The page's fields as text; empty until loaded, and left empty for a
    // checked value the file held wrongly until the user sets it.
    korimbe::Setting m_values;

protected:
    // A field chosen with radio buttons (one per value of its rule, in the
    // rule's order), with one check box ("1" checked, "0" not) or, when
    // dropDown, with the one drop-down list in ids, whose entries stand for
    // the rule's values in its order.
    struct ChoiceControls {
        korimbe::SettingMember field;
        std::vector<int> ids;
        bool dropDown = false;
    };
    // The page's choice fields; their loaded values check their controls.
    void setChoiceControls(std::vector<ChoiceControls> controls) { m_choices = std::move(controls); }
    const std::vector<ChoiceControls>& choiceControls() const { return m_choices; }
    // Binds the clicks: each sets its field; afterClick runs after a radio
    // button's click or a choice in a drop-down list with the value it set.
    void bindChoiceClicks(const std::function<void(const korimbe::FieldInfo&, int choice)>& afterClick = {});

    // Looks the setting up and takes the page's fields that the record
    // supplies, in record order. A value that its field checks on loading
    // must be allowed: it then checks its control, otherwise its message is
    // shown and the field stays empty. A file that cannot be read or a
    // missing record ends the program with its message.
    void loadFields();
    void cancelSheet(const korimbe::Failure& failure);

private:
    void showChoice(const ChoiceControls& controls, const std::string& value);

    korimbe::SettingPage m_page;
    std::vector<ChoiceControls> m_choices;
};
