#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/name_list.h"
#include "settings/store.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

// A record in LF form with the given value lines after "START" and a label.
std::string rec(std::string_view name, std::vector<std::string> values, bool end = true) {
    std::string text = "START\n//n\n" + std::string(name) + "\n";
    for (const std::string& v : values) text += v + "\n";
    // Without END the record is closed by the next START or by the end of the file, which is what
    // the tests of damaged files need.
    return end ? text + "END\n" : text;
}

// Both ends are included, so numbers(1, 5) gives v1 to v5. The number in a value is its position
// in the record, which makes a shifted value show at once.
std::vector<std::string> numbers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("v" + std::to_string(i));
    return out;
}

// GoogleTest builds a new fixture object for each test, so each one starts with a fresh folder
// that holds none of the store's files.
class StoreTest : public ::testing::Test {
protected:
    void put(std::string_view name, std::string_view bytes) { writeBytes(dir.file(name), bytes); }
    std::string settingsBytes() { return readBytes(dir.file("korim2.ini")).value_or("<missing>"); }
    std::string namesBytes() { return readBytes(dir.file("korim1.ini")).value_or("<missing>"); }
    // symlink_status() looks at the link itself. A plain exists() on the path would follow it and
    // report a link that leads nowhere as gone.
    bool workFileGone() { return !fs::exists(fs::symlink_status(dir.file("korimwork"))); }

    // Has to stay in front of the two members below: members are initialised in the order of their
    // declaration, and both take their folder from dir.
    TempDir dir;
    SettingsFile settings{dir.path()};
    NameList names{dir.path()};
};

// ------------------------------------------------------------------ lookup

