#include "settings/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "settings/messages.h"
#include "settings/name_list.h"
#include "settings/text_stream.h"
#include "settings/work_file.h"

namespace korimbe {

namespace {

enum class LineKind { Start, End, Label, Empty, Value };

// How a line reads in the record grammar: START and END wherever they stand,
// "//" opens a label, and every other non-empty line is a value line.
LineKind lineKind(std::string_view line) {
    if (line.empty()) return LineKind::Empty;
    if (line == "START") return LineKind::Start;
    if (line == "END") return LineKind::End;
    if (line.starts_with("//")) return LineKind::Label;
    return LineKind::Value;
}

Failure cannotOpenSettings() { return msg::cannotOpenStoreFile(msg::kSettingsFileName, errno); }

// The record's lines from the label of `from` through "END", each ending in LF;
// from 0 the whole record, "START" first.
std::string recordText(const Setting& setting, int from) {
    std::string text;
    if (from == 0) text += "START\n";
    for (int position = from; position < Setting::kFieldCount; ++position) {
        text += kSettingFields[position].label;
        text += '\n';
        text += setting.field(position);
        text += '\n';
    }
    text += "END\n";
    return text;
}

// Why a text could not stand as one value line, or nothing when it can.
std::string_view unreadableReason(std::string_view text) {
    if (text.empty()) return msg::kEmptyText;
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

// Copies the lines of the settings file without the records of one name.
// From a START up to the name line, lines are held back until the name tells
// whether the record stays.
class RecordDeleter {
public:
    RecordDeleter(std::string_view name, TextWriter& out) : m_name(name), m_out(out) {}

    void take(const std::string& line) {
        const LineKind kind = lineKind(line);
        switch (m_state) {
            case State::Outside:
            case State::InRecord:
                copyOrHold(line, kind);
                break;
            case State::AwaitingName:
                awaitName(line, kind);
                break;
            case State::Deleting:
                skip(line, kind);
                break;
        }
    }

    // What is still held back stays: a record cut off before its name.
    void finish() { release(); }

private:
    enum class State { Outside, AwaitingName, InRecord, Deleting };

    void copyOrHold(const std::string& line, LineKind kind) {
        if (kind == LineKind::Start) {
            m_held.push_back(line);
            m_state = State::AwaitingName;
            return;
        }
        m_out.writeLine(line);
        if (kind == LineKind::End) m_state = State::Outside;
    }

    void awaitName(const std::string& line, LineKind kind) {
        if (kind == LineKind::Start) {
            release();  // a record without a name stays as it is
            m_held.push_back(line);
        } else if (kind == LineKind::End) {
            release();
            m_out.writeLine(line);
            m_state = State::Outside;
        } else if (kind != LineKind::Value) {
            m_held.push_back(line);
        } else if (line == m_name) {
            m_held.clear();
            m_state = State::Deleting;
        } else {
            release();
            m_out.writeLine(line);
            m_state = State::InRecord;
        }
    }

    void skip(const std::string& line, LineKind kind) {
        if (kind == LineKind::End) {
            m_state = State::Outside;
        } else if (kind == LineKind::Start) {
            // The deleted record lacked its END: it stops here, and this
            // START opens the next record.
            m_held.push_back(line);
            m_state = State::AwaitingName;
        }
    }

    void release() {
        for (const std::string& held : m_held) m_out.writeLine(held);
        m_held.clear();
    }

    std::string_view m_name;
    TextWriter& m_out;
    State m_state = State::Outside;
    std::vector<std::string> m_held;
};

}  // namespace

const std::string* Lookup::value(SettingMember field) const {
    for (int position = 1; position <= count; ++position) {
        if (kSettingFields[position].member == field) return &values[position - 1];
    }
    return nullptr;
}

void Lookup::copyInto(Setting& setting) const {
    copyIf(setting, [](const FieldInfo&) { return true; });
}

SettingsFile::SettingsFile(std::string programFolder) : m_folder(std::move(programFolder)) {}

std::string SettingsFile::path() const { return m_folder + std::string(msg::kSettingsFileName); }

Result<Lookup> SettingsFile::find(std::string_view name) const {
    TextReader reader;
    if (!reader.open(path())) return cannotOpenSettings();

    enum class State { Outside, AwaitingName, InWanted, InOther };
    State state = State::Outside;
    bool entered = false;
    Lookup lookup;
    std::string line;
    while (reader.readLine(line)) {
        const LineKind kind = lineKind(line);
        if (kind == LineKind::Start || kind == LineKind::End) {
            // The wanted record ends at its END, or at a START when it lacks one.
            if (state == State::InWanted) break;
            state = kind == LineKind::Start ? State::AwaitingName : State::Outside;
        } else if (kind == LineKind::Value) {
            if (state == State::AwaitingName) {
                state = line == name ? State::InWanted : State::InOther;
                entered = entered || state == State::InWanted;
            } else if (state == State::InWanted && lookup.count < Setting::kValueCount) {
                lookup.values[lookup.count++] = line;
            }
        }
    }
    if (reader.failed()) return cannotOpenSettings();
    lookup.found = entered && lookup.count >= 1;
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
    // Appending in place could leave half a record behind on a failed write;
    // the whole new content goes through the work file instead.
    Result<detail::RawFile> old = detail::readRaw(path(), msg::kSettingsFileName);
    if (!old) return old.failure();
    // A file that may not be written cannot be opened for appending.
    if (!old.value().missing && !detail::writableOrMissing(path())) return cannotOpenSettings();
    // The new record must be the last one readers see, so it goes before a
    // 0x1A that ends their reading.
    const std::string content = detail::appendAtVisibleEnd(old.value().bytes, recordText(setting, 0));
    return detail::WorkFile(m_folder, msg::kSettingsFileName).commitBytes(content);
}

Status SettingsFile::replaceRecord(const Setting& setting) const {
    TextReader reader;
    if (!reader.open(path())) return cannotOpenSettings();
    detail::WorkFile work(m_folder, msg::kSettingsFileName);
    if (Status status = work.open(); !status) return status;
    TextWriter& out = work.writer();

    enum class State { Outside, AwaitingName, InRecord, Skipping };
    State state = State::Outside;
    bool replaced = false;
    std::string line;
    while (reader.readLine(line)) {
        const LineKind kind = lineKind(line);
        if (state == State::Skipping) {
            // The old values go; a START means the old record had no END, and
            // that START belongs to the next record.
            if (kind == LineKind::End) {
                state = State::Outside;
            } else if (kind == LineKind::Start) {
                out.writeLine(line);
                state = State::AwaitingName;
            }
            continue;
        }
        out.writeLine(line);
        if (kind == LineKind::Start) {
            state = State::AwaitingName;
        } else if (kind == LineKind::End) {
            state = State::Outside;
        } else if (kind == LineKind::Value && state == State::AwaitingName) {
            state = State::InRecord;
            if (!replaced && line == setting.name) {
                out.write(recordText(setting, 1));
                replaced = true;
                state = State::Skipping;
            }
        }
    }
    return work.commitRewrite(reader);
}

Status SettingsFile::deleteRecord(std::string_view name) const {
    TextReader reader;
    if (!reader.open(path())) return cannotOpenSettings();
    detail::WorkFile work(m_folder, msg::kSettingsFileName);
    if (Status status = work.open(); !status) return status;
    RecordDeleter deleter(name, work.writer());
    std::string line;
    while (reader.readLine(line)) deleter.take(line);
    deleter.finish();
    return work.commitRewrite(reader);
}

}  // namespace korimbe
