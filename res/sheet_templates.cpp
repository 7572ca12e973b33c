// Templates of the settings sheet's four pages and of the save-name dialog.
#include "cp932/cp932.h"
#include "res/dialog_templates.h"
#include "res/ids.h"
#include "settings/setting.h"

namespace res {

namespace {

// A plain char literal, so the source must be compiled with UTF-8 as its character set: the font
// name, the captions and the control texts are all read as UTF-8. The letters are full-width, as
// the font's Japanese name spells them. res/templates.cpp keeps its own copy of the name, so a new
// font has to be entered in both places if the sheet is to match the other dialogs.
constexpr const char* kFont = "ＭＳ Ｐゴシック";
// The four bits add up to 16 + 32 + 64 + 128 = 240. With kUdAutoBuddy an up-down steps the control
// that stands just before it in the list, so on the format page the arrows of each margin must
// directly follow that margin's edit. Anything put between the two, even a label, would become the
// partner instead. The template holds no range for the arrows, though kUdWrap depends on one.
constexpr unsigned kMarginArrows = kUdWrap | kUdAlignRight | kUdAutoBuddy | kUdArrowKeys;

// A drop-down list holds exactly the values its field allows.
std::vector<std::string> fieldItems(korimbe::SettingMember field) {
    // Takes the entries from the field's own description in the settings code, so a drop-down
    // follows by itself when the values of its field change. The argument, such as
    // &korimbe::Setting::lineSpacing, names a field without needing a Setting object.
    std::vector<std::string> texts;
    // Adds one entry per listed value, in the same order and with none skipped, so that entry i
    // shows value i. The values are CP932 bytes while the template's items must be UTF-8: digits
    // are the same in both, but Japanese text would be garbled without decode().
    for (const std::string& value : korimbe::listedValues(korimbe::fieldInfo(field).values))
        texts.push_back(korimbe::cp932::decode(value).utf8);
    return texts;
}

}  // namespace

// The table is built on the first call and then kept unchanged until the program ends, so the
// reference, and pointers to its entries such as findDialog() returns, stay valid and are not
// freed by anyone. Building it on first use also delays fieldItems() until the table is asked for,
// rather than running it as part of this file's static initialisation.
const std::vector<DialogTemplate>& sheetTemplates() {
    // The four pages share one size, 210 by 154 units, and controls must end inside it: the margin
    // frame reaches 96 + 107 = 203. kGroup starts a new set of radio buttons, so choosing html or
    // htm leaves the four modes above alone. The doubled && in the special-character labels must
    // stay, or the & would mark an access key instead of showing. The 0 before a drop-down's
    // entries is its style, needed because items comes after it. The encoding page's entries are
    // typed by hand, so they must be edited whenever their fields' values change.
    static const std::vector<DialogTemplate> dialogs = {
        {kModePage,
         "動作モード",
         210,
         154,
         kFont,
         9,
         {
             {ids::mode::kStyleSheet, Kind::RadioButton, "コリンベモード （スタイルシートを使用）", 11, 25,
              124, 15, kGroup},
             {ids::mode::kLineBreaks, Kind::RadioButton, "<BR>モード    （単純な 改行→<BR> 変換）", 11, 41,
              136, 15},
             {ids::mode::kParagraphs, Kind::RadioButton, "<P>モード      （ <P> 段落 </P> ）", 11, 57, 111,
              15},
             {ids::mode::kDivisions, Kind::RadioButton, "<DIV>モード   （ <DIV> 段落 </DIV> ）", 11, 75, 120,
              15},
             {ids::mode::kHtml, Kind::RadioButton, "html", 160, 28, 32, 12, kGroup},
             {ids::mode::kHtm, Kind::RadioButton, "htm", 160, 43, 32, 12},
             {ids::mode::kUpperCase, Kind::CheckBox, "大文字", 167, 64, 33, 11},
             {ids::mode::kEscapeQuote, Kind::CheckBox, "\" → &&quot;", 14, 115, 46, 11},
             {ids::mode::kEscapeAmp, Kind::CheckBox, "&& → &&amp; ", 14, 128, 45, 11},
             {ids::mode::kEscapeLt, Kind::CheckBox, "< → &&lt;", 64, 114, 38, 11},
             {ids::mode::kEscapeGt, Kind::CheckBox, "> → &&gt;", 64, 128, 38, 11},
             {ids::mode::kLinkUrls, Kind::CheckBox, "URLにリンクを張る", 114, 106, 83, 11},
             {ids::mode::kWidenKana, Kind::CheckBox, "半角カナを全角に変換", 114, 120, 83, 11},
             {ids::mode::kModeFrame, Kind::GroupBox, "動作モード", 8, 15, 141, 82},
             {ids::mode::kExtensionFrame, Kind::GroupBox, "拡張子", 156, 15, 47, 67},
             {ids::mode::kSpecialsFrame, Kind::GroupBox, "特殊な文字", 8, 102, 98, 45},
         }},
        {kDesignPage,
         "フォントと色",
         210,
         154,
         kFont,
         9,
         {
             {-1, Kind::GroupBox, "フォント", 9, 9, 177, 51},
             {-1, Kind::Static, "フォント名", 17, 23, 32, 10},
             {ids::design::kFontName, Kind::Edit, "", 49, 19, 105, 13, kReadOnly},
             {-1, Kind::Static, "スタイル", 17, 44, 32, 10},
             {ids::design::kFontStyle, Kind::Edit, "", 49, 42, 45, 13, kReadOnly},
             {-1, Kind::Static, "サイズ", 102, 43, 23, 10},
             {ids::design::kFontSize, Kind::Edit, "", 126, 41, 21, 14, kReadOnly},
             {-1, Kind::Static, "pt", 149, 45, 8, 8},
             {ids::design::kChangeFont, Kind::PushButton, "変更", 157, 41, 24, 14},
             {-1, Kind::GroupBox, "色の設定", 9, 64, 95, 83},
             {-1, Kind::GroupBox, "", 14, 71, 84, 34},
             {-1, Kind::Static, "RGB", 60, 78, 16, 8},
             {ids::design::kTextColorButton, Kind::PushButton, "文字", 18, 86, 24, 14},
             {ids::design::kTextSwatch, Kind::Static, "", 45, 86, 11, 13},
             {ids::design::kTextColor, Kind::Edit, "", 59, 86, 34, 14, kReadOnly | kUpperCase},
             {-1, Kind::GroupBox, "", 14, 107, 84, 34},
             {-1, Kind::Static, "RGB", 60, 114, 16, 8},
             {ids::design::kBackColorButton, Kind::PushButton, "背景", 18, 122, 24, 14},
             {ids::design::kBackSwatch, Kind::Static, "", 45, 122, 11, 13},
             {ids::design::kBackColor, Kind::Edit, "", 59, 122, 34, 14, kReadOnly | kUpperCase},
         }},
        {kFormatPage,
         "書式",
         210,
         154,
         kFont,
         9,
         {
             {ids::format::kAlignLeft, Kind::RadioButton, "左寄せ", 13, 23, 37, 11, kGroup},
             {ids::format::kAlignCentre, Kind::RadioButton, "中央", 13, 40, 37, 11},
             {ids::format::kAlignCentreIndent, Kind::RadioButton, "中央（頭揃えあり）", 13, 57, 63, 11},
             {ids::format::kAlignRight, Kind::RadioButton, "右寄せ", 13, 75, 37, 11},
             {ids::format::kMarginTop, Kind::Edit, "", 136, 29, 27, 14},
             {ids::format::kMarginTopArrows, Kind::UpDown, "", 164, 30, 10, 12, kMarginArrows},
             {ids::format::kMarginLeft, Kind::Edit, "", 108, 44, 27, 14},
             {ids::format::kMarginLeftArrows, Kind::UpDown, "", 136, 45, 10, 12, kMarginArrows},
             {ids::format::kMarginRight, Kind::Edit, "", 164, 44, 27, 14},
             {ids::format::kMarginRightArrows, Kind::UpDown, "", 191, 59, 10, 12, kMarginArrows},
             {ids::format::kMarginBottom, Kind::Edit, "", 136, 59, 27, 14},
             {ids::format::kMarginBottomArrows, Kind::UpDown, "", 164, 60, 10, 12, kMarginArrows},
             {ids::format::kLineSpacing, Kind::ComboBox, "", 12, 117, 28, 57, 0,
              fieldItems(&korimbe::Setting::lineSpacing)},
             {ids::format::kLineSpacingUnit, Kind::ComboBox, "", 41, 117, 28, 57, 0,
              fieldItems(&korimbe::Setting::lineSpacingUnit)},
             {ids::format::kLetterSpacing, Kind::ComboBox, "", 87, 118, 28, 57, 0,
              fieldItems(&korimbe::Setting::letterSpacing)},
             {ids::format::kLetterSpacingUnit, Kind::ComboBox, "", 116, 117, 28, 57, 0,
              fieldItems(&korimbe::Setting::letterSpacingUnit)},
             {-1, Kind::CenterStatic, "右", 192, 47, 8, 8},
             {-1, Kind::GroupBox, "テキスト配置", 7, 7, 83, 85},
             {-1, Kind::GroupBox, "マージン < pt >", 96, 7, 107, 85},
             {-1, Kind::CenterStatic, "上", 145, 18, 8, 8},
             {-1, Kind::CenterStatic, "下", 145, 78, 8, 8},
             {-1, Kind::CenterStatic, "左", 99, 47, 8, 8},
             {-1, Kind::GroupBox, "行間", 7, 100, 68, 38},
             {-1, Kind::GroupBox, "字間", 81, 100, 68, 38},
             {-1, Kind::Static, "単位", 47, 107, 14, 8},
             {-1, Kind::Static, "単位", 122, 107, 14, 8},
         }},
        // The entries of each list stand in the order of its field's values.
        {kEncodingPage,
         "文字コード",
         210,
         154,
         kFont,
         9,
         {
             {-1, Kind::Static, "入力", 18, 26, 20, 8},
             {ids::encoding::kInput,
              Kind::ComboBox,
              "",
              42,
              24,
              72,
              57,
              0,
              {"Shift_JIS", "UTF-8", "自動判別"}},
             {-1, Kind::Static, "出力", 18, 45, 20, 8},
             {ids::encoding::kOutput, Kind::ComboBox, "", 42, 43, 72, 57, 0, {"Shift_JIS", "UTF-8"}},
             {ids::encoding::kDeclareCharset, Kind::CheckBox, "文字コードを宣言する（META）", 18, 65, 150,
              11},
             {ids::encoding::kLinkHttps, Kind::CheckBox, "https: もリンクにする", 18, 108, 150, 11},
             {-1, Kind::GroupBox, "文字コード", 7, 7, 196, 80},
             {-1, Kind::GroupBox, "リンク", 7, 94, 196, 34},
         }},
        {kSaveDialog,
         "設定の保存",
         138,
         89,
         kFont,
         9,
         {
             {ids::save::kSettingName, Kind::Edit, "", 25, 41, 87, 13},
             {ids::kOk, Kind::DefPushButton, "OK", 16, 68, 50, 14},
             {ids::kCancel, Kind::PushButton, "ｷｬﾝｾﾙ", 72, 68, 50, 14},
             {-1, Kind::Static, "現在の設定を以下の名前で、上書き保存、もしくは新規に作成します", 7, 7, 124,
              18},
             {-1, Kind::GroupBox, "設定名", 16, 29, 106, 33},
         }},
    };
    // A control has to be looked up inside one dialog, not across the table: 1020 is kParagraphs,
    // kTextColorButton and kAlignRight on three different pages.
    return dialogs;
}

}  // namespace res