TEST_F(StoreTest, LookupFollowsTheRecordGrammar) {
    // The cases spell out the grammar. After START, empty lines and lines that begin with "//" are
    // passed over; the first other line is the name and the following ones are values, up to END,
    // the next START or the end of the file. A name with no value after it counts as not found,
    // and values past the 24th are not counted.
    struct Case {
        const char* what;
        std::string file;  // LF form unless raw
        std::string name;
        bool found;
        int count;
        std::vector<std::string> firstValues;
        bool raw = false;
    };
    // In the first case record A holds the value "1" and a later record is named "1". The lookup
    // must pass over the value line and return "4" from the later record. Literals such as "a\xFF"
    // "b" are split because a hex escape takes in all the hex digits that follow it, and b is one.
    const Case cases[] = {
        {"a name that is an earlier record's value",
         rec("A", {"1", "x"}) + rec("1", {"4"}),
         "1",
         true,
         1,
         {"4"}},
        {"empty name", rec("A", {"1"}) + "START\n\nEND\n", "", false, 0, {}},
        {"name followed by END", rec("A", {}), "A", false, 0, {}},
        {"early END", rec("A", numbers(1, 5)), "A", true, 5, {"v1", "v2", "v3", "v4", "v5"}},
        {"empty lines take no position", "START\nA\n\n2\n\n3\nEND\n", "A", true, 2, {"2", "3"}},
        {"30 values", rec("A", numbers(1, 30)), "A", true, 24, numbers(1, 24)},
        {"missing END stops at the next START",
         rec("A", {"1"}, false) + rec("B", {"2"}),
         "A",
         true,
         1,
         {"1"}},
        {"record after one without END", rec("A", {"1"}, false) + rec("B", {"2"}), "B", true, 1, {"2"}},
        {"first of two records", rec("A", {"1"}) + rec("A", {"2"}), "A", true, 1, {"1"}},
        {"values outside records", "A\n1\n" + rec("B", {"2"}), "A", false, 0, {}},
        {"START as a name", rec("START", {"1"}), "START", false, 0, {}},
        {"label as a name", rec("//x", {"1"}), "//x", false, 0, {}},
        {"case-sensitive", rec("A", {"1"}), "a", false, 0, {}},
        {"whole names", rec("abc", {"1"}), "ab", false, 0, {}},
        {"END without line feed",
         crlf(rec("A", {"1"})).substr(0, crlf(rec("A", {"1"})).size() - 2),
         "A",
         true,
         1,
         {"1"},
         true},
        {"bare LF line ends", rec("A", {"1", "2"}), "A", true, 2, {"1", "2"}, true},
        {"0xFF is data", "START\n\xFF\n\xFF\xFF\nEND\n" + rec("B", {"2"}), "B", true, 1, {"2"}},
        {"0xFF in a value",
         rec("A", {"a\xFF"
                   "b",
                   "2"}),
         "A",
         true,
         2,
         {"a\xFF"
          "b",
          "2"}},
        {"0x1A ends the file", rec("A", {"1"}) + "\x1A" + rec("B", {"2"}), "B", false, 0, {}},
        {"lone CR stays in the value", "START\r\nA\r\nx\ry\r\nEND\r\n", "A", true, 1, {"x\ry"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raw cases are about the line ends themselves, so crlf() must not touch them.
        put("korim2.ini", c.raw ? c.file : crlf(c.file));
        Result<Lookup> result = settings.find(c.name);
        ASSERT_TRUE(result.ok()) << result.message();
        const Lookup& lookup = result.value();
        EXPECT_EQ(c.found, lookup.found);
        EXPECT_EQ(c.count, lookup.count);
        // Compared one by one because lookup.values also has places for fields the record did not
        // supply; the count above tells how many it did.
        for (std::size_t i = 0; i < c.firstValues.size(); ++i) EXPECT_EQ(c.firstValues[i], lookup.values[i]);
    }
}

// The record ends after five values, so field 5 is the last one copied and field 6 the first that
// keeps what the target held. The name is not copied either: "kept" stays although the record is
// A's.
TEST_F(StoreTest, CopyIntoKeepsFieldsTheRecordDidNotSupply) {
    put("korim2.ini", crlf(rec("A", numbers(1, 5))));
    Lookup lookup = settings.find("A").value();
    Setting s = sampleSetting("kept");
    lookup.copyInto(s);
    EXPECT_EQ("kept", s.name);
    EXPECT_EQ("v5", s.field(5));
    EXPECT_EQ(sampleSetting().field(6), s.field(6));

    Setting part = sampleSetting();
    // The predicate sees the table row of each field, so fields are chosen by key. The two keys
    // are positions 2 and 3; positions 1 and 4 on either side stay as they were although the
    // record has values for them.
    lookup.copyIf(part,
                  [](const FieldInfo& f) { return f.key == "extension" || f.key == "upperCaseExtension"; });
    EXPECT_EQ(sampleSetting().field(1), part.field(1));
    EXPECT_EQ("v2", part.field(2));
    EXPECT_EQ("v3", part.field(3));
    EXPECT_EQ(sampleSetting().field(4), part.field(4));

    // Stops the test on a null pointer, since the next line dereferences it. escapeAmp is field 5,
    // the last one the record supplies.
    ASSERT_NE(nullptr, lookup.value(&Setting::escapeAmp));
    EXPECT_EQ("v5", *lookup.value(&Setting::escapeAmp));
    EXPECT_EQ(nullptr, lookup.value(&Setting::escapeLt));  // the record ended before it
}

TEST_F(StoreTest, InstalledSettingsHoldAValidDefault) {
    const std::string installed = std::string(KORIMBE_TEST_DATA) + "/../../data/";
    Result<Lookup> result = SettingsFile(installed).find(kDefaultName);
    ASSERT_TRUE(result.ok());
    const Lookup& lookup = result.value();
    ASSERT_TRUE(lookup.found);
    ASSERT_EQ(24, lookup.count);
    Setting s;
    s.name = kDefaultName;
    lookup.copyInto(s);
    // The installed values must be ones that a save would accept, or the built-in setting could
    // not be written back unchanged.
    EXPECT_TRUE(SettingsFile::checkReadsBack(s).ok());
    EXPECT_NE(std::string::npos, std::string("1234").find(s.mode));
    EXPECT_EQ("0", s.eightTag);
    // Records and names live in separate files, so the default has to be looked for in both.
    const std::vector<std::string> listed = NameList(installed).load().value();
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), kDefaultName));
}

// ------------------------------------------------------------------ save

