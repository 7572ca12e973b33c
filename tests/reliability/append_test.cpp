// Appends land where readers see the end of the file, whatever the file holds
// before them.
#include <gtest/gtest.h>

#include <string>

#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;

TEST(Append, RecordIsFoundAfterAnyEarlierContent) {
    const Setting b = sampleSetting("B");
    const std::string record = crlf(recordText(b));
    const std::string a = crlf(recordText(sampleSetting("A")));
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // the file as it must be afterwards
    };
    const Case cases[] = {
        // Reading stops at 0x1A, so a record behind it would never be found;
        // the bytes from the 0x1A on stay as they were, behind the new record.
        {"0x1A after the last record", a + "\x1A", a + record + "\x1A"},
        {"0x1A with bytes behind it", a + "\x1Ajunk\r\nEND", a + record + "\x1Ajunk\r\nEND"},
        {"0x1A inside the last line",
         a + "ab\x1A"
             "cd",
         a + "ab\r\n" + record +
             "\x1A"
             "cd"},
        {"0x1A after a lone CR", "ab\r\x1A", "ab\r\r\n" + record + "\x1A"},
        {"0x1A first", "\x1A" + a, record + "\x1A" + a},
        {"two 0x1A", a + "\x1A\x1A", a + record + "\x1A\x1A"},
        // An unclosed record at the end: the new START ends it.
        {"record without END", "START\r\n//n\r\nA\r\n1\r\n", "START\r\n//n\r\nA\r\n1\r\n" + record},
        {"START alone at the end", "START", "START\r\n" + record},
        {"label without LF", "//n", "//n\r\n" + record},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeBytes(dir.file("korim2.ini"), c.before);
        SettingsFile settings(dir.path());
        ASSERT_TRUE(settings.appendRecord(b).ok());
        EXPECT_TRUE(fileHolds(dir.file("korim2.ini"), c.after));
        Result<Lookup> found = settings.find("B");
        ASSERT_TRUE(found.ok());
        ASSERT_TRUE(found.value().found);
        ASSERT_EQ(24, found.value().count);
        for (int p = 1; p <= Setting::kValueCount; ++p) EXPECT_EQ(b.field(p), found.value().values[p - 1]);
    }
}

TEST(Append, NameIsTheLastNameLoaded) {
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"A\r\n\x1A", "A\r\nB\r\n\x1A"},
        {"A\r\nC\x1A"
         "D\r\n",
         "A\r\nC\r\nB\r\n\x1A"
         "D\r\n"},
        {"\x1A"
         "A\r\n",
         "B\r\n\x1A"
         "A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexLine(c.before, 0, 16));
        TempDir dir;
        writeBytes(dir.file("korim1.ini"), c.before);
        NameList names(dir.path());
        ASSERT_TRUE(names.appendName("B").ok());
        EXPECT_TRUE(fileHolds(dir.file("korim1.ini"), c.after));
        Result<std::vector<std::string>> loaded = names.load();
        ASSERT_TRUE(loaded.ok());
        ASSERT_FALSE(loaded.value().empty());
        EXPECT_EQ("B", loaded.value().back());
    }
}

}  // namespace
}  // namespace korimbe
