// What the operating-system seam promises, held on the system it runs on:
// the same suite runs against os/posix and os/win32.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "os/error.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/folder_lock.h"
#include "os/new_file.h"
#include "os/path.h"
#include "os/replace_file.h"
#include "os/temporary_files.h"
#include "test_support.h"
#include "tests/support/temp_dir.h"

namespace korimbe::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read yields a marker text, so a comparison fails with something readable
// instead of throwing.
std::string contents(const std::string& path) { return readBytes(path).value_or("<missing>"); }

// A symbolic link, or a skip where this system or user may make none.
bool makeLink(const std::string& target, const std::string& link) {
    // The overload with an error code reports failure without throwing, which lets the caller skip
    // the rest of its test.
    std::error_code error;
    fs::create_symlink(os::toFilesystemPath(target), os::toFilesystemPath(link), error);
    return !error;
}

// The folder keeps its trailing separator, so joining both parts gives back the exact input. A
// path that ends in a separator is all folder and has an empty name.
TEST(OsPath, SplitsAndJoinsAtTheSeparatorsOfThisSystem) {
    const struct {
        std::string path, folder, name;
    } cases[] = {
        {"a/b/c.txt", "a/b/", "c.txt"},     {"c.txt", "", "c.txt"},   {"/c", "/", "c"}, {"a/b/", "a/b/", ""},
#ifdef _WIN32
        {"a\\b\\c.txt", "a\\b\\", "c.txt"}, {"a/b\\c", "a/b\\", "c"},
#else
        {"a\\b/c\\d", "a\\b/", "c\\d"},  // a backslash is a byte of a name here
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder, os::folderOf(c.path)) << c.path;
        EXPECT_EQ(c.name, os::fileNameOf(c.path)) << c.path;
        EXPECT_EQ(c.path, os::join(os::folderOf(c.path), os::fileNameOf(c.path))) << c.path;
    }
    // A separator is added only where none ends the text. The empty folder stays empty, since a
    // lone separator would turn it into the root, and callPath gives it as "." instead.
    EXPECT_EQ(std::string("a") + os::kSeparator, os::asFolder("a"));
    EXPECT_EQ("a/", os::asFolder("a/"));
    EXPECT_EQ("", os::asFolder(""));
    EXPECT_EQ(".", os::callPath(""));
}

