// The record lookup on any file and any name, and appendRecord into any file.
//
// Input: the name to look up, LF, the name of a record to append, LF, its 24
// values separated by 0x1F (missing ones are "v<position>"), LF, then the
// bytes of korim2.ini.
//
// Checked:
// - find never fails on a readable file, gives k <= 24, found only with
//   k >= 1, and agrees with the model lookup of store_model.h;
// - appendRecord(R) succeeds, keeps every byte that readers see and every byte
//   from a 0x1A on, and then, for the name N of R:
//   when R reads back (every field one value line: non-empty, not START or
//   END, not a label, no LF or 0x1A) and the file held no record named N
//   before, find(N) gives exactly R's 24 values. (The program never appends
//   a name that has a record, since such a name is in the name list and is
//   replaced instead; an earlier record of N would be found first.)
//   When N had a record, find(N) gives what it gave before, whatever R holds.
//   When R reads back, every other name's lookup is unchanged too: an append
//   never changes what an earlier record reads as, also when that record
//   lacks its END at the end of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "settings/settings_file.h"
#include "store_model.h"

using namespace korimbe;
using namespace korimbe::fuzz;

namespace {

void checkAgainstModel(const Result<Lookup>& got, const ModelLookup& want) {
    FUZZ_CHECK(got.ok(), "find reads a readable file");
    const Lookup& l = got.value();
    FUZZ_CHECK(l.count >= 0 && l.count <= Setting::kValueCount, "k is 0..24");
    FUZZ_CHECK(!l.found || l.count >= 1, "found only with a value");
    FUZZ_CHECK(l.found == (want.entered && want.count >= 1), "found as the model");
    FUZZ_CHECK(l.count == want.count, "k as the model");
    for (int i = 0; i < l.count; ++i) FUZZ_CHECK(l.values[i] == want.values[i], "values as the model");
}

bool sameLookup(const Lookup& a, const Lookup& b) {
    if (a.found != b.found || a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i) {
        if (a.values[i] != b.values[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string wanted(takeLine(input));
    const Setting record = takeRecord(input);
    const std::string_view file = input;

    const std::string& folder = scratchFolder();
    const std::string path = folder + "korim2.ini";
    writeFile(path, file);
    const SettingsFile settings(folder);

    const std::vector<std::string> lines = textLines(file);
    const Result<Lookup> before = settings.find(wanted);
    checkAgainstModel(before, lookup(lines, wanted));
    const Result<Lookup> beforeAppended = settings.find(record.name);
    const bool hadRecord = lookup(lines, record.name).entered;

    FUZZ_CHECK(settings.appendRecord(record).ok(), "appendRecord succeeds on a writable file");
    FUZZ_CHECK(!exists(folder + "korimwork"), "no work file is left behind");
    const std::string after = readFile(path);
    const std::size_t visible = std::min(file.find('\x1A'), file.size());
    FUZZ_CHECK(after.compare(0, visible, file.substr(0, visible)) == 0, "what readers saw is kept");
    FUZZ_CHECK(
        after.size() >= file.size() - visible && after.compare(after.size() - (file.size() - visible),
                                                               std::string::npos, file.substr(visible)) == 0,
        "the bytes from a 0x1A on are kept at the end");

    const std::vector<std::string> linesAfter = textLines(after);
    const Result<Lookup> appended = settings.find(record.name);
    checkAgainstModel(appended, lookup(linesAfter, record.name));
    if (readsBack(record) && !hadRecord) {
        FUZZ_CHECK(appended.value().found && appended.value().count == Setting::kValueCount,
                   "the appended record is found with 24 values");
        for (int p = 1; p <= Setting::kValueCount; ++p) {
            FUZZ_CHECK(appended.value().values[p - 1] == record.field(p), "the appended values read back");
        }
    } else if (hadRecord) {
        FUZZ_CHECK(sameLookup(beforeAppended.value(), appended.value()),
                   "an earlier record of the name still wins");
    }
    if (wanted != record.name && readsBack(record)) {
        const Result<Lookup> other = settings.find(wanted);
        checkAgainstModel(other, lookup(linesAfter, wanted));
        FUZZ_CHECK(sameLookup(before.value(), other.value()), "an append changes no other name's lookup");
    }
    return 0;
}