TEST_F(StoreTest, SaveNewAppendsTheExactRecordAndName) {
    const std::string before = crlf(recordText(sampleSetting(kDefaultName)) + recordText(sampleSetting("A")));
    put("korim2.ini", before);
    put("korim1.ini", crlf(kDefaultName + "\nA\n"));

    const auto outcome = saveSettingAs(dir.path(), "B", sampleSetting("B"));
    ASSERT_TRUE(outcome.ok()) << outcome.message();
    EXPECT_EQ(SaveOutcome::New, outcome.value());
    EXPECT_TRUE(sameBytes(before + fixture("record_b.txt"), settingsBytes()));
    EXPECT_TRUE(sameBytes(crlf(kDefaultName + "\nA\nB\n"), namesBytes()));
    EXPECT_TRUE(workFileGone());
}

TEST_F(StoreTest, SaveExistingReplacesOnlyItsValueLines) {
    // Lines outside records, empty lines and a later record of the same name
    // are all copied as they stand; the last line has no line feed.
    const std::string around = "note\n\n";
    auto file = [&](const Setting& a) {
        return around + recordText(sampleSetting(kDefaultName)) + "\n" + recordText(a) + "tail\n" +
               recordText(sampleSetting("A")) + "last";
    };
    put("korim2.ini", crlf(file(sampleSetting("A"))));
    put("korim1.ini", crlf(kDefaultName + "\nA\n"));
    Setting changed = sampleSetting("A");
    changed.mode = "3";
    changed.fontName = "Serif";

    const auto outcome = saveSettingAs(dir.path(), "A", changed);
    ASSERT_TRUE(outcome.ok()) << outcome.message();
    EXPECT_EQ(SaveOutcome::Replaced, outcome.value());
    // Only the first record of the name is replaced.
    EXPECT_TRUE(sameBytes(crlf(file(changed) + "\n"), settingsBytes()));
    EXPECT_TRUE(sameBytes(crlf(kDefaultName + "\nA\n"), namesBytes()));
    EXPECT_TRUE(workFileGone());
}

TEST_F(StoreTest, SaveComparesWholeNamesExactly) {
    const std::string before = crlf(recordText(sampleSetting("A")) + recordText(sampleSetting("abc")));
    put("korim2.ini", before);
    put("korim1.ini", crlf("A\nabc\n"));
    for (const char* name : {"a", "ab"}) {
        const auto outcome = saveSettingAs(dir.path(), name, sampleSetting(name));
        ASSERT_TRUE(outcome.ok()) << outcome.message();
        EXPECT_EQ(SaveOutcome::New, outcome.value()) << name;
    }
    EXPECT_TRUE(sameBytes(before + crlf(recordText(sampleSetting("a")) + recordText(sampleSetting("ab"))),
                          settingsBytes()));
    EXPECT_TRUE(sameBytes(crlf("A\nabc\na\nab\n"), namesBytes()));
}

// The value line "1" in A's record stands before the record named "1". A search for the bare line
// would hit A's mode and damage that record; the name line has to be found by its place after
// START.
TEST_F(StoreTest, ReplaceFindsTheNameLineNotAnEqualValue) {
    Setting a = sampleSetting("A");
    a.mode = "1";
    put("korim2.ini", crlf(recordText(a) + recordText(sampleSetting("1"))));
    Setting one = sampleSetting("1");
    one.mode = "4";
    ASSERT_TRUE(settings.replaceRecord(one).ok());
    EXPECT_TRUE(sameBytes(crlf(recordText(a) + recordText(one)), settingsBytes()));
}

TEST_F(StoreTest, ReplaceOfAMissingRecordRewritesUnchanged) {
    // Bare LFs come back as CR LF: the rewrite is a text-mode copy.
    const std::string before = recordText(sampleSetting("A")) + "\n";
    put("korim2.ini", before);
    put("korimwork", std::string(100000, 'x'));  // leftover from an earlier run
    const Status replaced = settings.replaceRecord(sampleSetting("Z"));
    ASSERT_TRUE(replaced.ok()) << replaced.message();
    EXPECT_TRUE(sameBytes(crlf(before), settingsBytes()));
    EXPECT_TRUE(workFileGone());
}

TEST_F(StoreTest, ReplaceOfARecordWithoutEndKeepsTheNextRecord) {
    const std::string next = recordText(sampleSetting("C"));
    // A's old record has no END, so it reaches up to the START of C. The lines "//x" and "old" go,
    // the new record brings its own END, and C must stay whole.
    put("korim2.ini", crlf("START\n" + kNameLabel + "\nA\n//x\nold\n" + next));
    Setting a = sampleSetting("A");
    ASSERT_TRUE(settings.replaceRecord(a).ok());
    EXPECT_TRUE(sameBytes(crlf(recordText(a) + next), settingsBytes()));
}

