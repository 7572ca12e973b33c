// The field table against the values the window's controls produce and the
// settings as installed.
#include <gtest/gtest.h>

#include "settings/name_list.h"
#include "settings/record_file.h"
#include "settings/settings_file.h"
#include "store_fixtures.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;

TEST(FieldTable, RulesTakeWhatTheControlsProduce) {
    const struct {
        SettingMember field;
        const char* value;
        bool allowed;
    } cases[] = {
        {&Setting::mode, "4", true},
        {&Setting::mode, "5", false},
        {&Setting::mode, "", false},
        {&Setting::linkUrls, "O", false},
        {&Setting::eightTag, "1", false},
        {&Setting::fontSize, "8", true},
        {&Setting::fontSize, "72", true},
        {&Setting::fontSize, "7", false},
        {&Setting::fontSize, "73", false},
        {&Setting::fontSize, "08", false},
        {&Setting::fontSize, "+9", false},
        {&Setting::fontSize, "10.5", false},
        {&Setting::fontSize, "99999999999", false},
        {&Setting::textColor, "ff8000", true},
        {&Setting::textColor, "FF8000", true},
        {&Setting::textColor, "FF800", false},
        {&Setting::backColor, "FF80001", false},
        {&Setting::backColor, "GG0000", false},
        {&Setting::lineSpacing, "0", true},
        {&Setting::lineSpacing, "50", true},
        {&Setting::lineSpacing, "51", false},
        {&Setting::lineSpacing, "1.5", false},
        {&Setting::lineSpacingUnit, "\x94\x7B", true},     // 倍
        {&Setting::letterSpacingUnit, "\x94\x7B", false},  // only the line spacing is a multiple
        {&Setting::letterSpacingUnit, "PT", false},
        {&Setting::marginTop, "12.5", true},
        {&Setting::inputEncoding, "3", true},
        {&Setting::inputEncoding, "4", false},
        {&Setting::inputEncoding, "auto", false},  // the stored value, not the command line's word
        {&Setting::outputEncoding, "2", true},
        {&Setting::outputEncoding, "3", false},
        {&Setting::declareCharset, "1", true},
        {&Setting::linkHttps, "2", false},
    };
    for (const auto& c : cases) {
        const FieldInfo& field = fieldInfo(c.field);
        EXPECT_EQ(c.allowed, allows(field.values, c.value)) << field.key << "=" << c.value;
    }
    EXPECT_EQ(51u, listedValues(fieldInfo(&Setting::lineSpacing).values).size());
    EXPECT_EQ((std::vector<std::string>{"mm", "cm", "in", "pt", "pc", "em", "ex", "px", "%"}),
              listedValues(fieldInfo(&Setting::letterSpacingUnit).values));
    EXPECT_EQ("\x94\x7B", listedValues(fieldInfo(&Setting::lineSpacingUnit).values).back());
    EXPECT_TRUE(listedValues(fieldInfo(&Setting::fontName).values).empty());

    // The command line's words and the stored values, both ways.
    const ValueRule& input = fieldInfo(&Setting::inputEncoding).values;
    const ValueRule& output = fieldInfo(&Setting::outputEncoding).values;
    EXPECT_EQ("auto", spelling(input, "3"));
    EXPECT_EQ("3", storedValue(input, "auto"));
    EXPECT_EQ("sjis", spelling(output, "1"));
    EXPECT_EQ("2", storedValue(output, "utf8"));
    EXPECT_EQ("auto", storedValue(output, "auto"));  // no such word: stays, for the rule to refuse
    EXPECT_EQ("2", storedValue(output, "2"));
    // The names people write, in any case; nothing close to them.
    for (const char* name :
         {"SJIS", "shift_jis", "Shift_JIS", "shift-jis", "cp932", "CP932", "ms932", "Windows-31J"})
        EXPECT_EQ("1", storedValue(input, name)) << name;
    for (const char* name : {"UTF8", "utf-8", "UTF-8"}) EXPECT_EQ("2", storedValue(output, name)) << name;
    EXPECT_EQ("3", storedValue(input, "AUTO"));
    for (const char* near : {"utf", "utf-8 ", "shift", "cp9320", "sjis utf8"})
        EXPECT_EQ(near, storedValue(input, near)) << near;
    EXPECT_EQ("7", spelling(input, "7"));  // a value the file holds wrongly is shown as it stands
    EXPECT_EQ("1", spelling(fieldInfo(&Setting::linkHttps).values, "1"));
}

