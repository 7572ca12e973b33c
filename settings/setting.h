// The Setting record: a name and 24 values, all text, in the fixed order in
// which they stand in the settings file, and the table that says everything
// else about each field. A new field is one row of kSettingFields plus the
// control of the page that edits it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korimbe {

struct Setting {
    std::string name;                // 0
    std::string mode;                // 1  "1".."4"
    std::string extension;           // 2  "1" html, "2" htm
    std::string upperCaseExtension;  // 3
    std::string escapeQuote;         // 4
    std::string escapeAmp;           // 5
    std::string escapeLt;            // 6
    std::string escapeGt;            // 7
    std::string linkUrls;            // 8
    std::string widenKana;           // 9
    std::string eightTag;            // 10 always written as "0"
    std::string fontName;            // 11
    std::string fontStyle;           // 12
    std::string fontSize;            // 13
    std::string textColor;           // 14
    std::string backColor;           // 15
    std::string textAlign;           // 16
    std::string marginTop;           // 17
    std::string marginLeft;          // 18
    std::string marginRight;         // 19
    std::string marginBottom;        // 20
    std::string lineSpacing;         // 21
    std::string lineSpacingUnit;     // 22
    std::string letterSpacing;       // 23
    std::string letterSpacingUnit;   // 24

    // Kept beside the record, never in it: "1" Shift_JIS, "2" UTF-8, "3"
    // automatic; "1" Shift_JIS, "2" UTF-8; flags "1" or "0".
    std::string inputEncoding = "1";
    std::string outputEncoding = "1";
    std::string declareCharset = "0";
    std::string linkHttps = "0";

    static constexpr int kFieldCount = 25;
    static constexpr int kValueCount = 24;

    // Position 0..24 in record order.
    std::string& field(int position);
    const std::string& field(int position) const;
};

using SettingMember = std::string Setting::*;

// The page of the settings sheet that edits a field; None for the name (the
// save-name dialog) and for the reserved field.
enum class SettingPage { None, Mode, Design, Format };

// One value a field may take, and what it means in words (ASCII, for help
// texts; empty when the value says it by itself).
struct Choice {
    std::string_view value;  // cp932 bytes, as stored
    std::string_view word;
};

// The values a field may take, as the window's controls can produce them.
struct ValueRule {
    enum class Kind {
        AnyText,      // typed or chosen freely
        OneOf,        // one of choices
        WholeNumber,  // decimal digits without sign or leading zeros, min..max
        HexColor,     // six hexadecimal digits: red, green, blue
    };
    Kind kind = Kind::AnyText;
    std::span<const Choice> choices = {};
    int min = 0;
    int max = 0;
};

struct FieldInfo {
    std::string_view key;    // ASCII name used by the command line ("mode", "fontName", ...)
    std::string_view label;  // the label line before the value, cp932 bytes
    SettingMember member;
    SettingPage page;
    ValueRule values;
    // The page reports a loaded value outside `values` and leaves the field unset.
    bool checkedOnLoad;
    std::string_view meaning;       // ASCII, for help texts
    std::string_view defaultValue;  // what a setting holds where nothing else supplies a value
};

// One row per position 0..24, record order.
extern const std::array<FieldInfo, Setting::kFieldCount> kSettingFields;

// Index of the field with this key, or -1.
int fieldPositionForKey(std::string_view key);
// The row of a member.
const FieldInfo& fieldInfo(SettingMember member);
// How the field is named in messages: its label without the leading "//".
std::string_view fieldWord(const FieldInfo& field);

// Whether the rule allows the value, byte for byte.
bool allows(const ValueRule& rule, std::string_view value);
// Every value of a rule that lists them (OneOf, WholeNumber), in order; empty
// for the others. The sheet's drop-down lists hold exactly these.
std::vector<std::string> listedValues(const ValueRule& rule);

// "コリンベDEFAULT", the built-in setting that cannot be deleted or overwritten.
extern const std::string_view kDefaultSettingName;

}  // namespace korimbe
