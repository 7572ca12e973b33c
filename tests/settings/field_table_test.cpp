// The field table against the values the window's controls produce and the
// settings as installed.
#include <gtest/gtest.h>

#include "settings/name_list.h"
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
}

TEST(FieldTable, RowsFollowTheRecordAndNameTheirFieldsByLabel) {
    for (int position = 0; position < Setting::kFieldCount; ++position) {
        const FieldInfo& field = kSettingFields[position];
        EXPECT_EQ(position, fieldPositionForKey(field.key));
        EXPECT_EQ(&field, &fieldInfo(field.member));
        EXPECT_TRUE(field.label.starts_with("//")) << field.key;
        EXPECT_FALSE(field.meaning.empty()) << field.key;
        // A field checked on loading has values to check against.
        if (field.checkedOnLoad) EXPECT_EQ(ValueRule::Kind::OneOf, field.values.kind) << field.key;
    }
    EXPECT_EQ("\x83\x65\x83\x4C\x83\x58\x83\x67\x94\x7A\x92\x75",  // テキスト配置
              fieldWord(fieldInfo(&Setting::textAlign)));
}

TEST(FieldTable, InstalledSettingsKeepTheRulesAndTheBuiltInOneIsTheDefaults) {
    const std::string installed = std::string(KORIMBE_TEST_DATA) + "/../../data/";
    const auto names = NameList(installed).load();
    ASSERT_TRUE(names.ok());
    for (const std::string& name : names.value()) {
        const auto found = SettingsFile(installed).find(name);
        ASSERT_TRUE(found.ok() && found.value().found) << name;
        ASSERT_EQ(Setting::kValueCount, found.value().count);
        for (int position = 1; position < Setting::kFieldCount; ++position) {
            const FieldInfo& field = kSettingFields[position];
            const std::string& value = found.value().values[position - 1];
            EXPECT_TRUE(allows(field.values, value)) << name << " " << field.key << "=" << value;
            if (name == kDefaultName) EXPECT_EQ(field.defaultValue, value) << field.key;
        }
    }
}

}  // namespace
}  // namespace korimbe