// Row number, key and member must all lead to the same row. Comparing addresses instead of
// contents shows that fieldInfo() hands out the table's own row; if two rows named the same
// member, it could return just one of them and the other's turn would fail.
TEST(FieldTable, RowsFollowTheRecordAndNameTheirFieldsByLabel) {
    for (int position = 0; position < Setting::kFieldCount; ++position) {
        const FieldInfo& field = kSettingFields[position];
        EXPECT_EQ(position, fieldPositionForKey(field.key));
        EXPECT_EQ(&field, &fieldInfo(field.member));
        EXPECT_TRUE(field.label.starts_with("//")) << field.key;
        EXPECT_FALSE(field.meaning.empty()) << field.key;
        // A field checked on loading has values to check against.
        if (field.checkedOnLoad) {
            EXPECT_EQ(ValueRule::Kind::OneOf, field.values.kind) << field.key;
        }
    }
    EXPECT_EQ("\x83\x65\x83\x4C\x83\x58\x83\x67\x94\x7A\x92\x75",  // テキスト配置
              fieldWord(fieldInfo(&Setting::textAlign)));
}

// korim2.ini keeps its 25 fields in their places; the options are a record
// of their own in korim3.ini, after the name, with their labels.
TEST(FieldTable, EachFieldHasItsPlaceInOneFile) {
    for (int position = 0; position <= Setting::kValueCount; ++position) {
        EXPECT_EQ(StoreFile::Settings, kSettingFields[position].stored.file) << position;
        EXPECT_EQ(position, kSettingFields[position].stored.position) << position;
    }
    const struct {
        SettingMember field;
        int position;
        std::string_view label;
    } options[] = {
        {&Setting::inputEncoding, 1, kOptionsLabels[0]},
        {&Setting::outputEncoding, 2, kOptionsLabels[1]},
        {&Setting::declareCharset, 3, kOptionsLabels[2]},
        {&Setting::linkHttps, 4, kOptionsLabels[3]},
    };
    std::vector<int> optionRows = {0};
    for (const auto& o : options) {
        const FieldInfo& field = fieldInfo(o.field);
        EXPECT_EQ(StoreFile::Options, field.stored.file) << field.key;
        EXPECT_EQ(o.position, field.stored.position) << field.key;
        EXPECT_EQ(o.label, field.label) << field.key;
        EXPECT_EQ(SettingPage::Encoding, field.page) << field.key;
        EXPECT_EQ("korim3.ini", storeFileName(field));
        optionRows.push_back(static_cast<int>(&field - kSettingFields.data()));
    }
    EXPECT_EQ(optionRows, recordLayout(StoreFile::Options).rows);
    EXPECT_EQ(Setting::kValueCount + 1, static_cast<int>(recordLayout(StoreFile::Settings).rows.size()));
}

TEST(FieldTable, InstalledSettingsKeepTheRulesAndTheBuiltInOneIsTheDefaults) {
    const std::string installed = std::string(KORIMBE_TEST_DATA) + "/../../data/";
    const auto names = NameList(installed).load();
    ASSERT_TRUE(names.ok());
    for (const std::string& name : names.value()) {
        const auto found = SettingsFile(installed).find(name);
        ASSERT_TRUE(found.ok() && found.value().found) << name;
        // count covers the values of korim2.ini. The loop below reads on past it to the options,
        // which the lookup takes from korim3.ini.
        ASSERT_EQ(Setting::kValueCount, found.value().count);
        for (int position = 1; position < Setting::kFieldCount; ++position) {
            const FieldInfo& field = kSettingFields[position];
            // Position 0 is the name and has no entry among the values, so field 1 is values[0].
            const std::string& value = found.value().values[position - 1];
            EXPECT_TRUE(allows(field.values, value)) << name << " " << field.key << "=" << value;
            // The other settings may hold any value their rules allow; the built-in one must equal
            // the defaults field by field.
            if (name == kDefaultName) {
                EXPECT_EQ(field.defaultValue, value) << field.key;
            }
        }
        // Every installed setting has its options written out.
        const auto options = RecordFile(installed, StoreFile::Options).find(name);
        // RecordFile is asked directly because SettingsFile::find() gives defaults for options
        // without a record and so would not show that one is lacking.
        ASSERT_TRUE(options.ok());
        EXPECT_TRUE(options.value().found() && options.value().count == 4) << name;
    }

    // The fourth setting: the built-in one's page, read automatically, written as UTF-8.
    const std::string utf8Name = "UTF-8\x8F\x6F\x97\xCD";  // UTF-8出力
    ASSERT_EQ(4u, names.value().size());
    EXPECT_EQ(utf8Name, names.value()[3]);
    Setting builtIn, utf8;
    SettingsFile(installed).find(kDefaultName).value().copyInto(builtIn);
    SettingsFile(installed).find(utf8Name).value().copyInto(utf8);
    // In the command line's words the two encodings are "auto" and "utf8".
    EXPECT_EQ("3", utf8.inputEncoding);
    EXPECT_EQ("2", utf8.outputEncoding);
    EXPECT_EQ("1", utf8.linkHttps);
    // Starts at 1 because the names differ, and stops at kValueCount because the options are where
    // the two settings part.
    for (int position = 1; position <= Setting::kValueCount; ++position)
        EXPECT_EQ(builtIn.field(position), utf8.field(position)) << kSettingFields[position].key;
}

}  // namespace
}  // namespace korimbe
