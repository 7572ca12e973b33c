// Saving and deleting a named setting as both front ends do it: the refusals,
// what each outcome writes, and one writer at a time in a folder.
#include "settings/store.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

#include "settings/messages.h"
#include "settings/name_list.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test runs on a new folder holding the built-in setting and "A", listed and recorded in the
// same order. No korim3.ini is there at the start, so a test that needs options on disk writes
// them itself or saves a setting first.
class SettingStore : public ::testing::Test {
protected:
    void SetUp() override {
        put("korim1.ini", crlf(kDefaultName + "\nA\n"));
        put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + recordText(sampleSetting("A"))));
    }
    void put(std::string_view name, std::string_view bytes) { writeBytes(dir.file(name), bytes); }
    // A file that cannot be read comes back as the marker text, so a byte comparison fails visibly
    // instead of matching an empty file.
    std::string bytes(std::string_view name) { return readBytes(dir.file(name)).value_or("<missing>"); }
    Lookup find(std::string_view name) { return SettingsFile(dir.path()).find(name).value(); }
    std::vector<std::string> names() { return NameList(dir.path()).load().value(); }
    // The four options the lookup gives for a found setting.
    std::vector<std::string> options(std::string_view name) {
        // Asks the file itself rather than find(), so that a failed lookup is reported with its
        // message. A failure or an unknown name gives an empty vector, which can never equal the
        // four values a test expects.
        const Result<Lookup> found = SettingsFile(dir.path()).find(name);
        EXPECT_TRUE(found.ok()) << found.message();
        if (!found || !found.value().found) return {};
        std::vector<std::string> out;
        // The order matches kDefaults and the arguments of withOptions(): input encoding, output
        // encoding, charset declaration, https links. The expected lists depend on it.
        for (SettingMember m : {&Setting::inputEncoding, &Setting::outputEncoding, &Setting::declareCharset,
                                &Setting::linkHttps})
            out.push_back(*found.value().value(m));
        return out;
    }

    TempDir dir;
};

