// Saving and deleting a named setting as both front ends do it: the refusals,
// what each outcome writes, and one writer at a time in a folder.
#include "settings/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

class SettingStore : public ::testing::Test {
protected:
    void SetUp() override {
        put("korim1.ini", crlf(kDefaultName + "\nA\n"));
        put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + recordText(sampleSetting("A"))));
    }
    void put(std::string_view name, std::string_view bytes) { writeBytes(dir.file(name), bytes); }
    std::string bytes(std::string_view name) { return readBytes(dir.file(name)).value_or("<missing>"); }
    Lookup find(std::string_view name) { return SettingsFile(dir.path()).find(name).value(); }
    std::vector<std::string> names() { return NameList(dir.path()).load().value(); }

    TempDir dir;
};

TEST_F(SettingStore, RefusalsAreTypedAndWriteNothing) {
    Setting unreadable = sampleSetting();
    unreadable.fontSize.clear();
    put("korim1.ini", crlf(kDefaultName + "\nA\nListed\n"));  // "Listed" has no record
    const std::string settings = bytes("korim2.ini");
    const std::string list = bytes("korim1.ini");
    const struct {
        std::string name;
        Setting setting;
        StoreError error;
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
        EXPECT_EQ(c.error, saved.failure().error);
        if (!c.message.empty()) EXPECT_TRUE(sameBytes(c.message, saved.message()));
        EXPECT_NE("", saved.message());
        EXPECT_TRUE(sameBytes(settings, bytes("korim2.ini")));
        EXPECT_TRUE(sameBytes(list, bytes("korim1.ini")));
    }
    // The name check alone is the save-name dialog's.
    EXPECT_EQ(StoreError::EmptyName, checkSettingName("").failure().error);
    EXPECT_TRUE(checkSettingName(" ").ok());

    const auto builtIn = deleteSetting(dir.path(), kDefaultName);
    ASSERT_FALSE(builtIn.ok());
    EXPECT_EQ(StoreError::BuiltInName, builtIn.failure().error);
    EXPECT_TRUE(sameBytes(msg::cannotDelete(kDefaultName), builtIn.message()));
    const auto missing = deleteSetting(dir.path(), "Nothing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(StoreError::NotFound, missing.failure().error);
    EXPECT_TRUE(sameBytes(settings, bytes("korim2.ini")));
    EXPECT_TRUE(sameBytes(list, bytes("korim1.ini")));
}

TEST_F(SettingStore, SaveAppendsReplacesAndRelistsAnUnlistedRecord) {
    Setting edited = sampleSetting("ignored");
    edited.mode = "3";
    edited.eightTag = "1";  // the reserved field is always written as its default
    auto saved = saveSettingAs(dir.path(), "N", edited);
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(SaveOutcome::New, saved.value());
    EXPECT_EQ((std::vector<std::string>{kDefaultName, "A", "N"}), names());
    EXPECT_EQ("3", find("N").values[0]);
    EXPECT_EQ("0", find("N").values[9]);

    edited.mode = "4";
    saved = saveSettingAs(dir.path(), "N", edited);
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(SaveOutcome::Replaced, saved.value());
    EXPECT_EQ("4", find("N").values[0]);
    EXPECT_EQ(3u, names().size());

    // A record whose name the list lost is changed in place and listed again,
    // never appended a second time behind the one every lookup reads.
    put("korim1.ini", crlf(kDefaultName + "\n"));
    edited.mode = "2";
    const std::string before = bytes("korim2.ini");
    saved = saveSettingAs(dir.path(), "A", edited);
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(SaveOutcome::New, saved.value());
    EXPECT_EQ("2", find("A").values[0]);
    EXPECT_EQ(before.size(), bytes("korim2.ini").size());
    EXPECT_EQ((std::vector<std::string>{kDefaultName, "A"}), names());
}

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
    EXPECT_TRUE(sameBytes(crlf(recordText(sampleSetting(kDefaultName))), bytes("korim2.ini")));
}

