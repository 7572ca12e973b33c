// The store under faults it cannot prevent: a folder or files it may not
// write, files that may not change at all, a disk that fills in the middle of
// a write, a missing name list. Every operation reports its message and leaves
// both files byte for byte as they were, and no work file behind.
//
// Tests here run as root as well: root ignores permission bits, so the
// operations run in a child process that gives up root for "nobody" first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "child_answer.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "settings/store.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// saveSettingAs of the sample setting of that name, as a status.
Status saved(const std::string& folder, const std::string& name) {
    const auto outcome = saveSettingAs(folder, name, sampleSetting(name));
    return outcome ? success() : Status(Failure(outcome.failure()));
}

struct Op {
    const char* what;
    bool onNameList;
    bool appends;  // opens its file for appending, in the terms of the messages
    std::function<Status(const std::string& folder)> run;
};

const Op kOps[] = {
    {"appendRecord", false, true, [](auto& f) { return SettingsFile(f).appendRecord(sampleSetting("N")); }},
    {"save new", false, true, [](auto& f) { return saved(f, "N"); }},
    {"replaceRecord", false, false,
     [](auto& f) { return SettingsFile(f).replaceRecord(sampleSetting("A")); }},
    {"deleteRecord", false, false, [](auto& f) { return SettingsFile(f).deleteRecord("A"); }},
    {"appendName", true, true, [](auto& f) { return NameList(f).appendName("N"); }},
    {"deleteName", true, false, [](auto& f) { return NameList(f).deleteName("A"); }},
};

struct Outcome {
    bool ok = false;
    std::string message;
    int error = 0;  // the system's reason the message carries
};

// Runs op in a child process prepared by setUp (privileges, limits); the
// result comes back through a pipe.
Outcome inChild(const Op& op, const std::string& folder, const std::function<void()>& setUp) {
    const std::optional<std::string> reply = answerFromChild([&] {
        setUp();
        const Status status = op.run(folder);
        if (status.ok()) return std::string("1");
        return "0" + std::to_string(status.failure().error) + " " + status.message();
    });
    if (!reply) return {false, "<pipe failed>"};
    if (reply->empty()) return {false, "<the child gave no answer>"};
    if ((*reply)[0] == '1') return {true, {}};
    const std::size_t space = reply->find(' ');
    if (space == std::string::npos) return {false, "<the child gave no reason>"};
    return {false, reply->substr(space + 1), std::stoi(reply->substr(1, space - 1))};
}

void dropRoot() {
    if (::geteuid() != 0) return;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // "nobody" must reach the folder and read the files.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        writeBytes(dir.file("korim2.ini"), settingsBefore);
        writeBytes(dir.file("korim1.ini"), namesBefore);
        fs::permissions(dir.file("korim2.ini"), fs::perms::others_read, fs::perm_options::add);
        fs::permissions(dir.file("korim1.ini"), fs::perms::others_read, fs::perm_options::add);
    }

    void expectUntouched() {
        EXPECT_TRUE(fileHolds(dir.file("korim2.ini"), settingsBefore));
        EXPECT_TRUE(fileHolds(dir.file("korim1.ini"), namesBefore));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("korimwork"))));
    }

    // Larger than a block of the writer, so a write can fail half-way.
    const std::string settingsBefore = [] {
        std::string text;
        for (const char* name : {"A", "B", "C"}) text += crlf(recordText(sampleSetting(name)));
        return text + std::string(100 * 1024, 'x') + "\r\n";
    }();
    const std::string namesBefore = "A\r\nB\r\nC\r\n" + std::string(100 * 1024, 'x') + "\r\n";
    TempDir dir;
};

TEST_F(StoreFaults, FolderWithoutWritePermission) {
    // The files themselves may be written; only the folder refuses a new entry.
    for (const char* file : {"korim2.ini", "korim1.ini"}) fs::permissions(dir.file(file), fs::perms::all);
    fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    for (const Op& op : kOps) {
        SCOPED_TRACE(op.what);
        const Outcome got = inChild(op, dir.path(), dropRoot);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(kCannotOpenWork, got.message));
        expectUntouched();
    }
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
}

