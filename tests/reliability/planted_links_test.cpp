// Links another user planted in a folder everyone may write (sticky, as
// /tmp): a page or a store file is written through one only where the
// kernel's protected-links rule would follow it, whatever the machine's
// setting; otherwise the open fails with EACCES and nothing is written.
// Store files that are FIFOs or devices are refused at once.
//
// Another user's link is made by root with lchown, so those cases need root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "convert/run/conversion.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "settings/store.h"
#include "store_fixtures.h"
#include "test_support.h"
#include "tests/support/engine_options.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class PlantedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user needs root";
        fs::create_directory(shared);
        ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
        writeBytes(secret, "root only\r\n");
        ASSERT_EQ(0, ::chmod(secret.c_str(), 0600));
    }

    // A link at path to the secret file, owned by owner.
    void plant(const std::string& path, uid_t owner) {
        fs::remove(path);
        fs::create_symlink(secret, path);
        ASSERT_EQ(0, ::lchown(path.c_str(), owner, owner));
    }

    TempDir dir;
    const std::string shared = dir.file("shared") + "/";
    const std::string secret = dir.file("secret");
};

TEST_F(PlantedLinks, APageIsNotWrittenThroughAnotherUsersLink) {
    writeBytes(dir.file("memo.txt"), "memo\r\n");
    Setting s;
    const ConversionItem row{dir.file("memo.txt"), "memo.html", "memo"};
    const struct {
        const char* what;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    } cases[] = {
        {"another user's link", kNobody, 0, false},
        {"the follower's own link", 0, 0, true},
        {"the folder owner's link", kNobody, kNobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(secret, "root only\r\n");
        ASSERT_EQ(0, ::chown(shared.c_str(), c.folderOwner, c.folderOwner));
        plant(shared + "memo.html", c.linkOwner);
        const Status done = convertRow(engineOptions(s), shared, row);
        EXPECT_EQ(c.followed, done.ok()) << done.message();
        if (c.followed) {
            EXPECT_NE("root only\r\n", *readBytes(secret));
            continue;
        }
        EXPECT_EQ(msg::cannotOpen(shared + "memo.html"), done.message());
        EXPECT_EQ(EACCES, done.failure().error);
        EXPECT_EQ("root only\r\n", *readBytes(secret));
    }
    // Outside a sticky folder everyone may write, any link is followed.
    ASSERT_EQ(0, ::chmod(shared.c_str(), 0777));
    plant(shared + "memo.html", kNobody);
    EXPECT_TRUE(convertRow(engineOptions(s), shared, row).ok());
}

TEST_F(PlantedLinks, AStoreFileThatIsAnotherUsersLinkIsRefused) {
    writeBytes(shared + "korim1.ini", "A\r\n");
    writeBytes(shared + "korim2.ini", crlf(recordText(sampleSetting("A"))));
    writeBytes(secret, crlf(recordText(sampleSetting("A"))));
    const std::string before = *readBytes(secret);
    plant(shared + "korim2.ini", kNobody);
    ASSERT_EQ(0, ::chmod(secret.c_str(), 0600));

    const auto saved = saveSettingAs(shared, "A", sampleSetting("A"));
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(sameBytes(kCannotOpenSettings, saved.message()));
    EXPECT_EQ(EACCES, saved.failure().error);
    EXPECT_EQ(before, *readBytes(secret));
    EXPECT_FALSE(fs::exists(shared + "korim3.ini"));
    EXPECT_EQ(EACCES, SettingsFile(shared).find("A").failure().error);

    // The user's own link goes on working.
    ASSERT_EQ(0, ::lchown((shared + "korim2.ini").c_str(), 0, 0));
    Setting changed = sampleSetting("A");
    changed.mode = "4";
    ASSERT_TRUE(saveSettingAs(shared, "A", changed).ok());
    EXPECT_EQ("4", SettingsFile(shared).find("A").value().values[0]);
    EXPECT_TRUE(fs::is_symlink(shared + "korim2.ini"));
}

// Not a case of another user: a FIFO under a store file's name is refused at
// once with the file's open message (no reader waits for a writer), and so
// is a device.
TEST(StoreFileTypes, AFifoOrADeviceIsRefusedAtOnce) {
    TempDir dir;
    writeBytes(dir.file("korim1.ini"), "A\r\n");
    writeBytes(dir.file("korim2.ini"), crlf(recordText(sampleSetting("A"))));
    for (const char* name : {"korim1.ini", "korim2.ini", "korim3.ini"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const std::string kept = readBytes(path).value_or("");
        fs::remove(path);
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
        const auto saved = saveSettingAs(dir.path(), "A", sampleSetting("A"));
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(msg::cannotOpen(std::string(name) + " "), saved.message());
        EXPECT_EQ(EINVAL, saved.failure().error);
        fs::remove(path);
        if (!kept.empty()) writeBytes(path, kept);
    }
    fs::remove(dir.file("korim2.ini"));
    fs::create_symlink("/dev/zero", dir.file("korim2.ini"));
    EXPECT_EQ(EINVAL, SettingsFile(dir.path()).find("A").failure().error);
}

}  // namespace
}  // namespace korimbe