TEST_F(SettingStore, EditStartsFromTheStoredSettingOrTheBuiltInOne) {
    const auto setMode = [](const char* mode) { return [mode](Setting& s) { s.mode = mode; }; };
    ASSERT_TRUE(editSetting(dir.path(), "N", setMode("4")).ok());
    Setting expected = sampleSetting(kDefaultName);
    expected.mode = "4";
    // The built-in setting has no options in korim3.ini: it has the defaults.
    for (SettingMember option :
         {&Setting::inputEncoding, &Setting::outputEncoding, &Setting::declareCharset, &Setting::linkHttps})
        expected.*option = std::string(fieldInfo(option).defaultValue);
    for (int p = 1; p < Setting::kFieldCount; ++p) EXPECT_EQ(expected.field(p), find("N").values[p - 1]) << p;

    // A record that ends early is completed from the fields' defaults.
    put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + "START\n//n\nA\n2\nEND\n"));
    const auto edited = editSetting(dir.path(), "A", setMode("3"));
    ASSERT_TRUE(edited.ok()) << edited.message();
    EXPECT_EQ(SaveOutcome::Replaced, edited.value());
    EXPECT_EQ("3", find("A").values[0]);
    EXPECT_EQ(std::string(fieldInfo(&Setting::textAlign).defaultValue), find("A").values[15]);

    EXPECT_EQ(StoreError::BuiltInName, editSetting(dir.path(), kDefaultName, setMode("2")).failure().error);
}

// Writers that change different fields of one setting at once lose none of
// the changes: each reads the setting under the lock it writes with.
TEST_F(SettingStore, ConcurrentEditsOfOneSettingKeepEveryField) {
    const SettingMember fields[] = {&Setting::marginTop, &Setting::marginLeft, &Setting::marginRight,
                                    &Setting::marginBottom};
    constexpr int kRounds = 30;
    std::vector<pid_t> children;
    for (SettingMember field : fields) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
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
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Setting stored;
    find("A").copyInto(stored);
    for (SettingMember field : fields)
        EXPECT_EQ(std::to_string(kRounds), stored.*field) << fieldInfo(field).key;
}

// A child process holds the folder's lock until the test writes to it.
class LockHolder {
public:
    explicit LockHolder(const std::string& folder) {
        int locked[2];
        if (::pipe(locked) != 0 || ::pipe(m_release) != 0) throw std::runtime_error("pipe failed");
        m_pid = ::fork();
        if (m_pid == 0) {
            auto lock = FolderLock::acquire(folder);
            const char state = lock ? 'L' : 'F';
            if (::write(locked[1], &state, 1) != 1) ::_exit(2);
            char byte;
            [[maybe_unused]] const auto n = ::read(m_release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(locked[1]);
        char state = 0;
        if (::read(locked[0], &state, 1) != 1 || state != 'L') throw std::runtime_error("child did not lock");
        ::close(locked[0]);
    }
    void release() {
        if (m_pid <= 0) return;
        if (::write(m_release[1], "x", 1) != 1) throw std::runtime_error("write failed");
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    ~LockHolder() { release(); }

private:
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
};

TEST_F(SettingStore, AWriterThatCannotGetTheLockGivesUpWithTheUpdateErrorAndChangesNothing) {
    const std::string settings = bytes("korim2.ini");
    const std::string list = bytes("korim1.ini");
    LockHolder holder(dir.path());

    const auto saved = saveSettingAs(dir.path(), "N", sampleSetting(), 100ms);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(StoreError::StoreFailed, saved.failure().error);
    EXPECT_TRUE(sameBytes(kUpdateErrorSettings, saved.message()));
    const auto deleted = deleteSetting(dir.path(), "A", 100ms);
    ASSERT_FALSE(deleted.ok());
    EXPECT_TRUE(sameBytes(kUpdateErrorSettings, deleted.message()));
    EXPECT_TRUE(sameBytes(settings, bytes("korim2.ini")));
    EXPECT_TRUE(sameBytes(list, bytes("korim1.ini")));

    // Readers need no lock.
    EXPECT_TRUE(find("A").found);

    holder.release();
    EXPECT_TRUE(saveSettingAs(dir.path(), "N", sampleSetting(), 100ms).ok());
}

TEST(FolderLockTest, AFolderThatCannotBeOpenedIsTheSettingsFilesOpenFailure) {
    const auto lock = FolderLock::acquire("/nonexistent-korimbe-folder/", 10ms);
    ASSERT_FALSE(lock.ok());
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, lock.message()));
}

}  // namespace
}  // namespace korimbe
