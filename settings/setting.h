// The Setting record: a name and its values, all text, and the table that
// says everything else about each field, where it is stored included. The
// name and values 1..24 are the record of korim2.ini, in its fixed order; the
// options that later versions added live in a record of their own in
// korim3.ini, so that korim2.ini stays as every program of its format reads
// and writes it. A new field is one row of kSettingFields plus the control of
// the page that edits it.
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
    // korim3.ini
    std::string inputEncoding;   // 25 "1" Shift_JIS, "2" UTF-8, "3" automatic
    std::string outputEncoding;  // 26 "1" Shift_JIS, "2" UTF-8
    std::string declareCharset;  // 27
    std::string linkHttps;       // 28

    // Every field, the rows of kSettingFields.
    static constexpr int kFieldCount = 29;
    // The values of a korim2.ini record: positions 1..24.
    static constexpr int kValueCount = 24;

    // Position 0..28 in table order.
    std::string& field(int position);
    const std::string& field(int position) const;
};

using SettingMember = std::string Setting::*;

// The page of the settings sheet that edits a field; None for the name (the
// save-name dialog) and for the reserved field.
enum class SettingPage { None, Mode, Design, Format, Encoding };

// The file of the store whose record holds a field.
enum class StoreFile {
    Settings,  // korim2.ini
    Options,   // korim3.ini
};

// Where a field's value line stands: the file and the position among the
// value lines of the setting's record there. Every record starts with the
// name, position 0 in each file; the name's row says Settings.
struct StoredAt {
    StoreFile file;
    int position;
};

// One value a field may take, and what it means in words (ASCII, for help
// texts; empty when the value says it by itself).
struct Choice {
    std::string_view value;  // cp932 bytes, as stored
    std::string_view word;
    // The command line's spelling of the value, when it is not the value
    // itself ("sjis" for "1"); ASCII.
    std::string_view keyword = {};
    // Other names people write for it, separated by spaces; these and the
    // keyword are taken in any case ("UTF-8", "Shift_JIS").
    std::string_view aliases = {};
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
    StoredAt stored;
};

// One row per position 0..28: the korim2.ini record in its order, then the
// korim3.ini fields.
extern const std::array<FieldInfo, Setting::kFieldCount> kSettingFields;

// Index of the field with this key, or -1.
int fieldPositionForKey(std::string_view key);
// The row of a member.
const FieldInfo& fieldInfo(SettingMember member);
// How the field is named in messages: its label without the leading "//".
std::string_view fieldWord(const FieldInfo& field);
// The name of the file that stores the field: "korim2.ini" or "korim3.ini".
std::string_view storeFileName(StoreFile file);
std::string_view storeFileName(const FieldInfo& field);

// Whether the rule allows the value, byte for byte.
bool allows(const ValueRule& rule, std::string_view value);
// Whether a conversion can read the stored value: a field of korim3.ini only
// as one of its values, one of korim2.ini whatever it holds (its old rules
// give every text a meaning, a flag is on only for "1").
bool understood(const FieldInfo& field, std::string_view value);
// The command line's spelling of a stored value: its choice's keyword, or the
// value itself where there is none.
std::string_view spelling(const ValueRule& rule, std::string_view value);
// The stored value a command-line text stands for: the value whose keyword or
// alias it is, or the text itself (so a stored value stands for itself).
std::string_view storedValue(const ValueRule& rule, std::string_view text);
// Every value of a rule that lists them (OneOf, WholeNumber), in order; empty
// for the others. The sheet's drop-down lists hold exactly these.
std::vector<std::string> listedValues(const ValueRule& rule);

// "コリンベDEFAULT", the built-in setting that cannot be deleted or overwritten.
extern const std::string_view kDefaultSettingName;

}  // namespace korimbe
