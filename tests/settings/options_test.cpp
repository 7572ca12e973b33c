// The options of korim3.ini: read by the one lookup beside the korim2.ini
// record, written and removed with it by the store, and never part of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "settings/store.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

const SettingMember kOptions[] = {&Setting::inputEncoding, &Setting::outputEncoding, &Setting::declareCharset,
                                  &Setting::linkHttps};

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        put("korim1.ini", crlf(kDefaultName + "\nA\n"));
        put("korim2.ini", crlf(recordText(sampleSetting(kDefaultName)) + recordText(sampleSetting("A"))));
    }
    void put(std::string_view name, std::string_view bytes) { writeBytes(dir.file(name), bytes); }
    std::string bytes(std::string_view name) { return readBytes(dir.file(name)).value_or("<missing>"); }
    bool exists(std::string_view name) { return fs::exists(dir.file(name)); }
    // The four options the lookup gives for a found setting.
    std::vector<std::string> options(std::string_view name) {
        const Result<Lookup> found = SettingsFile(dir.path()).find(name);
        EXPECT_TRUE(found.ok()) << found.message();
        if (!found || !found.value().found) return {};
        std::vector<std::string> out;
        for (SettingMember m : kOptions) out.push_back(*found.value().value(m));
        return out;
    }

    TempDir dir;
};

Setting withOptions(std::string name, const char* in, const char* out, const char* declare,
                    const char* https) {
    Setting s = sampleSetting(std::move(name));
    s.inputEncoding = in;
    s.outputEncoding = out;
    s.declareCharset = declare;
    s.linkHttps = https;
    return s;
}

const std::vector<std::string> kDefaults = {"1", "1", "0", "0"};

TEST_F(Options, TheLookupTakesThemFromKorim3OrTheirDefaults) {
    const std::string a = optionsText(withOptions("A", "3", "2", "1", "1"));
    const struct {
        const char* what;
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
        fs::remove(dir.file("korim3.ini"));
        if (c.file) put("korim3.ini", crlf(c.text));
        EXPECT_EQ(c.want, options("A"));
    }

    // A setting that korim2.ini does not hold has no options either.
    put("korim3.ini", crlf(optionsText(withOptions("Z", "2", "2", "1", "1"))));
    const Lookup missing = SettingsFile(dir.path()).find("Z").value();
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(nullptr, missing.value(&Setting::inputEncoding));

    // A korim3.ini that is there but cannot be read fails the lookup.
    fs::remove(dir.file("korim3.ini"));
    fs::create_directory(dir.file("korim3.ini"));
    EXPECT_TRUE(sameBytes(kCannotOpenOptions, SettingsFile(dir.path()).find("A").message()));
}

TEST_F(Options, SavingWritesBothFilesAndKeepsTheRecordAsItWas) {
    // The first save creates korim3.ini; korim2.ini gets the plain 52 lines.
    const std::string settingsBefore = bytes("korim2.ini");
    const Setting n = withOptions("N", "3", "2", "0", "1");
    ASSERT_TRUE(saveSettingAs(dir.path(), "N", n).ok());
    EXPECT_TRUE(sameBytes(crlf(optionsText(n)), bytes("korim3.ini")));
    EXPECT_TRUE(sameBytes(settingsBefore + crlf(recordText(n)), bytes("korim2.ini")));
    EXPECT_EQ((std::vector<std::string>{"3", "2", "0", "1"}), options("N"));

    // A setting saved again has its record replaced in place; one that had
    // none gets it appended.
    const Setting a = withOptions("A", "2", "1", "1", "0");
    ASSERT_TRUE(saveSettingAs(dir.path(), "A", a).ok());
    const Setting n2 = withOptions("N", "1", "1", "1", "0");
    ASSERT_TRUE(saveSettingAs(dir.path(), "N", n2).ok());
    EXPECT_TRUE(sameBytes(crlf(optionsText(n2) + optionsText(a)), bytes("korim3.ini")));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "1", "0"}), options("A"));
    EXPECT_TRUE(sameBytes(crlf(recordText(sampleSetting(kDefaultName)) + recordText(a) + recordText(n2)),
                          bytes("korim2.ini")));

    // Lines of another program around the records stay as they were.
    put("korim3.ini", crlf("; notes\n" + optionsText(n2) + "\n" + optionsText(a)));
    ASSERT_TRUE(saveSettingAs(dir.path(), "N", n).ok());
    EXPECT_TRUE(sameBytes(crlf("; notes\n" + optionsText(n) + "\n" + optionsText(a)), bytes("korim3.ini")));

    // A record of the name without values is replaced, not shadowed.
    put("korim3.ini", crlf("START\nA\nEND\n"));
    ASSERT_TRUE(saveSettingAs(dir.path(), "A", a).ok());
    const std::string full = optionsText(a);
    const std::string valuesOnward = full.substr(full.find("\nA\n") + 3);
    EXPECT_TRUE(sameBytes(crlf("START\nA\n" + valuesOnward), bytes("korim3.ini")));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "1", "0"}), options("A"));
}

TEST_F(Options, DeletingRemovesTheRecordFromBothFiles) {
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
    put("korim3.ini", crlf(optionsText(b)));
    ASSERT_TRUE(deleteSetting(dir.path(), "C").ok());
    EXPECT_TRUE(sameBytes(crlf(optionsText(b)), bytes("korim3.ini")));
    fs::remove(dir.file("korim3.ini"));
    ASSERT_TRUE(deleteSetting(dir.path(), "B").ok());
    EXPECT_FALSE(exists("korim3.ini"));
}

}  // namespace
}  // namespace korimbe
