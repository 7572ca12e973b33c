#include "settings/name_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/detail/testing.h"
#include "settings/program_folder.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
using Names = std::vector<std::string>;

// An empty line counts as a name, so "A", "" and "B" come back as three entries, while an empty
// file gives none. One NameList serves all cases, so load() has to read the file each time.
TEST(NameList, LoadGivesEveryLineInOrder) {
    struct Case {
        std::string bytes;
        Names names;
    };
    const Case cases[] = {
        {kDefaultName + "\r\nA\r\n", {kDefaultName, "A"}},
        {kDefaultName + "\r\nA", {kDefaultName, "A"}},  // last name without line feed
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"A\nB\r\n", {"A", "B"}},
        {"", {}},
    };
    TempDir dir;
    NameList list(dir.path());
    EXPECT_EQ(dir.file("korim1.ini"), list.path());
    for (const Case& c : cases) {
        writeBytes(list.path(), c.bytes);
        Result<Names> names = list.load();
        ASSERT_TRUE(names.ok());
        EXPECT_EQ(c.names, names.value());
    }
}

TEST(NameList, AppendThenDelete) {
    TempDir dir;
    NameList list(dir.path());
    writeBytes(list.path(), kDefaultName + "\r\nA\r\n");
    ASSERT_TRUE(list.appendName("B").ok());
    EXPECT_TRUE(fileHolds(list.path(), kDefaultName + "\r\nA\r\nB\r\n"));
    ASSERT_TRUE(list.deleteName("A").ok());
    EXPECT_TRUE(fileHolds(list.path(), kDefaultName + "\r\nB\r\n"));
    EXPECT_FALSE(std::filesystem::exists(detail::testing::workPath(dir.path())));
}

// A deletion rewrites the whole file: each line that stays comes back with CR LF, the last one
// included, even when no line equals the name, as the "Z" case shows.
TEST(NameList, DeleteDropsEveryEqualLineAndKeepsTheRest) {
    struct Case {
        std::string before, name, after;
    };
    const Case cases[] = {
        {"A\r\nB\r\nA\r\nC", "A", "B\r\nC\r\n"},
        {"A\r\nAB\r\na\r\n", "A", "AB\r\na\r\n"},  // whole, case-sensitive lines
        {"A\r\n\r\nB\r\n\r\n", "", "A\r\nB\r\n"},  // no name selected: only empty lines go
        {"A\nB\r\n", "Z", "A\r\nB\r\n"},
    };
    TempDir dir;
    NameList list(dir.path());
    for (const Case& c : cases) {
        writeBytes(list.path(), c.before);
        ASSERT_TRUE(list.deleteName(c.name).ok());
        EXPECT_TRUE(fileHolds(list.path(), c.after)) << "deleting '" << c.name << "'";
    }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
#ifdef _WIN32
    EXPECT_EQ('\\', folder.back());
    EXPECT_EQ(std::string("\\"), kPathSeparator);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder + "settings_tests.exe")));
#else
    EXPECT_EQ('/', folder.back());
    EXPECT_EQ(std::string("/"), kPathSeparator);
    // The build puts the installed settings beside every program.
    EXPECT_TRUE(std::filesystem::exists(folder + "settings_tests"));
#endif
    EXPECT_TRUE(std::filesystem::exists(folder + "korim2.ini"));
}

}  // namespace
}  // namespace korimbe