// Runs each refusal through saveSettingAs and then compares both files byte for byte with their
// state before the loop, so that a refusal after a partial write would show up.
TEST_F(SettingStore, RefusalsAreTypedAndWriteNothing) {
    Setting unreadable = sampleSetting();
    // One empty value is enough for the whole record to be refused; everything else in the sample
    // can be stored, as the other tests show.
    unreadable.fontSize.clear();
    put("korim1.ini", crlf(kDefaultName + "\nA\nListed\n"));  // "Listed" has no record
    // Both snapshots must follow the rewrite of korim1.ini above, or the comparisons in the loop
    // would see the added "Listed" line as a change.
    const std::string settings = bytes("korim2.ini");
    const std::string list = bytes("korim1.ini");
    const struct {
        std::string name;
        Setting setting;
        StoreError error;
        // Left empty where the wording is not pinned; the loop then only requires that some
        // message is given.
        std::string message;
    } cases[] = {
        {kDefaultName, sampleSetting(), StoreError::BuiltInName, msg::chooseAnotherName()},
        {"", sampleSetting(), StoreError::EmptyName, msg::enterSettingName()},
        {"END", sampleSetting(), StoreError::WouldNotReadBack, SettingsFile::checkName("END").message()},
        {"N", unreadable, StoreError::WouldNotReadBack, ""},
        {"Listed", sampleSetting(), StoreError::NotFound, msg::settingNotFound("Listed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = saveSettingAs(dir.path(), c.name, c.setting);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(c.error, saved.failure().kind);
        if (!c.message.empty()) {
            EXPECT_TRUE(sameBytes(c.message, saved.message()));
        }
        EXPECT_NE("", saved.message());
        EXPECT_TRUE(sameBytes(settings, bytes("korim2.ini")));
        EXPECT_TRUE(sameBytes(list, bytes("korim1.ini")));
    }
    // The name check alone is the save-name dialog's.
    EXPECT_EQ(StoreError::EmptyName, checkSettingName("").failure().kind);
    // Only the empty name counts as missing: a single space is accepted as a name.
    EXPECT_TRUE(checkSettingName(" ").ok());

    const auto builtIn = deleteSetting(dir.path(), kDefaultName);
    ASSERT_FALSE(builtIn.ok());
    EXPECT_EQ(StoreError::BuiltInName, builtIn.failure().kind);
    EXPECT_TRUE(sameBytes(msg::cannotDelete(kDefaultName), builtIn.message()));
    // "Nothing" is in neither file. A name that just one of them holds is deleted successfully,
    // which DeleteTakesWhatEitherFileHolds covers.
    const auto missing = deleteSetting(dir.path(), "Nothing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(StoreError::NotFound, missing.failure().kind);
    EXPECT_TRUE(sameBytes(settings, bytes("korim2.ini")));
    EXPECT_TRUE(sameBytes(list, bytes("korim1.ini")));
}

TEST_F(SettingStore, SaveAppendsReplacesAndRelistsAnUnlistedRecord) {
    // The name inside the setting plays no part: the record is stored and found under the name
    // passed to saveSettingAs.
    Setting edited = sampleSetting("ignored");
    edited.mode = "3";
    edited.eightTag = "1";  // the reserved field is always written as its default
    auto saved = saveSettingAs(dir.path(), "N", edited);
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(SaveOutcome::New, saved.value());
    EXPECT_EQ((std::vector<std::string>{kDefaultName, "A", "N"}), names());
    // The values of a lookup leave out the name, so field p is values[p - 1]: values[0] is the
    // mode, field 1, and values[9] is field 10.
    EXPECT_EQ("3", find("N").values[0]);
    EXPECT_EQ("0", find("N").values[9]);

    edited.mode = "4";
    saved = saveSettingAs(dir.path(), "N", edited);
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(SaveOutcome::Replaced, saved.value());
    EXPECT_EQ("4", find("N").values[0]);
    // Replacing adds no second line to the list: the built-in setting, "A" and "N" are still the
    // three entries.
    EXPECT_EQ(3u, names().size());

    // A record whose name the list lost is changed in place and listed again,
    // never appended a second time behind the one every lookup reads.
    put("korim1.ini", crlf(kDefaultName + "\n"));
    edited.mode = "2";
    // The new mode is one digit like the old one, so a record changed in place leaves the size of
    // korim2.ini as it was, while an appended copy would make it grow.
    const std::string before = bytes("korim2.ini");
    saved = saveSettingAs(dir.path(), "A", edited);
    ASSERT_TRUE(saved.ok()) << saved.message();
    // The outcome follows the name list, not the record: "A" had a record all along but was
    // unlisted, so saving it counts as new.
    EXPECT_EQ(SaveOutcome::New, saved.value());
    EXPECT_EQ("2", find("A").values[0]);
    EXPECT_EQ(before.size(), bytes("korim2.ini").size());
    EXPECT_EQ((std::vector<std::string>{kDefaultName, "A"}), names());

    // So is a record that stops before its first value, listed or not: the
    // lookups stop at it, so a record appended behind it would never be read.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "unlisted");
        put("korim1.ini", crlf(kDefaultName + (listed ? "\nE\n" : "\n")));
        // This record has a label line and its name, then END at once, so it holds no value at
        // all. Saving must fill it where it stands.
        put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + "START\n//x\nE\nEND\n"));
        saved = saveSettingAs(dir.path(), "E", edited);
        ASSERT_TRUE(saved.ok()) << saved.message();
        EXPECT_EQ(listed ? SaveOutcome::Replaced : SaveOutcome::New, saved.value());
        EXPECT_TRUE(find("E").found);
        EXPECT_EQ("2", find("E").values[0]);
        EXPECT_EQ((std::vector<std::string>{kDefaultName, "E"}), names());
    }
}

// A deletion succeeds when the name is in the list, in the records or in both, and removes
// whichever of the two exists.
TEST_F(SettingStore, DeleteTakesWhatEitherFileHolds) {
    ASSERT_TRUE(deleteSetting(dir.path(), "A").ok());
    EXPECT_FALSE(find("A").found);
    EXPECT_EQ(std::vector<std::string>{kDefaultName}, names());

    // Listed without a record, and recorded without being listed.
    put("korim1.ini", crlf(kDefaultName + "\nL\n"));
    put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + recordText(sampleSetting("R"))));
    ASSERT_TRUE(deleteSetting(dir.path(), "L").ok());
    EXPECT_EQ(std::vector<std::string>{kDefaultName}, names());
    ASSERT_TRUE(deleteSetting(dir.path(), "R").ok());
    // Only the built-in record is left: deleting "L" changed no record, and deleting "R" took its
    // record out although the name was never listed.
    EXPECT_TRUE(sameBytes(crlf(recordText(sampleSetting(kDefaultName))), bytes("korim2.ini")));
}

