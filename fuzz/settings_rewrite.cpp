// The rewrites of korim2.ini and korim1.ini on any file.
//
// Input: a name, LF, 24 values separated by 0x1F (missing ones are
// "v<position>"), LF, then file bytes, used as korim2.ini and as korim1.ini.
//
// Checked against the model of store_model.h, byte for byte (every line the
// readers see, written back with CR LF; bytes from a 0x1A on are not lines
// and follow the rewritten lines unchanged):
// - replaceRecord(R), when R reads back: the first record named N keeps its
//   lines through the name line, its old value lines (through its END, or up
//   to the START that follows when it has none) give way to R's 49 lines, and
//   every other line stays; find(N) then gives R's values. Without a record
//   named N the file is rewritten unchanged.
// - deleteRecord(N), for any N: every record named N goes from its START
//   through its END (or up to the next START, or the end), every other line
//   stays, and no record named N is left.
// - NameList::deleteName(N) drops exactly the lines equal to N;
//   NameList::appendName(N), when N is one line (non-empty, no LF or 0x1A),
//   makes N the last name loaded after the names there were.
// No operation leaves the work file behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "store_model.h"

using namespace korimbe;
using namespace korimbe::fuzz;

namespace {

// What a rewrite keeps after the lines: every byte from the first 0x1A on.
std::string hiddenTail(std::string_view file) {
    const std::size_t end = file.find('\x1A');
    return end == std::string_view::npos ? std::string() : std::string(file.substr(end));
}

std::vector<std::string> replaced(const std::vector<std::string>& lines, const Setting& s) {
    const std::vector<Span> spans = recordsNamed(lines, s.name);
    if (spans.empty()) return lines;
    const Span& r = spans.front();
    std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(r.name) + 1);
    for (int p = 1; p <= Setting::kValueCount; ++p) {
        out.emplace_back(kSettingFields[p].label);
        out.push_back(s.field(p));
    }
    out.emplace_back("END");
    out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(r.next), lines.end());
    return out;
}

std::vector<std::string> deleted(const std::vector<std::string>& lines, std::string_view name) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (const Span& r : recordsNamed(lines, name)) {
        out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(from),
                   lines.begin() + static_cast<std::ptrdiff_t>(r.start));
        from = r.next;
    }
    out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    return out;
}

// A START that reaches the next START without a name line in between (only
// labels and empty lines): a record that never got its name.
bool hasStartBeforeStart(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isStart(lines[i])) continue;
        std::size_t j = i + 1;
        while (j < lines.size() && !isStart(lines[j]) && !isEnd(lines[j]) && !isValue(lines[j])) ++j;
        if (j < lines.size() && isStart(lines[j])) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const Setting record = takeRecord(input);
    const std::string_view file = input;
    const std::vector<std::string> lines = textLines(file);

    const std::string& folder = scratchFolder();
    const std::string settingsPath = folder + "korim2.ini";
    const std::string namesPath = folder + "korim1.ini";
    const std::string workPath = folder + "korimwork";
    const SettingsFile settings(folder);
    const NameList names(folder);

    if (readsBack(record)) {
        writeFile(settingsPath, file);
        FUZZ_CHECK(settings.replaceRecord(record).ok(), "replaceRecord succeeds");
        FUZZ_CHECK(!exists(workPath), "no work file after replaceRecord");
        const std::string after = readFile(settingsPath);
        FUZZ_CHECK(after == storedLines(replaced(lines, record)) + hiddenTail(file),
                   "replaceRecord changes only the value lines");
        if (!recordsNamed(lines, record.name).empty()) {
            const Result<Lookup> found = settings.find(record.name);
            FUZZ_CHECK(found.ok() && found.value().found && found.value().count == Setting::kValueCount,
                       "the replaced record is found with 24 values");
            for (int p = 1; p <= Setting::kValueCount; ++p) {
                FUZZ_CHECK(found.value().values[p - 1] == record.field(p), "the new values read back");
            }
        }
    }

    writeFile(settingsPath, file);
    FUZZ_CHECK(settings.deleteRecord(record.name).ok(), "deleteRecord succeeds");
    FUZZ_CHECK(!exists(workPath), "no work file after deleteRecord");
    const std::string afterDelete = readFile(settingsPath);
    FUZZ_CHECK(afterDelete == storedLines(deleted(lines, record.name)) + hiddenTail(file),
               "deleteRecord removes the records of the name and keeps every other line");
    // Removing a record joins what stood before it to what follows it. Only a
    // START still waiting for its name line can then take a line from outside
    // every record as its name, so only a file without such a START is sure to
    // keep no record of the name (the kept lines are byte for byte, above).
    if (!hasStartBeforeStart(lines)) {
        FUZZ_CHECK(recordsNamed(textLines(afterDelete), record.name).empty(),
                   "no record of the name is left");
    }

    writeFile(namesPath, file);
    FUZZ_CHECK(names.deleteName(record.name).ok(), "deleteName succeeds");
    FUZZ_CHECK(!exists(workPath), "no work file after deleteName");
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line != record.name) kept.push_back(line);
    }
    FUZZ_CHECK(readFile(namesPath) == storedLines(kept) + hiddenTail(file),
               "deleteName drops exactly the equal lines");

    const std::string& name = record.name;
    if (!name.empty() && name.find('\n') == std::string::npos && name.find('\x1A') == std::string::npos) {
        writeFile(namesPath, file);
        FUZZ_CHECK(names.appendName(name).ok(), "appendName succeeds");
        FUZZ_CHECK(!exists(workPath), "no work file after appendName");
        const Result<std::vector<std::string>> loaded = names.load();
        std::vector<std::string> expected = lines;
        expected.push_back(name);
        FUZZ_CHECK(loaded.ok() && loaded.value() == expected, "the appended name is the last one loaded");
    }
    return 0;
}