TEST_F(StoreTest, AppendAddsTheMissingLineFeedFirst) {
    // A missing file is created; a last line without LF gets one before the
    // new lines. Bytes already there, bare LFs included, are not touched.
    ASSERT_TRUE(settings.appendRecord(sampleSetting("B")).ok());
    ASSERT_TRUE(names.appendName("B").ok());
    EXPECT_TRUE(sameBytes(fixture("record_b.txt"), settingsBytes()));
    EXPECT_TRUE(sameBytes("B\r\n", namesBytes()));

    // The bare line feed after "x" stays here, while a replacement or deletion would turn it into
    // CR LF: appending copies the old bytes as they are.
    put("korim2.ini", "x\nEND");
    put("korim1.ini", "A\nB");
    ASSERT_TRUE(settings.appendRecord(sampleSetting("B")).ok());
    ASSERT_TRUE(names.appendName("C").ok());
    EXPECT_TRUE(sameBytes("x\nEND\r\n" + fixture("record_b.txt"), settingsBytes()));
    EXPECT_TRUE(sameBytes("A\nB\r\nC\r\n", namesBytes()));
    // Shows why the line feed matters: without it the last line would read "ENDSTART", no record
    // would open there and B would not be found.
    EXPECT_EQ("2", settings.find("B").value().values[0]);
    EXPECT_TRUE(workFileGone());
}

TEST_F(StoreTest, SaveRefusesTextsThatWouldNotReadBack) {
    struct Case {
        int position;
        std::string value;
        std::string message;  // empty: only that it is refused
    };
    const Case cases[] = {
        {0, "",
         "\x90\xDD\x92\xE8\x96\xBC\x82\xC9\x8E\x67\x82\xA6\x82\xC8\x82\xA2\x96\xBC\x91\x4F\x82\xC5\x82\xB7: "
         "\x8B\xF3\x82\xC5\x82\xB7"},  // 設定名に使えない名前です: 空です
        {4, "//1",
         "\"\x82\xC9\x8E\x67\x82\xA6\x82\xC8\x82\xA2\x92\x6C\x82\xC5\x82\xB7: \x81\x75//\x81\x76\x82\xC5\x8E"
         "\x6E\x82\xDC\x82\xE9\x82\xE0\x82\xCC\x82\xCD\x8E\x67\x82\xA6\x82\xDC\x82\xB9\x82\xF1"},
        {11, "MS\nGothic",
         "\x83\x74\x83\x48\x83\x93\x83\x67\x96\xBC\x82\xC9\x8E\x67\x82\xA6\x82\xC8\x82\xA2\x92\x6C"
         "\x82\xC5\x82\xB7: \x89\xFC\x8D\x73\x82\xF0\x8A\xDC\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7"},
        {24, "e\x1Am",
         "\x92\x50\x88\xCA\x82\xC9\x8E\x67\x82\xA6\x82\xC8\x82\xA2\x92\x6C\x82\xC5\x82\xB7: \x95\xB6\x8E"
         "\x9A\x83\x52\x81\x5B\x83\x68 1A \x82\xF0\x8A\xDC\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7"},
        {0, "START", ""},
        {0, "END", ""},
        {0, "//A", ""},
        {1, "", ""},
        {10, "END", ""},
        {23, "START", ""},
    };
    const std::string before = crlf(recordText(sampleSetting("A")));
    put("korim2.ini", before);
    put("korim1.ini", "A\r\n");
    for (const Case& c : cases) {
        Setting s = sampleSetting("A");
        s.field(c.position) = c.value;
        SCOPED_TRACE("position " + std::to_string(c.position));
        const Status check = SettingsFile::checkReadsBack(s);
        ASSERT_FALSE(check.ok());
        if (!c.message.empty()) {
            EXPECT_TRUE(sameBytes(c.message, check.message()));
        }
        // The store refuses it as it stands, over an existing name or a new
        // one; the reserved field it always writes as its default.
        for (const char* name : {"A", "N"}) {
            if (c.position == 0 || c.position == 10) break;
            const auto outcome = saveSettingAs(dir.path(), name, s);
            ASSERT_FALSE(outcome.ok());
            EXPECT_EQ(check.message(), outcome.message());
        }
        if (c.position == 0) {
            // The save-name dialog's check gives the same refusal.
            Status nameCheck = SettingsFile::checkName(c.value);
            ASSERT_FALSE(nameCheck.ok());
            EXPECT_EQ(SettingsFile::checkReadsBack(s).message(), nameCheck.message());
        }
    }
    EXPECT_TRUE(sameBytes(before, settingsBytes()));
    EXPECT_TRUE(sameBytes("A\r\n", namesBytes()));

    // Texts that merely contain the markers are fine.
    Setting fine = sampleSetting(" START");
    fine.fontName = "a//b";
    fine.fontStyle = "END ";
    EXPECT_TRUE(SettingsFile::checkReadsBack(fine).ok());
    EXPECT_TRUE(SettingsFile::checkName("x/").ok());
}

