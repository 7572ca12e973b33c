/*
 * Describes the fields of a setting in one table, kSettingFields, and judges or converts values by
 * the rule in a field's row. The row number is the position that Setting::field takes and
 * fieldPositionForKey returns; where a value stands in its file is kept separately in the row. For
 * input that may be a keyword, storedValue comes first and allows second, because allows knows
 * only stored values. spelling goes the other way, from the stored value to the keyword.
 */
#include "settings/setting.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "cp932/literal.h"
#include "settings/messages.h"

namespace korimbe {

using namespace cp932::literals;

const std::string_view kDefaultSettingName = "コリンベDEFAULT"_cp932;

namespace {

using Kind = ValueRule::Kind;

constexpr Choice kModes[] = {{"1", "style sheet"}, {"2", "<BR>"}, {"3", "<P>"}, {"4", "<DIV>"}};
constexpr Choice kExtensions[] = {{"1", "html"}, {"2", "htm"}};
constexpr Choice kFlags[] = {{"1", "on"}, {"0", "off"}};
// A list of one, so allows accepts nothing but "0" for a field with this rule.
constexpr Choice kReserved[] = {{"0", ""}};
constexpr Choice kAlignments[] = {
    {"1", "left"}, {"2", "centre"}, {"3", "centre, lines aligned at their start"}, {"4", "right"}};
// The letter spacing takes the first nine; only the line spacing may be a
// plain multiple.
constexpr Choice kUnits[] = {
    {"mm", ""}, {"cm", ""}, {"in", ""}, {"pt", ""}, {"pc", ""},
    {"em", ""}, {"ex", ""}, {"px", ""}, {"%", ""},  {"倍"_cp932, "a plain multiple"}};
// Covers mm to %, the part of kUnits that the letter spacing may use. The plain multiple must stay
// last, and a length unit added before it raises this number.
constexpr std::size_t kLengthUnits = 9;
// namesChoice splits this list at single spaces. A double space would form an empty alias, which
// an empty input would then match.
constexpr std::string_view kShiftJisNames = "shift_jis shift-jis cp932 ms932 windows-31j";
constexpr std::string_view kUtf8Names = "utf-8";
constexpr Choice kInputEncodings[] = {{"1", "Shift_JIS (code page 932)", "sjis", kShiftJisNames},
                                      {"2", "UTF-8", "utf8", kUtf8Names},
                                      {"3", "UTF-8 if the source is, else Shift_JIS", "auto"}};
constexpr Choice kOutputEncodings[] = {{"1", "Shift_JIS", "sjis", kShiftJisNames},
                                       {"2", "UTF-8", "utf8", kUtf8Names}};

constexpr ValueRule oneOf(std::span<const Choice> choices) { return {Kind::OneOf, choices}; }
constexpr ValueRule kAnyText{};
constexpr ValueRule kFlag = oneOf(kFlags);
// Both ends belong to the range: wholeNumber(8, 72) takes 8 as well as 72.
constexpr ValueRule wholeNumber(int min, int max) { return {Kind::WholeNumber, {}, min, max}; }
constexpr ValueRule kSpacing = wholeNumber(0, 50);
constexpr ValueRule kColor{Kind::HexColor};

constexpr SettingPage kNone = SettingPage::None;
constexpr SettingPage kMode = SettingPage::Mode;
constexpr SettingPage kDesign = SettingPage::Design;
constexpr SettingPage kFormat = SettingPage::Format;
constexpr SettingPage kEncoding = SettingPage::Encoding;
constexpr StoredAt settingsAt(int position) { return {StoreFile::Settings, position}; }
// Positions count within one file's record, with the name at 0, so inputEncoding is row 25 of the
// table but value 1 of korim3.ini. RecordFile::find counts value lines and does not compare
// labels, so changing a position makes existing records read into the wrong fields.
constexpr StoredAt optionsAt(int position) { return {StoreFile::Options, position}; }

}  // namespace

// Labels are cp932 bytes, converted while compiling. Defaults are the
// values of the built-in setting as installed; for the options of korim3.ini
// also what a setting holds that has no record there.
const std::array<FieldInfo, Setting::kFieldCount> kSettingFields = {{
    {"name", "//設定名"_cp932, &Setting::name, kNone, kAnyText, false, "the setting's name", "",
     settingsAt(0)},
    {"mode", "//モード"_cp932, &Setting::mode, kMode, oneOf(kModes), true, "document mode", "1",
     settingsAt(1)},
    {"extension", "//拡張子"_cp932, &Setting::extension, kMode, oneOf(kExtensions), true,
     "extension of the pages", "1", settingsAt(2)},
    {"upperCaseExtension", "//大文字"_cp932, &Setting::upperCaseExtension, kMode, kFlag, true,
     "extension in capital letters", "0", settingsAt(3)},
    {"escapeQuote", "//\"", &Setting::escapeQuote, kMode, kFlag, true, "\" becomes &quot;", "1",
     settingsAt(4)},
    {"escapeAmp", "//&", &Setting::escapeAmp, kMode, kFlag, true, "& becomes &amp;", "1", settingsAt(5)},
    {"escapeLt", "//<", &Setting::escapeLt, kMode, kFlag, true, "< becomes &lt;", "1", settingsAt(6)},
    {"escapeGt", "//>", &Setting::escapeGt, kMode, kFlag, true, "> becomes &gt;", "1", settingsAt(7)},
    {"linkUrls", "//リンク"_cp932, &Setting::linkUrls, kMode, kFlag, true, "http: addresses become links",
     "1", settingsAt(8)},
    {"widenKana", "//半角カナ変換"_cp932, &Setting::widenKana, kMode, kFlag, true,
     "half-width katakana widened to full width", "0", settingsAt(9)},
    {"eightTag", "//8TAG", &Setting::eightTag, kNone, oneOf(kReserved), false, "reserved, always 0", "0",
     settingsAt(10)},
    {"fontName", "//フォント名"_cp932, &Setting::fontName, kDesign, kAnyText, false,
     "font face (style-sheet mode)", "IPAPGothic", settingsAt(11)},
    {"fontStyle", "//スタイル"_cp932, &Setting::fontStyle, kDesign, kAnyText, false,
     "font style, as the window's font chooser names it", "標準"_cp932, settingsAt(12)},
    {"fontSize", "//サイズ"_cp932, &Setting::fontSize, kDesign, wholeNumber(8, 72), false,
     "font size in points", "12", settingsAt(13)},
    {"textColor", "//文字カラー"_cp932, &Setting::textColor, kDesign, kColor, false, "text colour", "000000",
     settingsAt(14)},
    {"backColor", "//背景カラー"_cp932, &Setting::backColor, kDesign, kColor, false, "background colour",
     "FFFFFF", settingsAt(15)},
    {"textAlign", "//テキスト配置"_cp932, &Setting::textAlign, kFormat, oneOf(kAlignments), true,
     "text alignment", "1", settingsAt(16)},
    {"marginTop", "//上マージン"_cp932, &Setting::marginTop, kFormat, kAnyText, false, "top margin in points",
     "24", settingsAt(17)},
    {"marginLeft", "//左マージン"_cp932, &Setting::marginLeft, kFormat, kAnyText, false,
     "left margin in points", "36", settingsAt(18)},
    {"marginRight", "//右マージン"_cp932, &Setting::marginRight, kFormat, kAnyText, false,
     "right margin in points", "36", settingsAt(19)},
    {"marginBottom", "//下マージン"_cp932, &Setting::marginBottom, kFormat, kAnyText, false,
     "bottom margin in points", "24", settingsAt(20)},
    {"lineSpacing", "//行間"_cp932, &Setting::lineSpacing, kFormat, kSpacing, false, "line spacing", "18",
     settingsAt(21)},
    {"lineSpacingUnit", "//単位"_cp932, &Setting::lineSpacingUnit, kFormat, oneOf(kUnits), false,
     "unit of the line spacing", "pt", settingsAt(22)},
    {"letterSpacing", "//字間"_cp932, &Setting::letterSpacing, kFormat, kSpacing, false, "letter spacing",
     "0", settingsAt(23)},
    {"letterSpacingUnit", "//単位"_cp932, &Setting::letterSpacingUnit, kFormat,
     oneOf(std::span(kUnits).first(kLengthUnits)), false, "unit of the letter spacing", "pt", settingsAt(24)},
    {"inputEncoding", "//入力文字コード"_cp932, &Setting::inputEncoding, kEncoding, oneOf(kInputEncodings),
     true, "encoding of the sources", "1", optionsAt(1)},
    {"outputEncoding", "//出力文字コード"_cp932, &Setting::outputEncoding, kEncoding, oneOf(kOutputEncodings),
     true, "encoding of the pages", "1", optionsAt(2)},
    {"declareCharset", "//文字コード宣言"_cp932, &Setting::declareCharset, kEncoding, kFlag, true,
     "the page declares its charset (UTF-8 pages always do)", "0", optionsAt(3)},
    {"linkHttps", "//https", &Setting::linkHttps, kEncoding, kFlag, true,
     "https: addresses become links as http: ones do", "0", optionsAt(4)},
}};

// at() throws std::out_of_range for a position outside the table. That includes the -1 of
// fieldPositionForKey, which turns into a huge index.
std::string& Setting::field(int position) { return this->*kSettingFields.at(position).member; }

const std::string& Setting::field(int position) const { return this->*kSettingFields.at(position).member; }

// Searches by key because labels are not unique: both spacing units are labelled "//単位". The
// comparison is exact, including case, and an unknown key gives -1.
int fieldPositionForKey(std::string_view key) {
    for (int i = 0; i < Setting::kFieldCount; ++i) {
        if (kSettingFields[i].key == key) return i;
    }
    return -1;
}

// Finds the row by comparing member pointers, so reordering the table does not affect callers. The
// exception means that the table lacks a row for a member, not that some input was bad.
const FieldInfo& fieldInfo(SettingMember member) {
    for (const FieldInfo& field : kSettingFields) {
        if (field.member == member) return field;
    }
    throw std::logic_error("a member of Setting without its row");
}

// Drops the two bytes of "//" that start each label, so "//行間" becomes "行間". A label shorter than
// two bytes would make substr throw.
std::string_view fieldWord(const FieldInfo& field) { return field.label.substr(2); }

std::string_view storeFileName(StoreFile file) {
    return file == StoreFile::Options ? msg::kOptionsFileName : msg::kSettingsFileName;
}

std::string_view storeFileName(const FieldInfo& field) { return storeFileName(field.stored.file); }

namespace {

bool isWholeNumber(std::string_view text, int min, int max) {
    // Leaves each number a single spelling, the one std::to_string gives in listedValues: "0" and
    // "12" pass, "08" and the empty text do not.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    // Needed before from_chars, which would take a leading minus sign as part of the number.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A run of digits too long for int, such as "99999999999", comes back from from_chars with an
    // error and is refused instead of wrapping into the range.
    return error == std::errc() && end == text.data() + text.size() && number >= min && number <= max;
}

// Wants exactly six hex digits in either case and no leading "#": "ff00AA" passes, "#ff00AA" and
// "FFF" do not.
bool isHexColor(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

bool allows(const ValueRule& rule, std::string_view value) {
    switch (rule.kind) {
        case Kind::AnyText:
            // Holds even for empty text or text with a line feed, so whether it can stand as one
            // value line has to be checked elsewhere.
            return true;
        case Kind::OneOf:
            // Compares with the stored values only: for the output encoding "2" is allowed and
            // "utf8" is not.
            return std::any_of(rule.choices.begin(), rule.choices.end(),
                               [&](const Choice& c) { return c.value == value; });
        case Kind::WholeNumber:
            return isWholeNumber(value, rule.min, rule.max);
        case Kind::HexColor:
            return isHexColor(value);
    }
    // Reached only if kind holds none of the enumerators; such a rule allows nothing.
    return false;
}

// Only the fields of korim3.ini are tested against their rule. A mode of "9" therefore counts as
// understood, while a linkHttps of "2" does not.
bool understood(const FieldInfo& field, std::string_view value) {
    return field.stored.file != StoreFile::Options || allows(field.values, value);
}

// Turns "2" of the output encoding into "utf8"; a value whose choice has no keyword, or that
// matches no choice, comes back as it is. The result may then view the caller's own characters, so
// it must not outlive them.
std::string_view spelling(const ValueRule& rule, std::string_view value) {
    for (const Choice& c : rule.choices) {
        if (c.value == value && !c.keyword.empty()) return c.keyword;
    }
    return value;
}

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Matches the keyword or an alias without regard to ASCII case: "Windows-31J" fits the choice with
// the keyword "sjis" through its last alias. A choice without a keyword matches nothing.
bool namesChoice(const Choice& c, std::string_view text) {
    if (c.keyword.empty()) return false;
    if (sameLetters(c.keyword, text)) return true;
    for (std::string_view rest = c.aliases; !rest.empty();) {
        const std::size_t space = rest.find(' ');
        if (sameLetters(rest.substr(0, space), text)) return true;
        // After the last alias there is no space left, and npos + 1 would wrap to 0 and repeat the
        // same text forever, so rest is emptied to end the loop.
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return false;
}

}  // namespace

// Turns "UTF-8" into "2" for either encoding field. Text that names no choice passes through
// unchanged, which keeps "2" as it is and leaves unknown words for allows to refuse; as with
// spelling, the result may view the argument.
std::string_view storedValue(const ValueRule& rule, std::string_view text) {
    for (const Choice& c : rule.choices) {
        if (namesChoice(c, text)) return c.value;
    }
    return text;
}

// Gives the values in the order of the rule, for example "8" to "72" for the font size. An empty
// result for free text or a colour means that the values are not enumerated, not that none is
// allowed.
std::vector<std::string> listedValues(const ValueRule& rule) {
    std::vector<std::string> values;
    if (rule.kind == Kind::OneOf) {
        for (const Choice& c : rule.choices) values.emplace_back(c.value);
    } else if (rule.kind == Kind::WholeNumber) {
        for (int i = rule.min; i <= rule.max; ++i) values.push_back(std::to_string(i));
    }
    return values;
}

}  // namespace korimbe
