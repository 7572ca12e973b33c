#include "settings/record_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/text_stream.h"
#include "settings/messages.h"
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

RecordLayout layoutFor(StoreFile file) {
    RecordLayout layout{file, storeFileName(file), {0}, file == StoreFile::Options};
    std::vector<std::pair<int, int>> byPosition;  // (position in the record, row)
    for (int row = 1; row < Setting::kFieldCount; ++row) {
        const StoredAt& at = kSettingFields[row].stored;
        if (at.file == file) byPosition.emplace_back(at.position, row);
    }
    std::sort(byPosition.begin(), byPosition.end());
    for (const auto& [position, row] : byPosition) layout.rows.push_back(row);
    return layout;
}

// The record's lines from its value `from` on (its label first) through
// "END", each ending in LF; from 0 the whole record, "START" first.
std::string recordText(const RecordLayout& layout, const Setting& setting, int from) {
    std::string text;
    if (from == 0) text += "START\n";
    for (std::size_t i = static_cast<std::size_t>(from); i < layout.rows.size(); ++i) {
        text += kSettingFields[layout.rows[i]].label;
        text += '\n';
        text += setting.field(layout.rows[i]);
        text += '\n';
    }
    text += "END\n";
    return text;
}

// Copies the lines of a record file without the records of one name.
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

enum class Opened { Yes, Missing, Failed };

Opened openForReading(TextReader& reader, const std::string& path) {
    errno = 0;
    if (detail::openStoreFile(reader, path)) return Opened::Yes;
    return errno == ENOENT ? Opened::Missing : Opened::Failed;
}

}  // namespace

const RecordLayout& recordLayout(StoreFile file) {
    static const RecordLayout settings = layoutFor(StoreFile::Settings);
    static const RecordLayout options = layoutFor(StoreFile::Options);
    return file == StoreFile::Options ? options : settings;
}

RecordFile::RecordFile(std::string folder, StoreFile file)
    : m_folder(std::move(folder)), m_layout(&recordLayout(file)) {}

std::string RecordFile::path() const { return m_folder + std::string(m_layout->fileName); }

Failure RecordFile::cannotOpen() const { return msg::cannotOpenStoreFile(m_layout->fileName, errno); }

Result<RecordLookup> RecordFile::find(std::string_view name) const {
    return detail::withinMemory(
        [&]() -> Result<RecordLookup> {
            TextReader reader;
            RecordLookup lookup;
            lookup.values.resize(static_cast<std::size_t>(m_layout->valueCount()));
            if (const Opened opened = openForReading(reader, path()); opened != Opened::Yes) {
                if (opened == Opened::Missing && m_layout->mayBeMissing) return lookup;
                return cannotOpen();
            }

            enum class State { Outside, AwaitingName, InWanted, InOther };
            State state = State::Outside;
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
                        lookup.entered = lookup.entered || state == State::InWanted;
                    } else if (state == State::InWanted && lookup.count < m_layout->valueCount()) {
                        lookup.values[static_cast<std::size_t>(lookup.count++)] = line;
                    }
                }
            }
            if (reader.failed()) return cannotOpen();
            return lookup;
        },
        [&] { return msg::cannotOpenStoreFile(m_layout->fileName, ENOMEM); });
}

Status RecordFile::appendRecord(const Setting& setting) const {
    return detail::withinMemory(
        [&]() -> Status {
            // Appending in place could leave half a record behind on a failed write;
            // the whole new content goes through the work file instead.
            Result<detail::RawFile> old = detail::readRaw(path(), m_layout->fileName);
            if (!old) return old.failure();
            // A file that may not be written cannot be opened for appending.
            if (!old.value().missing && !detail::writableOrMissing(path())) return cannotOpen();
            // The new record must be the last one readers see, so it goes before a
            // 0x1A that ends their reading.
            const std::string content =
                detail::appendAtVisibleEnd(old.value().bytes, recordText(*m_layout, setting, 0));
            return detail::WorkFile(m_folder, m_layout->fileName).commitBytes(content);
        },
        [&] { return msg::updateFailure(m_layout->fileName, ENOMEM); });
}

Status RecordFile::replaceRecord(const Setting& setting) const {
    return detail::withinMemory(
        [&]() -> Status {
            TextReader reader;
            if (!detail::openStoreFile(reader, path())) return cannotOpen();
            detail::WorkFile work(m_folder, m_layout->fileName);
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
                        out.write(recordText(*m_layout, setting, 1));
                        replaced = true;
                        state = State::Skipping;
                    }
                }
            }
            return work.commitRewrite(reader);
        },
        [&] { return msg::updateFailure(m_layout->fileName, ENOMEM); });
}

Status RecordFile::deleteRecord(std::string_view name) const {
    return detail::withinMemory(
        [&]() -> Status {
            TextReader reader;
            if (const Opened opened = openForReading(reader, path()); opened != Opened::Yes) {
                if (opened == Opened::Missing && m_layout->mayBeMissing) return success();
                return cannotOpen();
            }
            detail::WorkFile work(m_folder, m_layout->fileName);
            if (Status status = work.open(); !status) return status;
            RecordDeleter deleter(name, work.writer());
            std::string line;
            while (reader.readLine(line)) deleter.take(line);
            deleter.finish();
            return work.commitRewrite(reader);
        },
        [&] { return msg::updateFailure(m_layout->fileName, ENOMEM); });
}

}  // namespace korimbe
