// The settings file korim2.ini: the one lookup of a setting every reader
// uses (with the setting's options from korim3.ini), and the rewrites that
// save or delete a korim2.ini record through the work file korimwork.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "settings/record_file.h"
#include "settings/setting.h"

namespace korimbe {

struct Lookup {
    bool found = false;  // the wanted record was entered and gave at least one value
    int count = 0;       // k: how many of the values 1..24 the korim2.ini record supplied
    // values[p-1] is position p of the table: 1..count from korim2.ini, and
    // when found every field of korim3.ini, from its record there or, where
    // that has none, the field's default.
    std::array<std::string, Setting::kFieldCount - 1> values;

    // Whether values holds position p (1..28).
    bool supplies(int position) const;
    // The supplied value of a field, or null when the record ended before it.
    const std::string* value(SettingMember field) const;

    // Copies every supplied value into the setting; fields above count stay
    // as they were.
    void copyInto(Setting& setting) const;
    // The same for the fields whose row `which` accepts.
    template <class Which>
    void copyIf(Setting& setting, Which which) const {
        for (int position = 1; position < Setting::kFieldCount; ++position) {
            if (supplies(position) && which(kSettingFields[position]))
                setting.field(position) = values[position - 1];
        }
    }
};

enum class SaveOutcome { New, Replaced };

class SettingsFile {
public:
    // programFolder ends with a path separator (see programFolder()).
    explicit SettingsFile(std::string programFolder);

    std::string path() const;  // folder + "korim2.ini"

    // The record of the name in korim2.ini and, when it is found, the
    // setting's options from korim3.ini (a missing korim3.ini holds none).
    // Either file that cannot be read fails with its cannot-open message.
    Result<Lookup> find(std::string_view name) const;

    // The korim2.ini record alone; saveSettingAs and deleteSetting
    // (settings/store.h) bring the three files up to date together.
    Status appendRecord(const Setting& setting) const;
    Status replaceRecord(const Setting& setting) const;
    Status deleteRecord(std::string_view name) const;

    // A setting must read back as written: every field non-empty, not
    // "START" or "END", not beginning with "//", without LF or 0x1A. The
    // failure names the first offending field.
    static Status checkReadsBack(const Setting& setting);
    // The same check for a name alone, as the save-name dialog makes it.
    static Status checkName(std::string_view name);

private:
    std::string m_folder;
};

}  // namespace korimbe