TEST_F(SettingStore, EditStartsFromTheStoredSettingOrTheBuiltInOne) {
    const auto setMode = [](const char* mode) { return [mode](Setting& s) { s.mode = mode; }; };
    ASSERT_TRUE(editSetting(dir.path(), "N", setMode("4")).ok());
    // "N" does not exist yet, so the edit starts from a copy of the built-in record. All fields
    // but the name and the edited mode must therefore equal the built-in ones.
    Setting expected = sampleSetting(kDefaultName);
    expected.mode = "4";
    // The built-in setting has no options in korim3.ini: it has the defaults.
    for (SettingMember option :
         {&Setting::inputEncoding, &Setting::outputEncoding, &Setting::declareCharset, &Setting::linkHttps})
        expected.*option = std::string(fieldInfo(option).defaultValue);
    // Starts at 1 because field 0 is the name, which differs between the copy and its source.
    for (int p = 1; p < Setting::kFieldCount; ++p) EXPECT_EQ(expected.field(p), find("N").values[p - 1]) << p;

    // A record that ends early is completed from the fields' defaults.
    put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + "START\n//n\nA\n2\nEND\n"));
    // The record put above holds a single value, the mode "2". The edit changes it to "3" and
    // writes the rest out in full, so values[15], the text alignment, now reads as its default.
    const auto edited = editSetting(dir.path(), "A", setMode("3"));
    ASSERT_TRUE(edited.ok()) << edited.message();
    EXPECT_EQ(SaveOutcome::Replaced, edited.value());
    EXPECT_EQ("3", find("A").values[0]);
    EXPECT_EQ(std::string(fieldInfo(&Setting::textAlign).defaultValue), find("A").values[15]);

    EXPECT_EQ(StoreError::BuiltInName, editSetting(dir.path(), kDefaultName, setMode("2")).failure().kind);
}

// ---- the options of korim3.ini, beside the record

Setting withOptions(std::string name, const char* in, const char* out, const char* declare,
                    const char* https) {
    // The sample already has options of its own (3, 2, 1, 1); all four are overwritten, so just
    // the values passed in reach the test.
    Setting s = sampleSetting(std::move(name));
    s.inputEncoding = in;
    s.outputEncoding = out;
    s.declareCharset = declare;
    s.linkHttps = https;
    return s;
}

// What a lookup gives for a setting that is found but has no options in korim3.ini, in the order
// options() returns them.
const std::vector<std::string> kDefaults = {"1", "1", "0", "0"};

