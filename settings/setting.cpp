#include "settings/setting.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace korimbe {

const std::string_view kDefaultSettingName =
    "\x83\x52\x83\x8A\x83\x93\x83\x78"
    "DEFAULT";  // コリンベDEFAULT

namespace {

using Kind = ValueRule::Kind;

constexpr Choice kModes[] = {{"1", "style sheet"}, {"2", "<BR>"}, {"3", "<P>"}, {"4", "<DIV>"}};
constexpr Choice kExtensions[] = {{"1", "html"}, {"2", "htm"}};
constexpr Choice kFlags[] = {{"1", "on"}, {"0", "off"}};
constexpr Choice kReserved[] = {{"0", ""}};
constexpr Choice kAlignments[] = {
    {"1", "left"}, {"2", "centre"}, {"3", "centre, lines aligned at their start"}, {"4", "right"}};
// The letter spacing takes the first nine; only the line spacing may be a
// plain multiple.
constexpr Choice kUnits[] = {
    {"mm", ""}, {"cm", ""}, {"in", ""}, {"pt", ""}, {"pc", ""},
    {"em", ""}, {"ex", ""}, {"px", ""}, {"%", ""},  {"\x94\x7B", "a plain multiple"}};  // 倍
constexpr std::size_t kLengthUnits = 9;

constexpr ValueRule oneOf(std::span<const Choice> choices) { return {Kind::OneOf, choices}; }
constexpr ValueRule kAnyText{};
constexpr ValueRule kFlag = oneOf(kFlags);
constexpr ValueRule kSpacing{Kind::WholeNumber, {}, 0, 50};
constexpr ValueRule kColor{Kind::HexColor};

constexpr SettingPage kNone = SettingPage::None;
constexpr SettingPage kMode = SettingPage::Mode;
constexpr SettingPage kDesign = SettingPage::Design;
constexpr SettingPage kFormat = SettingPage::Format;

}  // namespace

