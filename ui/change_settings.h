// The Change-settings command: the sheet for the selected setting, then the
// name to save under, then the save and the list of names brought up to date.
#pragma once

#include <optional>
#include <string>

#include "convert/run/conversion.h"
#include "settings/setting.h"
#include "ui/platform/controls.h"

// What the command needs of the main window.
class SettingsCommandHost {
public:
    virtual ~SettingsCommandHost() = default;
    // Controls to members (the output folder and the current setting name); false when refused.
    virtual bool fetchData() = 0;
    // The selected entry's name as last fetched, cp932.
    virtual const std::string& currentSettingName() const = 0;
    virtual void setCurrentSettingName(const std::string& name) = 0;
    virtual plat::ComboBox settingCombo() = 0;
    // The fields of the pages that may stay unshown are refreshed here and
    // stand in for those a page hands back empty.
    virtual korimbe::Setting& storedCopy() = 0;
    // Where the settings files lie, ending with a path separator.
    virtual std::string settingsFolder() const = 0;
    // The row the sheet's "プレビュー" shows with the setting being edited; none, no button.
    virtual std::optional<korimbe::ConversionItem> selectedRow() const { return std::nullopt; }
};

void ChangeSettings(SettingsCommandHost& host);

// The entry's exact bytes (cp932), also for an entry added as text only.
std::string comboEntryBytes(const plat::ComboBox& combo, int index);