// ------------------------------------------------------------------ delete

TEST_F(StoreTest, DeleteRemovesEveryRecordOfTheName) {
    // Unlike a save, which replaces the first record of a name, a deletion takes them all: A
    // stands near the beginning and again near the end. Deleting "1" must remove the record of
    // that name and leave C, whose mode is "1".
    const std::string def = recordText(sampleSetting(kDefaultName));
    const std::string b = recordText(sampleSetting("B"));
    Setting withOne = sampleSetting("C");
    withOne.mode = "1";  // a value line equal to the deleted name
    const std::string c = recordText(withOne);
    put("korim2.ini", crlf(def + recordText(sampleSetting("A")) + c + "\nfree text\n" + kNameLabel + "\n" +
                           recordText(sampleSetting("1")) + b + recordText(sampleSetting("A")) + "end"));
    ASSERT_TRUE(settings.deleteRecord("A").ok());
    // Works on the file the first deletion rewrote, so the expected text below shows both
    // together.
    ASSERT_TRUE(settings.deleteRecord("1").ok());
    EXPECT_TRUE(
        sameBytes(crlf(def + c + "\nfree text\n" + kNameLabel + "\n" + b + "end\n"), settingsBytes()));
    EXPECT_TRUE(workFileGone());
}

// What goes is the stretch from the record's START through its END. With no END it stops before
// the next START, so in the first case B's record survives A's deletion whole. A START that leads
// to no name belongs to nobody and stays, and so does a label outside a record.
TEST_F(StoreTest, DeleteFollowsTheRecordGrammarInDamagedFiles) {
    struct Case {
        const char* what;
        std::string before, name, after;  // LF form
    };
    // Stands behind or in front of the damaged part in each case, to show that the damage does not
    // spread to a sound record.
    const std::string b = rec("B", {"2"});
    const Case cases[] = {
        {"missing END stops at the next START, which stays", rec("A", {"1", "x"}, false) + b, "A", b},
        {"missing END at the end of the file", b + rec("A", {"1"}, false), "A", b},
        {"START with no label after it", "START\nEND\nSTART\n\n" + b, "B", "START\nEND\nSTART\n\n"},
        {"stray label outside records", kNameLabel + "\nB\n" + b, "B", kNameLabel + "\nB\n"},
        {"lines between START and the name go with the record", "START\n\n//n\n\nA\n1\nEND\n" + b, "A", b},
        {"a nameless START is kept", "START\n" + b, "B", "START\n"},
        {"name nobody carries", b + "x\n", "Q", b + "x\n"},
        {"empty name", b + "\n\n", "", b + "\n\n"},
    };
    // The empty name deletes nothing here, whereas NameList::deleteName("") drops the empty lines
    // of its file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("korim2.ini", crlf(c.before));
        ASSERT_TRUE(settings.deleteRecord(c.name).ok());
        EXPECT_TRUE(sameBytes(crlf(c.after), settingsBytes()));
    }
}

