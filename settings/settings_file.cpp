#include "settings/settings_file.h"

#include <algorithm>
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

Failure cannotOpenSettings() { return Failure{msg::cannotOpen(std::string(msg::kSettingsFileName) + " ")}; }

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

void Lookup::copyInto(Setting& setting, int first, int last) const {
    first = std::max(first, 1);
    last = std::min(last, count);
    for (int position = first; position <= last; ++position) setting.field(position) = values[position - 1];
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
