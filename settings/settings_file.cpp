#include "settings/settings_file.h"

#include <algorithm>
#include <utility>

#include "settings/messages.h"
#include "settings/name_list.h"

namespace korimbe {

namespace {

// Why a text could not stand as one value line, or nullptr when it can.
const char* unreadableReason(std::string_view text) {
    if (text.empty()) return "\x8B\xF3\x82\xC5\x82\xB7";  // 空です
    if (text == "START" || text == "END") {
        // 「START」と「END」は使えません
        return "\x81\x75START\x81\x76\x82\xC6\x81\x75"
               "END\x81\x76\x82\xCD\x8E\x67\x82\xA6\x82\xDC\x82\xB9\x82\xF1";
    }
    if (text.starts_with("//")) {
        // 「//」で始まるものは使えません
        return "\x81\x75//"
               "\x81\x76\x82\xC5\x8E\x6E\x82\xDC\x82\xE9\x82\xE0\x82\xCC\x82\xCD\x8E\x67\x82\xA6\x82\xDC"
               "\x82\xB9\x82\xF1";
    }
    if (text.find('\n') != std::string_view::npos) {
        return "\x89\xFC\x8D\x73\x82\xF0\x8A\xDC\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7";  // 改行を含んでいます
    }
    if (text.find('\x1A') != std::string_view::npos) {
        // 文字コード 1A を含んでいます
        return "\x95\xB6\x8E\x9A\x83\x52\x81\x5B\x83\x68 1A "
               "\x82\xF0\x8A\xDC\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7";
    }
    return nullptr;
}

Status checkField(int position, std::string_view text) {
    const char* reason = unreadableReason(text);
    if (!reason) return success();
    // The field is named by its label's word, the label without its slashes.
    std::string message(kSettingFields[position].label.substr(2));
    message +=
        position == 0
            ? "\x82\xC9\x8E\x67\x82\xA6\x82\xC8\x82\xA2\x96\xBC\x91\x4F\x82\xC5\x82\xB7: "  // に使えない名前です:
            : "\x82\xC9\x8E\x67\x82\xA6\x82\xC8\x82\xA2\x92\x6C\x82\xC5\x82\xB7: ";  // に使えない値です:
    message += reason;
    return Failure{std::move(message)};
}

}  // namespace

bool Lookup::supplies(int position) const {
    if (position < 1 || position >= Setting::kFieldCount) return false;
    if (kSettingFields[position].stored.file == StoreFile::Options) return found;
    return position <= count;
}

const std::string* Lookup::value(SettingMember field) const {
    const FieldInfo& row = fieldInfo(field);
    const int position = static_cast<int>(&row - kSettingFields.data());
    return supplies(position) ? &values[position - 1] : nullptr;
}

void Lookup::copyInto(Setting& setting) const {
    copyIf(setting, [](const FieldInfo&) { return true; });
}

SettingsFile::SettingsFile(std::string programFolder) : m_folder(std::move(programFolder)) {}

std::string SettingsFile::path() const { return m_folder + std::string(msg::kSettingsFileName); }

std::string SettingsFile::workPath() const { return m_folder + std::string(msg::kWorkFileName); }

Result<Lookup> SettingsFile::find(std::string_view name) const {
    Lookup lookup;
    const Result<RecordLookup> record = RecordFile(m_folder, StoreFile::Settings).find(name);
    if (!record) return record.failure();
    lookup.found = record.value().found();
    lookup.count = record.value().count;
    const std::vector<int>& rows = recordLayout(StoreFile::Settings).rows;
    for (int i = 0; i < lookup.count; ++i) lookup.values[rows[i + 1] - 1] = record.value().values[i];
    if (!lookup.found) return lookup;

    // A setting without its options, or with fewer than there are, has the
    // fields' defaults for the others.
    const Result<RecordLookup> options = RecordFile(m_folder, StoreFile::Options).find(name);
    if (!options) return options.failure();
    const std::vector<int>& optionRows = recordLayout(StoreFile::Options).rows;
    for (std::size_t i = 1; i < optionRows.size(); ++i) {
        const int row = optionRows[i];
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

Result<SaveOutcome> SettingsFile::save(const Setting& setting,
                                       const std::vector<std::string>& existingNames) const {
    if (Status check = checkReadsBack(setting); !check) return check.failure();
    // The options first: until the korim2.ini record is written they are
    // read by nobody, so a failure in between loses nothing.
    if (Status options = RecordFile(m_folder, StoreFile::Options).replaceOrAppend(setting); !options)
        return options.failure();
    const bool existing =
        std::find(existingNames.begin(), existingNames.end(), setting.name) != existingNames.end();
    if (existing) {
        if (Status status = replaceRecord(setting); !status) return status.failure();
        return SaveOutcome::Replaced;
    }
    if (Status status = appendRecord(setting); !status) return status.failure();
    if (Status status = NameList(m_folder).appendName(setting.name); !status) return status.failure();
    return SaveOutcome::New;
}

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
