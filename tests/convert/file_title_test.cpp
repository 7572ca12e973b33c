/*
 * Checks that fileTitle drops the folders and then the last dot with what follows it, so .profile
 * gives an empty title and d.x/noext keeps noext.
 */
#include "convert/page/file_title.h"

#include <gtest/gtest.h>

namespace korimbe {
namespace {

TEST(FileTitle, NameWithoutFolderAndLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/memo.txt", "memo"},         {"/d/a.b.txt", "a.b"}, {"/d/README", "README"},
        {"/d.x/noext", "noext"},         {"/d/.profile", ""},   {"memo.txt", "memo"},
        {"/d/\x93\xFA.TXT", "\x93\xFA"},  // cp932 bytes stay
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(title, fileTitle(path)) << path;
}

}  // namespace
}  // namespace korimbe