// The older way to delete: hold "START" and the name label back and write
// them again before every name line that stays. On files the store writes,
// the grammar-based delete must give the same bytes.
std::string holdBackDelete(const std::string& lfText, const std::string& name) {
    std::string out;
    // afterLabel says that the next line is a name; deleting lasts from a matching name through
    // that record's END.
    bool afterLabel = false, deleting = false;
    std::size_t at = 0;
    while (at < lfText.size()) {
        const std::size_t lf = lfText.find('\n', at);
        const std::string line = lfText.substr(at, lf - at);
        // Needs a line feed at the end of the last line too. Without one, find() gives npos, npos
        // + 1 wraps to 0 and the loop would start over from the beginning.
        at = lf + 1;
        if (line == kNameLabel) {
            afterLabel = true;
        } else if (afterLabel) {
            afterLabel = false;
            if (line == name) {
                deleting = true;
            } else {
                // START and the label were held back until the name was known. For a name that
                // stays they are written now, and the name itself follows in the step below.
                out += "START\n" + kNameLabel + "\n";
            }
        }
        if (!deleting && line != "START" && line != kNameLabel) {
            out += line + "\n";
        } else if (line == "END") {
            // Reached only while deleting, since an END outside a deleted record is copied above.
            // The END of the deleted record is therefore dropped as well. Deleting A from START,
            // label, A, 1, END writes nothing at all.
            deleting = false;
        }
    }
    return out;
}

TEST_F(StoreTest, DeleteMatchesTheHoldBackMethodOnWellFormedFiles) {
    const std::vector<std::string> pool = {"A", "B", "1", "2", kDefaultName};
    // A fixed seed gives the same files on every run, so a failing round can be repeated.
    unsigned seed = 1;
    // Unsigned arithmetic wraps, which the generator relies on. The shift drops the low bits,
    // which repeat after very few steps in a generator of this kind.
    auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        // From 0 to 5 records, so an empty file comes up too.
        for (int r = next() % 6; r > 0; --r) {
            // About one record in three gets a stray line before it. These lines end in a line
            // feed, as holdBackDelete() needs.
            if (next() % 3 == 0) text += next() % 2 ? "\n" : "some text 1\n";
            Setting s = sampleSetting(pool[next() % pool.size()]);
            s.mode = pool[next() % 4];  // values that equal names
            text += recordText(s);
        }
        // The name may have no record in this file, which tests a deletion that changes nothing,
        // or several, which must all go.
        const std::string name = pool[next() % pool.size()];
        put("korim2.ini", crlf(text));
        ASSERT_TRUE(settings.deleteRecord(name).ok());
        ASSERT_TRUE(sameBytes(crlf(holdBackDelete(text, name)), settingsBytes())) << "round " << round;
    }
}

// ------------------------------------------------------------------ failures