TEST_F(SettingStore, OptionsComeFromKorim3OrTheirDefaults) {
    const std::string a = optionsText(withOptions("A", "3", "2", "1", "1"));
    const struct {
        const char* what;
        // Serves as a flag: with any non-null pointer the case's text is written to korim3.ini,
        // even if that text holds no record of "A".
        const char* file;  // nullptr: no korim3.ini
        std::string text;
        std::vector<std::string> want;
    } cases[] = {
        {"no korim3.ini", nullptr, "", kDefaults},
        {"the record of A", "", a, {"3", "2", "1", "1"}},
        {"only another setting's record", "", optionsText(withOptions("B", "2", "2", "1", "1")), kDefaults},
        {"a record that ends after two values",
         "",
         "START\n//n\nA\n2\n//x\n\n2\nEND\n",
         {"2", "2", "0", "0"}},
        {"a name line followed by END", "", "START\nA\nEND\n", kDefaults},
        {"the first record of the name",
         "",
         a + optionsText(withOptions("A", "2", "1", "0", "0")),
         {"3", "2", "1", "1"}},
        {"values past the fourth are not read", "", "START\nA\n2\n2\n1\n1\n3\nEND\n", {"2", "2", "1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a file that does not exist is no error, so the first round may run before any
        // korim3.ini was written. It also keeps one case's file from reaching the next.
        fs::remove(dir.file("korim3.ini"));
        if (c.file) put("korim3.ini", crlf(c.text));
        EXPECT_EQ(c.want, options("A"));
    }

    // A setting that korim2.ini does not hold has no options either.
    put("korim3.ini", crlf(optionsText(withOptions("Z", "2", "2", "1", "1"))));
    // The record in korim2.ini decides whether a setting exists. Options stored for "Z" do not
    // make it found, and asking for one of them gives a null pointer rather than a default.
    const Lookup missing = SettingsFile(dir.path()).find("Z").value();
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(nullptr, missing.value(&Setting::inputEncoding));

    // A korim3.ini that is there but cannot be read fails the lookup.
    fs::remove(dir.file("korim3.ini"));
    // A directory under that name exists but cannot be read as a file, whatever rights the test
    // runs with. The old file has to go first, because the directory could not be created over it.
    fs::create_directory(dir.file("korim3.ini"));
    EXPECT_TRUE(sameBytes(kCannotOpenOptions, SettingsFile(dir.path()).find("A").message()));
}

TEST_F(SettingStore, SavingWritesTheOptionsBesideTheRecord) {
    // The first save creates korim3.ini; korim2.ini gets the plain 52 lines.
    const std::string settingsBefore = bytes("korim2.ini");
    const Setting n = withOptions("N", "3", "2", "0", "1");
    ASSERT_TRUE(saveSettingAs(dir.path(), "N", n).ok());
    EXPECT_TRUE(sameBytes(crlf(optionsText(n)), bytes("korim3.ini")));
    // The new record goes behind the existing bytes, which stay unchanged, and the options do not
    // appear in korim2.ini.
    EXPECT_TRUE(sameBytes(settingsBefore + crlf(recordText(n)), bytes("korim2.ini")));
    EXPECT_EQ((std::vector<std::string>{"3", "2", "0", "1"}), options("N"));

    // A setting saved again has its record replaced in place; one that had
    // none gets it appended.
    const Setting a = withOptions("A", "2", "1", "1", "0");
    ASSERT_TRUE(saveSettingAs(dir.path(), "A", a).ok());
    const Setting n2 = withOptions("N", "1", "1", "1", "0");
    ASSERT_TRUE(saveSettingAs(dir.path(), "N", n2).ok());
    // The two files end up in different orders. "N" was the first to get options, so it comes
    // first here and "A" is appended, while korim2.ini keeps "A" ahead of "N".
    EXPECT_TRUE(sameBytes(crlf(optionsText(n2) + optionsText(a)), bytes("korim3.ini")));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "1", "0"}), options("A"));
    EXPECT_TRUE(sameBytes(crlf(recordText(sampleSetting(kDefaultName)) + recordText(a) + recordText(n2)),
                          bytes("korim2.ini")));

    // Lines of another program around the records stay as they were.
    put("korim3.ini", crlf("; notes\n" + optionsText(n2) + "\n" + optionsText(a)));
    ASSERT_TRUE(saveSettingAs(dir.path(), "N", n).ok());
    // The note line and the blank line between the records survive; just the record of "N" goes
    // back from n2 to n.
    EXPECT_TRUE(sameBytes(crlf("; notes\n" + optionsText(n) + "\n" + optionsText(a)), bytes("korim3.ini")));

    // A record of the name without values is replaced, not shadowed.
    put("korim3.ini", crlf("START\nA\nEND\n"));
    ASSERT_TRUE(saveSettingAs(dir.path(), "A", a).ok());
    const std::string full = optionsText(a);
    // Skips three characters, the line end, the "A" and the next line end, and so keeps what
    // follows the name line. The existing START and name lines stay as they were, and the rest of
    // a full record is expected behind them.
    const std::string valuesOnward = full.substr(full.find("\nA\n") + 3);
    EXPECT_TRUE(sameBytes(crlf("START\nA\n" + valuesOnward), bytes("korim3.ini")));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "1", "0"}), options("A"));
}

