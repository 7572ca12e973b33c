// The Setting record: a name and 24 values, all text, in the fixed order in
// which they stand in the settings file.
#pragma once

#include <array>
#include <string>
#include <string_view>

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

    static constexpr int kFieldCount = 25;
    static constexpr int kValueCount = 24;

    // Position 0..24 in record order.
    std::string& field(int position);
    const std::string& field(int position) const;
};

struct FieldInfo {
    std::string_view key;    // ASCII name used by the command line ("mode", "fontName", ...)
    std::string_view label;  // the label line before the value, cp932 bytes
    std::string Setting::*member;
};

// One row per position 0..24, record order.
extern const std::array<FieldInfo, Setting::kFieldCount> kSettingFields;

// Index of the field with this key, or -1.
int fieldPositionForKey(std::string_view key);

// "コリンベDEFAULT", the built-in setting that cannot be deleted or overwritten.
extern const std::string_view kDefaultSettingName;

}  // namespace korimbe