TEST_F(StoreTest, MissingOrUnreachableFilesAreReported) {
    // Nothing there yet.
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, settings.find("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, settings.replaceRecord(sampleSetting("A")).message()));
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, settings.deleteRecord("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.load().message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.deleteName("A").message()));
    EXPECT_TRUE(workFileGone());

    // A program folder below a regular file: nothing there can be opened or made.
    put("plain", "x");
    const std::string below = dir.file("plain") + "/";
    SettingsFile lost(below);
    NameList lostNames(below);
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, lost.find("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, lost.appendRecord(sampleSetting("A")).message()));
    // A save cannot even take the folder's lock.
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, saveSettingAs(below, "A", sampleSetting("A")).message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, lostNames.appendName("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, lostNames.load().message()));

    // Files that are folders.
    fs::create_directory(dir.file("korim2.ini"));
    fs::create_directory(dir.file("korim1.ini"));
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, settings.find("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, settings.appendRecord(sampleSetting("A")).message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.appendName("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.load().message()));
}

// Each write of the store, run against files that must survive it.
struct Write {
    // The objects are passed in so that cleanResult() can run the same write in a folder of its
    // own. onNameList tells which of the two files the write changes and so which one to compare.
    const char* what;
    std::function<Status(const SettingsFile&, const NameList&)> run;
    bool onNameList;
};
// The entries expect korim2.ini to hold a record A and korim1.ini a line "A". replaceRecord writes
// the sample values again, so on a file made from sampleSetting("A") its result equals the old
// content.
const Write kWrites[] = {
    {"appendRecord", [](auto& s, auto&) { return s.appendRecord(sampleSetting("N")); }, false},
    {"replaceRecord", [](auto& s, auto&) { return s.replaceRecord(sampleSetting("A")); }, false},
    {"deleteRecord", [](auto& s, auto&) { return s.deleteRecord("A"); }, false},
    {"appendName", [](auto&, auto& n) { return n.appendName("N"); }, true},
    {"deleteName", [](auto&, auto& n) { return n.deleteName("A"); }, true},
};

TEST_F(StoreTest, AWorkFileInTheWayIsReportedByName) {
    const std::string oldSettings = crlf(recordText(sampleSetting("A")));
    put("korim2.ini", oldSettings);
    put("korim1.ini", "A\r\n");
    // A leftover file of this name is removed before a write, but a folder, even an empty one, is
    // left standing and stops it. Appending fails like the rest because it uses the work file as
    // well.
    fs::create_directory(dir.file("korimwork"));
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        Status status = w.run(settings, names);
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(sameBytes(kCannotOpenWork, status.message()));
        EXPECT_TRUE(sameBytes(oldSettings, settingsBytes()));
        EXPECT_TRUE(sameBytes("A\r\n", namesBytes()));
        EXPECT_TRUE(fs::is_directory(dir.file("korimwork")));
    }
}

// What a write leaves in its file when nothing stands in its way.
[[maybe_unused]] std::string cleanResult(const Write& w, const std::string& settingsBytes,
                                         const std::string& namesBytes) {
    TempDir clean;
    writeBytes(clean.file("korim2.ini"), settingsBytes);
    writeBytes(clean.file("korim1.ini"), namesBytes);
    EXPECT_TRUE(w.run(SettingsFile(clean.path()), NameList(clean.path())).ok()) << w.what;
    return readBytes(clean.file(w.onNameList ? "korim1.ini" : "korim2.ini")).value_or("<missing>");
}

TEST_F(StoreTest, APlantedWorkFileIsRemovedNeverWrittenThrough) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: symbolic links and /dev/full";
#else
    const std::string oldSettings = crlf(recordText(sampleSetting("A")) + recordText(sampleSetting("C")));
    const std::string oldNames = "A\r\nC\r\n";
    fs::create_directory(dir.file("outside"));
    const struct {
        const char* what;
        std::function<void(const std::string& target)> plant;
    } kPlants[] = {
        {"a link out of the folder",
         [&](auto&) { fs::create_symlink(dir.file("outside/victim"), dir.file("korimwork")); }},
        {"a link to a full device", [&](auto&) { fs::create_symlink("/dev/full", dir.file("korimwork")); }},
        {"a hard link to the file itself", [&](auto& t) { fs::create_hard_link(t, dir.file("korimwork")); }},
    };
    for (const Write& w : kWrites) {
        const std::string expected = cleanResult(w, oldSettings, oldNames);
        const std::string target = dir.file(w.onNameList ? "korim1.ini" : "korim2.ini");
        for (const auto& plant : kPlants) {
            SCOPED_TRACE(std::string(w.what) + ", " + plant.what);
            put("korim2.ini", oldSettings);
            put("korim1.ini", oldNames);
            put("outside/victim", "victim");
            plant.plant(target);
            ASSERT_TRUE(w.run(settings, names).ok());
            EXPECT_TRUE(fileHolds(target, expected));
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_TRUE(fileHolds(dir.file("outside/victim"), "victim"));
            EXPECT_TRUE(workFileGone());
        }
    }
#endif
}

TEST_F(StoreTest, ARewriteKeepsTheFilesModeOwnerAndLink) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: mode bits, owners and symbolic links";
#else
    const std::string oldSettings = crlf(recordText(sampleSetting("A")) + recordText(sampleSetting("C")));
    const std::string oldNames = "A\r\nC\r\n";
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        const std::string expected = cleanResult(w, oldSettings, oldNames);
        const std::string name = w.onNameList ? "korim1.ini" : "korim2.ini";
        put("korim2.ini", oldSettings);
        put("korim1.ini", oldNames);
        // The file lives elsewhere in the folder; its name is a link to it.
        fs::create_directory(dir.file("real"));
        fs::rename(dir.file(name), dir.file("real/" + name));
        fs::create_symlink("real/" + name, dir.file(name));
        ::chmod(dir.file("real/" + name).c_str(), 0640);
        if (root) {
            ASSERT_EQ(0, ::chown(dir.file("real/" + name).c_str(), nobody, nobody));
        }
        // A leftover work file of mode 000 gives the new file nothing.
        put("korimwork", "old");
        ::chmod(dir.file("korimwork").c_str(), 0);

        ASSERT_TRUE(w.run(settings, names).ok());
        EXPECT_TRUE(fs::is_symlink(dir.file(name)));
        EXPECT_TRUE(fileHolds(dir.file("real/" + name), expected));
        struct stat info {};
        ASSERT_EQ(0, ::stat(dir.file("real/" + name).c_str(), &info));
        EXPECT_EQ(0640u, info.st_mode & 07777);
        if (root) {
            EXPECT_EQ(nobody, info.st_uid);
            EXPECT_EQ(nobody, info.st_gid);
        }
        EXPECT_TRUE(workFileGone());
        fs::remove(dir.file(name));
        fs::remove_all(dir.file("real"));
    }