TEST_F(SettingStore, DeletingRemovesTheOptionsToo) {
    const Setting a = withOptions("A", "2", "2", "0", "1");
    const Setting b = withOptions("B", "3", "1", "1", "0");
    ASSERT_TRUE(saveSettingAs(dir.path(), "A", a).ok());
    ASSERT_TRUE(saveSettingAs(dir.path(), "B", b).ok());
    ASSERT_TRUE(deleteSetting(dir.path(), "A").ok());
    EXPECT_TRUE(sameBytes(crlf(optionsText(b)), bytes("korim3.ini")));
    EXPECT_TRUE(
        sameBytes(crlf(recordText(sampleSetting(kDefaultName)) + recordText(b)), bytes("korim2.ini")));

    // A setting without options leaves korim3.ini alone; none is created.
    ASSERT_TRUE(saveSettingAs(dir.path(), "C", b).ok());
    // Drops the options that saving "C" has just written, so that "C" has a record in korim2.ini
    // but none in korim3.ini when it is deleted.
    put("korim3.ini", crlf(optionsText(b)));
    ASSERT_TRUE(deleteSetting(dir.path(), "C").ok());
    EXPECT_TRUE(sameBytes(crlf(optionsText(b)), bytes("korim3.ini")));
    fs::remove(dir.file("korim3.ini"));
    ASSERT_TRUE(deleteSetting(dir.path(), "B").ok());
    EXPECT_FALSE(fs::exists(dir.file("korim3.ini")));
}

