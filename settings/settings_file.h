// The settings file korim2.ini: the one record lookup every reader uses, and
// the rewrites that save or delete a record through the work file korimwork.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/result.h"
#include "settings/setting.h"

namespace korimbe {

struct Lookup {
    bool found = false;  // the wanted record was entered and gave at least one value
    int count = 0;       // k: how many of the values 1..24 the record supplied
    std::array<std::string, Setting::kValueCount> values;  // values[p-1] is position p, p <= count

    // The supplied value of a field, or null when the record ended before it.
    const std::string* value(SettingMember field) const;

    // Copies every supplied value into the setting; fields above count stay
    // as they were.
    void copyInto(Setting& setting) const;
    // The same for the fields whose row `which` accepts.
    template <class Which>
    void copyIf(Setting& setting, Which which) const {
        for (int position = 1; position <= count; ++position) {
            if (which(kSettingFields[position])) setting.field(position) = values[position - 1];
        }
    }
};

enum class SaveOutcome { New, Replaced };

class SettingsFile {
public:
    // programFolder ends with a path separator (see programFolder()).
    explicit SettingsFile(std::string programFolder);

    std::string path() const;  // folder + "korim2.ini"

    Result<Lookup> find(std::string_view name) const;

    // Appends a new record (and the name to the name list) or replaces the
    // record of an existing name in place. Refuses a setting that would not
    // read back (see checkReadsBack) before anything is written.
    Result<SaveOutcome> save(const Setting& setting, const std::vector<std::string>& existingNames) const;

    Status appendRecord(const Setting& setting) const;
    Status replaceRecord(const Setting& setting) const;
    Status deleteRecord(std::string_view name) const;

    // A record must read back as written: every field non-empty, not "START"
    // or "END", not beginning with "//", without LF or 0x1A. The failure names
    // the first offending field.
    static Status checkReadsBack(const Setting& setting);
    // The same check for a name alone, as the save-name dialog makes it.
    static Status checkName(std::string_view name);

private:
    std::string m_folder;
};

}  // namespace korimbe