#endif
}

TEST_F(StoreTest, AFileTheStoreMakesTakesTheModeOfTheSettingsFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: mode bits and umask";
#else
    put("korim2.ini", crlf(recordText(sampleSetting("A"))));
    put("korim1.ini", "A\r\n");
    ASSERT_EQ(0, ::chmod(dir.file("korim2.ini").c_str(), 0600));
    const mode_t mask = ::umask(022);
    const auto saved = saveSettingAs(dir.path(), "B", sampleSetting("B"));
    ::umask(mask);
    ASSERT_TRUE(saved.ok()) << saved.message();
    struct stat options {};
    ASSERT_EQ(0, ::stat(dir.file("korim3.ini").c_str(), &options));
    EXPECT_EQ(0600u, options.st_mode & 07777);
#endif
}

TEST_F(StoreTest, ARewriteKeepsWhatFollowsAnEndOfText) {
    // Readers stop at 0x1A; what stands behind it is kept, byte for byte,
    // after the rewritten part, as appending keeps it.
    const std::string hidden =
        "\x1A"
        "after\r\nSTART\nA\x1A\x1A";
    const std::string visible = crlf(recordText(sampleSetting("A")) + recordText(sampleSetting("C")));
    const struct {
        const char* what;
        bool onNameList;
        std::function<Status()> run;
        // The part in front of the first 0x1A, written out for each case; the comparison puts the
        // hidden bytes behind it unchanged.
        std::string expectedVisible;
    } kCases[] = {
        {"replaceRecord", false, [&] { return settings.replaceRecord(sampleSetting("A")); },
         crlf(recordText(sampleSetting("A")) + recordText(sampleSetting("C")))},
        {"deleteRecord", false, [&] { return settings.deleteRecord("A"); },
         crlf(recordText(sampleSetting("C")))},
        {"deleteName", true, [&] { return names.deleteName("A"); }, "C\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        put("korim2.ini", visible + hidden);
        // The hidden part has a line "A" of its own and, like the one in korim2.ini, a START
        // before it. Nothing behind 0x1A is read as a name or record, so deleting A must leave
        // both alone.
        put("korim1.ini", "A\r\nC\r\n" + hidden);
        ASSERT_TRUE(c.run().ok());
        EXPECT_TRUE(
            fileHolds(dir.file(c.onNameList ? "korim1.ini" : "korim2.ini"), c.expectedVisible + hidden));
    }
}

TEST_F(StoreTest, AReadErrorStopsTheRewrite) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: /proc/self/mem";
#else
    // This process's memory cannot be read from address 0.
    fs::create_symlink("/proc/self/mem", dir.file("korim2.ini"));
    fs::create_symlink("/proc/self/mem", dir.file("korim1.ini"));
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, settings.find("A").message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.load().message()));
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        Status status = w.run(settings, names);
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(sameBytes(w.onNameList ? kUpdateErrorNameList : kUpdateErrorSettings, status.message()));
        EXPECT_TRUE(fs::is_symlink(dir.file(w.onNameList ? "korim1.ini" : "korim2.ini")));
        EXPECT_TRUE(workFileGone());
    }
#endif
}

TEST_F(StoreTest, SaveNewWithAnUnopenableNameListWritesNothing) {
    put("korim2.ini", "");
    fs::create_directory(dir.file("korim1.ini"));
    const auto outcome = saveSettingAs(dir.path(), "B", sampleSetting("B"));
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, outcome.message()));
    EXPECT_TRUE(sameBytes("", settingsBytes()));
    EXPECT_FALSE(fs::exists(dir.file("korim3.ini")));
}

}  // namespace
}  // namespace korimbe