// Writers that change different fields of one setting at once lose none of
// the changes: each reads the setting under the lock it writes with.
TEST_F(SettingStore, ConcurrentEditsOfOneSettingKeepEveryField) {
    // One field for each writer, all in the record of "A". Since a save rewrites the whole record,
    // a writer working from an outdated copy would put another writer's older margin back.
    const SettingMember fields[] = {&Setting::marginTop, &Setting::marginLeft, &Setting::marginRight,
                                    &Setting::marginBottom};
    constexpr int kRounds = 30;
#ifdef _WIN32
    // Threads, each with its own lock handle: on Windows a byte-range lock
    // holds against every other handle, in this process or another.
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (SettingMember field : fields) {
        // The field is captured by value because the loop variable changes while the threads run.
        // The rest can be captured by reference, since the threads are joined before those
        // variables go out of scope.
        writers.emplace_back([&, field] {
            for (int round = 1; round <= kRounds; ++round) {
                if (!editSetting(dir.path(), "A", [&](Setting& s) { s.*field = std::to_string(round); }))
                    ++failures;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(0, failures.load());
#else
    std::vector<pid_t> children;
    for (SettingMember field : fields) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves through _exit on both paths. Returning would carry on the test in a
            // second process and run the fixture's cleanup there too.
            for (int round = 1; round <= kRounds; ++round) {
                const auto edited =
                    editSetting(dir.path(), "A", [&](Setting& s) { s.*field = std::to_string(round); });
                if (!edited) ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A status of 1 means that one of the child's edits was refused; a child ended by a signal
        // fails the first half of the check.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
#endif
    Setting stored;
    // Every writer's last round stored "30", so any other margin here means that a later write
    // brought back an older value.
    find("A").copyInto(stored);
    for (SettingMember field : fields)
        EXPECT_EQ(std::to_string(kRounds), stored.*field) << fieldInfo(field).key;
}

#ifdef _WIN32
// Another handle holds the folder's lock until released.
class LockHolder {
public:
    // Returns only once the thread has reported its result, so the lock is already held when the
    // test goes on. The mutex is taken before the thread starts and given up while waiting, which
    // is when the thread can set the state.
    explicit LockHolder(const std::string& folder) {
        std::unique_lock lock(m_mutex);
        m_thread = std::thread([this, folder] {
            // Lives in the thread's function, so the lock is held for as long as the thread waits
            // and is given up when the function returns.
            auto held = FolderLock::acquire(folder);
            std::unique_lock inner(m_mutex);
            m_state = held ? 'L' : 'F';
            m_changed.notify_all();
            // The condition is checked before waiting and after each wake-up, so neither a release
            // that came first nor a spurious wake-up goes wrong.
            m_changed.wait(inner, [&] { return m_released; });
        });
        m_changed.wait(lock, [&] { return m_state != 0; });
        if (m_state != 'L') throw std::runtime_error("holder did not lock");
    }
    void release() {
        // After the first release the thread is no longer joinable, so the destructor's call does
        // nothing when a test has already released the lock.
        if (!m_thread.joinable()) return;
        {
            // The mutex must be free again before the join: the waiting thread needs it to return
            // from its wait, and joining while holding it would deadlock.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ~LockHolder() { release(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // 0 until the thread has tried, then 'L' for locked or 'F' for failed. Read and written under
    // m_mutex.
    char m_state = 0;
    bool m_released = false;
    std::thread m_thread;
};
#else
// A child process holds the folder's lock until the test writes to it.
class LockHolder {
public:
    // Two pipes link the processes: the child reports over the local one whether it got the lock,
    // then blocks on m_release until the parent writes a byte.
    explicit LockHolder(const std::string& folder) {
        int locked[2];
        if (::pipe(locked) != 0 || ::pipe(m_release) != 0) throw std::runtime_error("pipe failed");
        m_pid = ::fork();
        if (m_pid == 0) {
            auto lock = FolderLock::acquire(folder);
            const char state = lock ? 'L' : 'F';
            if (::write(locked[1], &state, 1) != 1) ::_exit(2);
            char byte;
            // Neither the byte nor the count matters; the read is there to block while the child
            // keeps the lock.
            [[maybe_unused]] const auto n = ::read(m_release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(locked[1]);
        char state = 0;
        // With the parent's own write end closed above, a child that exits without reporting makes
        // this read return 0 instead of blocking. A failed fork ends here the same way, as no
        // writer is left.
        if (::read(locked[0], &state, 1) != 1 || state != 'L') throw std::runtime_error("child did not lock");
        ::close(locked[0]);
    }
    void release() {
        if (m_pid <= 0) return;
        // The byte lets the child exit, and its lock goes with the process. Waiting for that exit
        // is what ensures the folder is free when this method returns.
        if (::write(m_release[1], "x", 1) != 1) throw std::runtime_error("write failed");
        ::waitpid(m_pid, nullptr, 0);
        // Marks the child as gone, so that the destructor's call neither writes to the pipe nor
        // waits a second time.
        m_pid = -1;
    }
    ~LockHolder() { release(); }

private:
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
};
#endif

TEST_F(SettingStore, AWriterThatCannotGetTheLockGivesUpWithTheUpdateErrorAndChangesNothing) {
    const std::string settings = bytes("korim2.ini");
    const std::string list = bytes("korim1.ini");
    LockHolder holder(dir.path());

    // The short limit keeps the test quick: the holder does not let go until told to, so the whole
    // wait runs out.
    const auto saved = saveSettingAs(dir.path(), "N", sampleSetting(), 100ms);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(StoreError::StoreFailed, saved.failure().kind);
    // Running out of time is reported as an update error of korim2.ini, for saving and deleting
    // alike, and not as a message about the lock.
    EXPECT_TRUE(sameBytes(kUpdateErrorSettings, saved.message()));
    const auto deleted = deleteSetting(dir.path(), "A", 100ms);
    ASSERT_FALSE(deleted.ok());
    EXPECT_TRUE(sameBytes(kUpdateErrorSettings, deleted.message()));
    EXPECT_TRUE(sameBytes(settings, bytes("korim2.ini")));
    EXPECT_TRUE(sameBytes(list, bytes("korim1.ini")));

    // Readers need no lock.
    EXPECT_TRUE(find("A").found);

    // The same save now succeeds within the same limit, which shows that the held lock was the
    // reason for the refusal.
    holder.release();
    EXPECT_TRUE(saveSettingAs(dir.path(), "N", sampleSetting(), 100ms).ok());
}

TEST(FolderLockTest, AFolderThatCannotBeOpenedIsTheSettingsFilesOpenFailure) {
    // Needs no fixture, since the folder must not exist. The failure has to come from opening, so
    // it carries the open message of korim2.ini, unlike a lock that is merely busy, and keeps the
    // system's error code.
    const auto lock = FolderLock::acquire("/nonexistent-korimbe-folder/", 10ms);
    ASSERT_FALSE(lock.ok());
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, lock.message()));
    EXPECT_EQ(ENOENT, lock.failure().error);
}

}  // namespace
}  // namespace korimbe