// What the messages say for a file that may not be changed: it cannot be
// opened for appending, or it cannot be replaced by the work file.
const std::string& refusal(const Op& op) {
    if (op.appends) return op.onNameList ? kCannotOpenNameList : kCannotOpenSettings;
    return op.onNameList ? kUpdateErrorNameList : kUpdateErrorSettings;
}

TEST_F(StoreFaults, ReadOnlyFilesAreNotReplaced) {
    // The folder lets "nobody" make the work file and rename it over the files.
    fs::permissions(dir.path(), fs::perms::all);
    for (const char* file : {"korim2.ini", "korim1.ini"}) {
        fs::permissions(dir.file(file), fs::perms::owner_write, fs::perm_options::remove);
    }
    // Root may write any file, but a file nobody may write is still left alone.
    for (const auto& [who, setUp] : {std::pair<const char*, std::function<void()>>{"nobody", dropRoot},
                                     {"this process's user", [] {}}}) {
        for (const Op& op : kOps) {
            SCOPED_TRACE(std::string(op.what) + " as " + who);
            const Outcome got = inChild(op, dir.path(), setUp);
            EXPECT_FALSE(got.ok);
            EXPECT_TRUE(sameBytes(refusal(op), got.message));
            EXPECT_EQ(EACCES, got.error);
            expectUntouched();
        }
    }
}

// A save writes korim3.ini first: when that file may not change, the save
// fails with its message and neither korim2.ini nor korim1.ini is touched.
TEST_F(StoreFaults, AnOptionsFileThatMayNotChangeStopsTheSaveFirst) {
    fs::permissions(dir.path(), fs::perms::all);
    const std::string options = crlf(optionsText(sampleSetting("A")));
    writeBytes(dir.file("korim3.ini"), options);
    fs::permissions(dir.file("korim3.ini"), fs::perms::owner_read | fs::perms::others_read);
    const struct {
        const char* what;
        std::function<Status(const std::string&)> run;
        const std::string& message;
    } saves[] = {
        {"new", [](auto& f) { return saved(f, "N"); }, kCannotOpenOptions},
        {"existing", [](auto& f) { return saved(f, "A"); }, kUpdateErrorOptions},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        const Outcome got = inChild({save.what, false, true, save.run}, dir.path(), dropRoot);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(save.message, got.message));
        EXPECT_EQ(EACCES, got.error);
        expectUntouched();
        EXPECT_TRUE(fileHolds(dir.file("korim3.ini"), options));
    }
}

// A save rewrites korim3.ini, korim2.ini and, for a new name, korim1.ini: a
// later file that may not change stops it before the first is written, and
// one that fails while it is written (a full disk) has the earlier ones put
// back. Either way all three files stay as they were.
TEST_F(StoreFaults, ASaveThatFailsChangesNoneOfTheThreeFiles) {
    fs::permissions(dir.path(), fs::perms::all);
    const std::string options = crlf(optionsText(sampleSetting("A")));
    const auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const struct {
        const char* file;  // made read-only
        const char* name;
        const std::string& message;
    } readOnly[] = {
        {"korim2.ini", "A", kUpdateErrorSettings},
        {"korim2.ini", "N", kCannotOpenSettings},
        {"korim1.ini", "N", kCannotOpenNameList},
    };
    for (const auto& c : readOnly) {
        SCOPED_TRACE(std::string(c.file) + " read-only, saving " + c.name);
        writeBytes(dir.file("korim3.ini"), options);
        fs::permissions(dir.file("korim3.ini"), fs::perms::all);
        fs::permissions(dir.file(c.file), kWrite, fs::perm_options::remove);
        const std::string name = c.name;
        const Outcome got =
            inChild({"save", false, true, [&](auto& f) { return saved(f, name); }}, dir.path(), dropRoot);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(c.message, got.message));
        EXPECT_EQ(EACCES, got.error);
        expectUntouched();
        EXPECT_TRUE(fileHolds(dir.file("korim3.ini"), options));
        fs::permissions(dir.file(c.file), kWrite, fs::perm_options::add);
    }

    // The disk fills while the name list is written, after korim3.ini (made
    // by this save) and korim2.ini were: a small settings file, a large list.
    fs::remove(dir.file("korim3.ini"));
    const std::string smallSettings = crlf(recordText(sampleSetting("A")));
    writeBytes(dir.file("korim2.ini"), smallSettings);
    const auto limit = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{32 * 1024, 32 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(2);
    };
    const Outcome got =
        inChild({"save", false, true, [](auto& f) { return saved(f, "N"); }}, dir.path(), limit);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(sameBytes(kUpdateErrorNameList, got.message));
    EXPECT_EQ(EFBIG, got.error);
    EXPECT_TRUE(fileHolds(dir.file("korim2.ini"), smallSettings));
    EXPECT_TRUE(fileHolds(dir.file("korim1.ini"), namesBefore));
    EXPECT_FALSE(fs::exists(dir.file("korim3.ini")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("korimwork"))));
}

