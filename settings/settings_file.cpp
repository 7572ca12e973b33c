/*
 * Gathers a setting from two record files into one Lookup, and checks and rewrites korim2.ini
 * records. SettingsFile::find reads korim2.ini first and goes on to korim3.ini only when the name
 * was found there, filling gaps in the options from the field table. Callers then ask Lookup which
 * positions were supplied, or copy those over a Setting. The rewrites hand over to RecordFile and
 * do not run checkReadsBack themselves.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <utility>

#include "settings/messages.h"

namespace korimbe {

namespace {

// Why a text could not stand as one value line, or nothing when it can.
std::string_view unreadableReason(std::string_view text) {
    if (text.empty()) return msg::kEmptyText;
    // Only the exact words are refused, so "STARTS" passes; likewise "//" matters only at the
    // start, and "a//b" passes.
    if (text == "START" || text == "END") return msg::kStartOrEnd;
    if (text.starts_with("//")) return msg::kLabelStart;
    if (text.find('\n') != std::string_view::npos) return msg::kHoldsLineFeed;
    if (text.find('\x1A') != std::string_view::npos) return msg::kHoldsEndOfText;
    return {};
}

Status checkField(int position, std::string_view text) {
    const std::string_view reason = unreadableReason(text);
    if (reason.empty()) return success();
    // The field is named by its label's word, the label without its slashes.
    return Failure{msg::unusableField(kSettingFields[position].label.substr(2), position == 0, reason)};
}

}  // namespace

bool Lookup::supplies(int position) const {
    if (position < 1 || position >= Setting::kFieldCount) return false;
    // Options do not depend on count, because find fills them all once the name is found: with
    // count 21, position 22 is missing but 25 is supplied.
    if (kSettingFields[position].stored.file == StoreFile::Options) return found;
    return position <= count;
}

const std::string* Lookup::value(SettingMember field) const {
    const FieldInfo& row = fieldInfo(field);
    // The row lies inside kSettingFields, so its distance from the first row is the position. The
    // name, position 0, gives null.
    const int position = static_cast<int>(&row - kSettingFields.data());
    return supplies(position) ? &values[position - 1] : nullptr;
}

void Lookup::copyInto(Setting& setting) const {
    copyIf(setting, [](const FieldInfo&) { return true; });
}

SettingsFile::SettingsFile(std::string programFolder) : m_folder(std::move(programFolder)) {}

std::string SettingsFile::path() const { return m_folder + std::string(msg::kSettingsFileName); }

Result<Lookup> SettingsFile::find(std::string_view name) const {
    Lookup lookup;
    const Result<RecordLookup> record = RecordFile(m_folder, StoreFile::Settings).find(name);
    if (!record) return record.failure();
    lookup.found = record.value().found();
    lookup.count = record.value().count;
    const std::vector<int>& rows = recordLayout(StoreFile::Settings).rows;
    // rows starts with the name, which has no slot in values, hence + 1 and - 1: if rows[3] is 3,
    // value i = 2 lands in values[2].
    for (int i = 0; i < lookup.count; ++i) lookup.values[rows[i + 1] - 1] = record.value().values[i];
    if (!lookup.found) return lookup;

    // A setting without its options, or with fewer than there are, has the
    // fields' defaults for the others.
    const Result<RecordLookup> options = RecordFile(m_folder, StoreFile::Options).find(name);
    if (!options) return options.failure();
    const std::vector<int>& optionRows = recordLayout(StoreFile::Options).rows;
    for (std::size_t i = 1; i < optionRows.size(); ++i) {
        const int row = optionRows[i];
        // i counts the name as 0, so it compares directly with count: at count 2, i = 1 and 2 take
        // stored texts and i = 3 onwards takes defaults.
        lookup.values[row - 1] = static_cast<int>(i) <= options.value().count
                                     ? options.value().values[i - 1]
                                     : std::string(kSettingFields[row].defaultValue);
    }
    return lookup;
}

Status SettingsFile::checkReadsBack(const Setting& setting) {
    for (int position = 0; position < Setting::kFieldCount; ++position) {
        Status status = checkField(position, setting.field(position));
        if (!status) return status;
    }
    return success();
}

Status SettingsFile::checkName(std::string_view name) { return checkField(0, name); }

Status SettingsFile::appendRecord(const Setting& setting) const {
    return RecordFile(m_folder, StoreFile::Settings).appendRecord(setting);
}

Status SettingsFile::replaceRecord(const Setting& setting) const {
    return RecordFile(m_folder, StoreFile::Settings).replaceRecord(setting);
}

Status SettingsFile::deleteRecord(std::string_view name) const {
    return RecordFile(m_folder, StoreFile::Settings).deleteRecord(name);
}

}  // namespace korimbe