TEST(OsError, CarriesTheCodeAndTheSystemsReasonAndSetsErrno) {
    // Cleared first, so the ENOENT found in errno below can only have been set since.
    errno = 0;
    const os::Error error = os::errorOf(ENOENT);
    EXPECT_EQ(ENOENT, error.code);
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(ENOENT, errno);
    const os::Expected<os::FileStatus> missing = os::statusOf(TempDir().file("none"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(ENOENT, missing.error().code);
}

// Creation has to be exclusive: a name that is taken, be it by a file or by a link, gives EEXIST
// and leaves what is there untouched.
TEST(OsNewFile, IsCreatedOnlyWhereNothingStandsAndNeverThroughALink) {
    const TempDir dir;
    const os::Expected<os::Descriptor> made = os::createNewFile(dir.file("new"));
    ASSERT_TRUE(made) << made.error().reason;
    ASSERT_TRUE(os::writeAll(made.value(), "abc", 3));
    ASSERT_TRUE(os::close(made.value()));
    EXPECT_EQ("abc", contents(dir.file("new")));

    // The first descriptor is closed by now, so it is the name alone that stands in the way.
    const os::Expected<os::Descriptor> again = os::createNewFile(dir.file("new"));
    ASSERT_FALSE(again);
    EXPECT_EQ(EEXIST, again.error().code);
    EXPECT_EQ("abc", contents(dir.file("new")));

    writeBytes(dir.file("victim"), "kept");
    if (!makeLink(dir.file("victim"), dir.file("to-victim")) ||
        !makeLink(dir.file("nowhere"), dir.file("dangling")))
        GTEST_SKIP() << "no symbolic links here";
    // One link leads to a file, the other to nothing. Following the first would endanger the
    // victim's content, and following the second would create "nowhere"; both are checked after
    // the loop.
    for (const char* link : {"to-victim", "dangling"}) {
        const os::Expected<os::Descriptor> through = os::createNewFile(dir.file(link));
        ASSERT_FALSE(through) << link;
        EXPECT_EQ(EEXIST, through.error().code) << link;
    }
    EXPECT_EQ("kept", contents(dir.file("victim")));
    EXPECT_FALSE(fs::exists(os::toFilesystemPath(dir.file("nowhere"))));
}

#ifndef _WIN32
TEST(OsNewFile, TakesThePermissionsOfTheFileItReplaces) {
    const TempDir dir;
    writeBytes(dir.file("old"), "x");
    // Mode 0640, set explicitly so that the expected result does not hang on the umask alone.
    fs::permissions(dir.file("old"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const os::Expected<os::FileStatus> old = os::statusOf(dir.file("old"));
    ASSERT_TRUE(old);
    const os::Expected<os::Descriptor> made = os::createNewFile(dir.file("new"), &old.value().ownership);
    ASSERT_TRUE(made);
    ASSERT_TRUE(os::close(made.value()));
    EXPECT_EQ(fs::status(dir.file("old")).permissions(), fs::status(dir.file("new")).permissions());
}
#endif

TEST(OsReplaceFile, ReplacesInOneStepOrKeepsWhatIsThere) {
    const TempDir dir;
    writeBytes(dir.file("target"), "old");
    writeBytes(dir.file("finished"), "new");
    // The finished file is moved, not copied: its old name must be gone afterwards.
    ASSERT_TRUE(os::replaceFile(dir.file("finished"), dir.file("target")));
    EXPECT_EQ("new", contents(dir.file("target")));
    EXPECT_FALSE(fs::exists(os::toFilesystemPath(dir.file("finished"))));

    // Another process's copy that came first stays; the late one goes.
    writeBytes(dir.file("late"), "late");
    // Finding the target taken counts as success here. The existing content stays and the late
    // file is removed, so the caller has no leftover to clear up.
    ASSERT_TRUE(os::placeWithoutReplacing(dir.file("late"), dir.file("target")));
    EXPECT_EQ("new", contents(dir.file("target")));
    EXPECT_FALSE(fs::exists(os::toFilesystemPath(dir.file("late"))));
    writeBytes(dir.file("first"), "first");
    ASSERT_TRUE(os::placeWithoutReplacing(dir.file("first"), dir.file("fresh")));
    EXPECT_EQ("first", contents(dir.file("fresh")));

    // A missing file passes, since nothing there forbids writing; an existing one has to be
    // writable.
    EXPECT_TRUE(os::writableOrMissing(dir.file("absent")));
    EXPECT_TRUE(os::writableOrMissing(dir.file("target")));
    // Nobody may write it: refused for every user, an administrator too.
    fs::permissions(dir.file("target"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const os::Outcome readOnly = os::writableOrMissing(dir.file("target"));
    ASSERT_FALSE(readOnly);
    EXPECT_TRUE(readOnly.error().code == EACCES || readOnly.error().code == EPERM) << readOnly.error().code;
}

TEST(OsFileIdentity, TellsOneFileUnderTwoSpellingsFromTwoFiles) {
    const TempDir dir;
    writeBytes(dir.file("a"), "a");
    writeBytes(dir.file("b"), "b");
    // The folder must exist for the second spelling, sub/../a, to resolve.
    fs::create_directory(os::toFilesystemPath(dir.file("sub")));
    const auto a = os::statusOf(dir.file("a"));
    const auto aAgain = os::statusOf(dir.file("sub") + os::kSeparator + ".." + os::kSeparator + "a");
    const auto b = os::statusOf(dir.file("b"));
    ASSERT_TRUE(a && aAgain && b);
    EXPECT_EQ(os::FileType::Regular, a.value().type);
    EXPECT_EQ(a.value().identity, aAgain.value().identity);
    EXPECT_NE(a.value().identity, b.value().identity);
    EXPECT_EQ(os::FileType::Folder, os::statusOf(dir.path()).value().type);

    // Identity taken from an open descriptor must match the one taken by path, so that the two can
    // be compared with each other.
    const os::Expected<os::Descriptor> open = os::openForReading(dir.file("a"));
    ASSERT_TRUE(open);
    const auto byDescriptor = os::statusOf(open.value());
    // Closed before the status is asserted, as a failed ASSERT leaves the test at once.
    ASSERT_TRUE(os::close(open.value()));
    ASSERT_TRUE(byDescriptor);
    EXPECT_EQ(a.value().identity, byDescriptor.value().identity);

    if (!makeLink(dir.file("a"), dir.file("link"))) GTEST_SKIP() << "no symbolic links here";
    // linkStatusOf looks at the link itself, while statusOf follows it to the file.
    EXPECT_EQ(os::FileType::SymbolicLink, os::linkStatusOf(dir.file("link")).value().type);
    EXPECT_EQ(a.value().identity, os::statusOf(dir.file("link")).value().identity);
    // A plain file is its own target. For a link the target is the file behind it, so a
    // replacement lands there and the link survives.
    EXPECT_EQ(dir.file("a"), os::replacementTarget(dir.file("a")));
    EXPECT_EQ(a.value().identity, os::statusOf(os::replacementTarget(dir.file("link"))).value().identity);
}

TEST(OsFolderLock, OneHolderAtATimeUntilItLetsGo) {
    const TempDir dir;
    // Both locks are opened by the same process, so the lock must belong to each open handle: one
    // held by the process as a whole would let the second attempt through.
    os::Expected<os::FolderLock> first = os::FolderLock::open(dir.path());
    os::Expected<os::FolderLock> second = os::FolderLock::open(dir.path());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(os::FolderLock::Attempt::Locked, first.value().tryLock());
    EXPECT_EQ(os::FolderLock::Attempt::Busy, second.value().tryLock());
    // Assigning an empty lock gives up the held one, and the second handle, already open, can then
    // take it without being reopened.
    first.value() = os::FolderLock();  // released as the holder goes
    EXPECT_EQ(os::FolderLock::Attempt::Locked, second.value().tryLock());
#ifndef _WIN32
    std::set<std::string> names;
    EXPECT_TRUE(os::listFolder(dir.path(), [&](std::string_view name) { names.emplace(name); }));
    EXPECT_EQ(std::set<std::string>{}, names) << "the lock leaves nothing in the folder";
#endif

    // A folder that does not exist fails at open, before any attempt to lock.
    const os::Expected<os::FolderLock> missing = os::FolderLock::open(dir.file("none") + os::kSeparator);
    ASSERT_FALSE(missing);
    EXPECT_EQ(ENOENT, missing.error().code);
}

TEST(OsTemporaryFiles, ListsAFolderAndKnowsThisProcessRuns) {
    const TempDir dir;
    for (const char* name : {"x", ".korimbe-a.1.0.tmp"}) writeBytes(dir.file(name), "");
    std::set<std::string> names;
    ASSERT_TRUE(os::listFolder(dir.path(), [&](std::string_view name) { names.emplace(name); }));
    // Names come without their folder, hidden ones included, and the entries "." and ".." are left
    // out.
    EXPECT_EQ((std::set<std::string>{"x", ".korimbe-a.1.0.tmp"}), names);
    EXPECT_FALSE(os::listFolder(dir.file("none"), [](std::string_view) {}));
    EXPECT_GT(os::processId(), 0);
    // The running process is the one id certain to be alive during the test.
    EXPECT_FALSE(os::processGone(os::processId()));
}

}  // namespace
}  // namespace korimbe::testing