// A delete rewrites korim2.ini, then korim1.ini, then korim3.ini: when a
// later one may not change, the delete fails before the first is touched, so
// the setting is either gone whole or still there whole.
TEST_F(StoreFaults, AFileThatMayNotChangeStopsTheDeleteFirst) {
    fs::permissions(dir.path(), fs::perms::all);
    const std::string options = crlf(optionsText(sampleSetting("A")));
    writeBytes(dir.file("korim3.ini"), options);
    for (const char* file : {"korim2.ini", "korim1.ini", "korim3.ini"})
        fs::permissions(dir.file(file), fs::perms::all);
    const struct {
        const char* file;
        const std::string& message;
    } cases[] = {{"korim3.ini", kUpdateErrorOptions}, {"korim1.ini", kUpdateErrorNameList}};
    const auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const Op remove{"delete", false, false, [](auto& f) {
                        const auto deleted = deleteSetting(f, "A");
                        return deleted ? success() : Status(Failure(deleted.failure()));
                    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::permissions(dir.file(c.file), kWrite, fs::perm_options::remove);
        const Outcome got = inChild(remove, dir.path(), dropRoot);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(c.message, got.message));
        EXPECT_EQ(EACCES, got.error);
        expectUntouched();
        EXPECT_TRUE(fileHolds(dir.file("korim3.ini"), options));
        fs::permissions(dir.file(c.file), kWrite, fs::perm_options::add);
    }
}

// Set or clear the immutable attribute, which binds root too; false where
// the file system or the process's privileges do not allow it.
bool setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(StoreFaults, ImmutableFilesAreNotReplaced) {
    if (!setImmutable(dir.file("korim2.ini"), true)) {
        GTEST_SKIP()
            << "the immutable attribute is not available here (needs root and a file system that has it)";
    }
    ASSERT_TRUE(setImmutable(dir.file("korim1.ini"), true));
    for (const Op& op : kOps) {
        SCOPED_TRACE(op.what);
        const Outcome got = inChild(op, dir.path(), [] {});
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(refusal(op), got.message));
        EXPECT_EQ(EPERM, got.error);
        expectUntouched();
    }
    EXPECT_TRUE(setImmutable(dir.file("korim2.ini"), false));
    EXPECT_TRUE(setImmutable(dir.file("korim1.ini"), false));
}

TEST_F(StoreFaults, DiskFillsInTheMiddleOfAWrite) {
    // A file size limit makes every write past 32 KiB fail, as a full disk does.
    const auto limit = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{32 * 1024, 32 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(2);
    };
    for (const Op& op : kOps) {
        SCOPED_TRACE(op.what);
        const Outcome got = inChild(op, dir.path(), limit);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(op.onNameList ? kUpdateErrorNameList : kUpdateErrorSettings, got.message));
        EXPECT_EQ(EFBIG, got.error);
        expectUntouched();
    }
}

TEST_F(StoreFaults, MissingNameList) {
    fs::remove(dir.file("korim1.ini"));
    NameList names(dir.path());
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.load().message()));
    EXPECT_TRUE(sameBytes(kCannotOpenNameList, names.deleteName("A").message()));
    EXPECT_FALSE(fs::exists(dir.file("korim1.ini")));
    EXPECT_FALSE(fs::exists(dir.file("korimwork")));
    EXPECT_TRUE(fileHolds(dir.file("korim2.ini"), settingsBefore));
    // Appending creates the list, as a text stream opened for appending does.
    ASSERT_TRUE(names.appendName("N").ok());
    EXPECT_TRUE(fileHolds(dir.file("korim1.ini"), "N\r\n"));
}

}  // namespace
}  // namespace korimbe