// Labels are cp932 bytes; the comment gives each as text. Defaults are the
// values of the built-in setting as installed.
const std::array<FieldInfo, Setting::kFieldCount> kSettingFields = {{
    {"name", "//\x90\xDD\x92\xE8\x96\xBC", &Setting::name, kNone, kAnyText, false,  // //設定名
     "the setting's name", ""},
    {"mode", "//\x83\x82\x81\x5B\x83\x68", &Setting::mode, kMode, oneOf(kModes), true,  // //モード
     "document mode", "1"},
    {"extension", "//\x8A\x67\x92\xA3\x8E\x71", &Setting::extension, kMode, oneOf(kExtensions),  // //拡張子
     true, "extension of the pages", "1"},
    {"upperCaseExtension", "//\x91\xE5\x95\xB6\x8E\x9A", &Setting::upperCaseExtension, kMode,
     kFlag,  // //大文字
     true, "extension in capital letters", "0"},
    {"escapeQuote", "//\"", &Setting::escapeQuote, kMode, kFlag, true, "\" becomes &quot;", "1"},
    {"escapeAmp", "//&", &Setting::escapeAmp, kMode, kFlag, true, "& becomes &amp;", "1"},
    {"escapeLt", "//<", &Setting::escapeLt, kMode, kFlag, true, "< becomes &lt;", "1"},
    {"escapeGt", "//>", &Setting::escapeGt, kMode, kFlag, true, "> becomes &gt;", "1"},
    {"linkUrls", "//\x83\x8A\x83\x93\x83\x4E", &Setting::linkUrls, kMode, kFlag, true,  // //リンク
     "http: addresses become links", "1"},
    {"widenKana", "//\x94\xBC\x8A\x70\x83\x4A\x83\x69\x95\xCF\x8A\xB7",
     &Setting::widenKana,  // //半角カナ変換
     kMode, kFlag, true, "half-width katakana widened to full width", "0"},
    {"eightTag", "//8TAG", &Setting::eightTag, kNone, oneOf(kReserved), false, "reserved, always 0", "0"},
    {"fontName", "//\x83\x74\x83\x48\x83\x93\x83\x67\x96\xBC", &Setting::fontName, kDesign,  // //フォント名
     kAnyText, false, "font face (style-sheet mode)", "IPAPGothic"},
    {"fontStyle", "//\x83\x58\x83\x5E\x83\x43\x83\x8B", &Setting::fontStyle, kDesign, kAnyText,  // //スタイル
     false, "font style, as the window's font chooser names it", "\x95\x57\x8F\x80"},            // 標準
    {"fontSize",
     "//\x83\x54\x83\x43\x83\x59",
     &Setting::fontSize,
     kDesign,  // //サイズ
     {Kind::WholeNumber, {}, 8, 72},
     false,
     "font size in points",
     "12"},
    {"textColor", "//\x95\xB6\x8E\x9A\x83\x4A\x83\x89\x81\x5B", &Setting::textColor, kDesign,  // //文字カラー
     kColor, false, "text colour", "000000"},
    {"backColor", "//\x94\x77\x8C\x69\x83\x4A\x83\x89\x81\x5B", &Setting::backColor, kDesign,  // //背景カラー
     kColor, false, "background colour", "FFFFFF"},
    {"textAlign", "//\x83\x65\x83\x4C\x83\x58\x83\x67\x94\x7A\x92\x75",
     &Setting::textAlign,  // //テキスト配置
     kFormat, oneOf(kAlignments), true, "text alignment", "1"},
    {"marginTop", "//\x8F\xE3\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginTop, kFormat,  // //上マージン
     kAnyText, false, "top margin in points", "24"},
    {"marginLeft", "//\x8D\xB6\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginLeft,
     kFormat,  // //左マージン
     kAnyText, false, "left margin in points", "36"},
    {"marginRight", "//\x89\x45\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginRight,
     kFormat,  // //右マージン
     kAnyText, false, "right margin in points", "36"},
    {"marginBottom", "//\x89\xBA\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginBottom,  // //下マージン
     kFormat, kAnyText, false, "bottom margin in points", "24"},
    {"lineSpacing", "//\x8D\x73\x8A\xD4", &Setting::lineSpacing, kFormat, kSpacing, false,  // //行間
     "line spacing", "18"},
    {"lineSpacingUnit", "//\x92\x50\x88\xCA", &Setting::lineSpacingUnit, kFormat, oneOf(kUnits),  // //単位
     false, "unit of the line spacing", "pt"},
    {"letterSpacing", "//\x8E\x9A\x8A\xD4", &Setting::letterSpacing, kFormat, kSpacing, false,  // //字間
     "letter spacing", "0"},
    {"letterSpacingUnit", "//\x92\x50\x88\xCA", &Setting::letterSpacingUnit, kFormat,  // //単位
     oneOf(std::span(kUnits).first(kLengthUnits)), false, "unit of the letter spacing", "pt"},
}};

std::string& Setting::field(int position) { return this->*kSettingFields.at(position).member; }

const std::string& Setting::field(int position) const { return this->*kSettingFields.at(position).member; }

int fieldPositionForKey(std::string_view key) {
    for (int i = 0; i < Setting::kFieldCount; ++i) {
        if (kSettingFields[i].key == key) return i;
    }
    return -1;
}

const FieldInfo& fieldInfo(SettingMember member) {
    for (const FieldInfo& field : kSettingFields) {
        if (field.member == member) return field;
    }
    throw std::logic_error("a member of Setting without its row");
}

std::string_view fieldWord(const FieldInfo& field) { return field.label.substr(2); }

namespace {

bool isWholeNumber(std::string_view text, int min, int max) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= min && number <= max;
}

bool isHexColor(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

bool allows(const ValueRule& rule, std::string_view value) {
    switch (rule.kind) {
        case Kind::AnyText:
            return true;
        case Kind::OneOf:
            return std::any_of(rule.choices.begin(), rule.choices.end(),
                               [&](const Choice& c) { return c.value == value; });
        case Kind::WholeNumber:
            return isWholeNumber(value, rule.min, rule.max);
        case Kind::HexColor:
            return isHexColor(value);
    }
    return false;
}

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
