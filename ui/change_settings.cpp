#include "ui/change_settings.h"

#include <optional>

#include "cp932/cp932.h"
#include "cp932/literal.h"
#include "settings/settings_file.h"
#include "settings/store.h"
#include "ui/dialog_save.h"
#include "ui/messages.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"
#include "ui/preview.h"
#include "ui/sheet.h"

using namespace korimbe::cp932::literals;

std::string comboEntryBytes(const plat::ComboBox& combo, int index) {
    std::string raw = combo.entryBytes(index);
    if (!raw.empty()) return raw;
    return korimbe::cp932::encode(combo.entryText(index)).value_or(std::string());
}

namespace {

using korimbe::FieldInfo;
using korimbe::Setting;
using korimbe::SettingPage;

// Fields of the pages that may stay unshown (every page but the Mode page,
// which the sheet opens on and which refuses OK while a field is unset): the
// stored copy keeps them, and stands in for a value such a page hands back
// empty.
bool keptInStoredCopy(const FieldInfo& field) {
    return field.page != SettingPage::None && field.page != SettingPage::Mode;
}

// The selected entry's name, or nothing (with its message) when none is:
// the pages would end the program for the empty name.
std::optional<std::string> selectedName(const plat::ComboBox& combo) {
    if (combo.curSel() < 0) {
        plat::messageBox(ui::msg::chooseSettingToChange());
        return std::nullopt;
    }
    return comboEntryBytes(combo, combo.curSel());
}

// False, after its message, when the settings file cannot be read: the
// window stays as it was.
bool refreshStoredCopy(SettingsCommandHost& host) {
    const auto stored = korimbe::SettingsFile(host.settingsFolder()).find(host.currentSettingName());
    if (!stored) {
        plat::messageBox(stored.failure());
        return false;
    }
    stored.value().copyIf(host.storedCopy(), keptInStoredCopy);
    return true;
}

// The name to save under, proposed from the name the pages loaded; nothing
// when the dialog is cancelled.
std::optional<std::string> askName(const SettingsCommandHost& host, const std::string& loadedName) {
    CmydlgSave save;
    save.m_settingName = loadedName == korimbe::kDefaultSettingName ? std::string("新しい設定"_cp932)
                                                                    : host.currentSettingName();
    if (save.DoModal() != CmydlgSave::kAccepted) return std::nullopt;
    return save.m_settingName;
}

// Every field from the page that edits it, as the page hands it back; an
// empty one takes the stored copy's value.
Setting assemble(const Cmypsheet& sheet, const Setting& stored) {
    Setting setting;
    for (const FieldInfo& field : korimbe::kSettingFields) {
        const Setting* page = sheet.pageValues(field.page);
        if (!page) continue;
        const std::string& value = page->*field.member;
        setting.*field.member = value.empty() && keptInStoredCopy(field) ? stored.*field.member : value;
    }
    return setting;
}

void selectSaved(SettingsCommandHost& host, const std::string& name, korimbe::SaveOutcome outcome) {
    const plat::ComboBox combo = host.settingCombo();
    if (outcome == korimbe::SaveOutcome::New) {
        const int index = combo.addString(korimbe::cp932::decode(name).utf8, name);
        // The new entry itself, not the first one that begins like it.
        combo.setCurSel(index);
        host.setCurrentSettingName(name);
        return;
    }
    for (int i = 0; i < combo.count(); ++i) {
        if (comboEntryBytes(combo, i) == name) {
            combo.setCurSel(i);
            return;
        }
    }
}

}  // namespace

void ChangeSettings(SettingsCommandHost& host) {
    if (!host.fetchData()) return;
    const std::optional<std::string> loadedName = selectedName(host.settingCombo());
    if (!loadedName) return;
    if (!refreshStoredCopy(host)) return;

    Cmypsheet sheet(std::string("設定"), nullptr, 0);
    for (CSettingPage* page : sheet.settingPages()) {
        page->m_settingName = *loadedName;
        page->m_folder = host.settingsFolder();
    }
    if (const auto row = host.selectedRow()) {
        sheet.addButton(std::string("プレビュー"), std::string("preview"), [&sheet, &host, row] {
            // The active page is read as leaving it would read it.
            if (plat::CPropertyPage* page = sheet.GetActivePage(); page && !page->UpdateData(true)) return;
            previewRow(assemble(sheet, host.storedCopy()), *row);
        });
    }
    // A refusal (a value neither the pages nor the stored copy hold would
    // shift the record's later values) or a failure of the store is shown
    // and changes nothing; the sheet then comes back with the user's edits,
    // to save them under another name or to give them up.
    for (;;) {
        if (sheet.DoModal() != 1) return;
        if (!host.fetchData()) return;
        const std::optional<std::string> name = askName(host, *loadedName);
        if (!name) return;
        const auto saved =
            korimbe::saveSettingAs(host.settingsFolder(), *name, assemble(sheet, host.storedCopy()));
        if (saved) {
            selectSaved(host, *name, saved.value());
            return;
        }
        plat::messageBox(saved.failure());
    }
}
