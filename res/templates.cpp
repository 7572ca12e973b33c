/*
 * Holds the templates of the dialogs outside the settings sheet and the string resource, and finds
 * a dialog of either table by its number. Each table is a constant built on its first use, and
 * findDialog() hands out pointers into it, so nothing is copied or freed. Dialog numbers must be
 * unique across both tables, because the search stops at the first match and a repeated number
 * would hide the later dialog.
 */
#include "res/dialog_templates.h"
#include "res/ids.h"

namespace res {

namespace {

// The same face as kFont in sheet_templates.cpp, but a separate copy: change both together.
constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";

}  // namespace

const std::vector<DialogTemplate>& dialogTemplates() {
    // The main dialog's cancel button is kCancel (2), the number that Escape and the close box
    // send too. The edit dialog's buttons have their own numbers, 1015 and 1016, so a cancel there
    // can arrive as 2 or as 1016, and neither button is the default for Enter. The last value of
    // the done dialog sets centreContents, as a window only 63 units wide may have to grow for its
    // caption.
    static const std::vector<DialogTemplate> dialogs = {
        {kAboutDialog,
         "ﾊﾞｰｼﾞｮﾝ情報 コリンベ",
         217,
         55,
         kDialogFont,
         9,
         {
             {-1, Kind::Icon, "128", 11, 17, 18, 20},
             {-1, Kind::Static, "Korimbe Version 3.01", 40, 10, 119, 8},
             {ids::kOk, Kind::DefPushButton, "OK", 178, 7, 32, 14, kGroup},
         }},
        {kMainDialog,
         "コリンベ",
         299,
         143,
         kDialogFont,
         9,
         {
             {ids::main::kAddFiles, Kind::PushButton, "一覧に追加", 77, 9, 40, 15},
             {ids::main::kRemoveFromList, Kind::PushButton, "一覧から削除", 120, 9, 47, 15},
             {ids::main::kEditItems, Kind::PushButton, "項目の編集", 169, 9, 42, 15},
             {ids::main::kOutputFolder, Kind::Edit, "", 7, 117, 163, 15},
             {ids::main::kBrowseOutputFolder, Kind::PushButton, "参照...", 172, 117, 40, 15},
             {ids::main::kCreate, Kind::PushButton, "作成", 224, 8, 66, 20},
             {ids::main::kSettingList, Kind::ComboBox, "", 224, 70, 67, 70, kSort},
             {ids::main::kChangeSettings, Kind::PushButton, "設定の変更", 224, 88, 44, 15},
             {ids::main::kDeleteSetting, Kind::PushButton, "削除", 272, 88, 18, 15},
             {ids::kCancel, Kind::PushButton, "ｷｬﾝｾﾙ", 220, 121, 76, 16},
             {ids::main::kFileList, Kind::ListView, "", 7, 28, 205, 72, kMultiSelect},
             {ids::main::kProgress, Kind::Progress, "", 224, 32, 66, 8},
             {-1, Kind::GroupBox, "", 3, 0, 213, 140},
             {-1, Kind::GroupBox, "", 220, 0, 76, 44},
             {-1, Kind::Static, "変換対象ファイル一覧", 8, 15, 65, 10},
             {-1, Kind::Static, "出力フォルダ", 8, 106, 48, 9},
             {-1, Kind::GroupBox, "", 220, 49, 76, 60},
             {-1, Kind::Static, "設定のリスト", 225, 57, 40, 8},
         }},
        {kEditDialog,
         "編集",
         111,
         135,
         kDialogFont,
         9,
         {
             {ids::edit::kOutputName, Kind::Edit, "", 8, 57, 95, 15},
             {ids::edit::kPageTitle, Kind::Edit, "", 8, 89, 95, 15},
             {ids::edit::kOk, Kind::PushButton, "OK", 9, 115, 44, 14},
             {ids::edit::kCancel, Kind::PushButton, "キャンセル", 59, 115, 44, 14},
             {-1, Kind::Static, "変換後のファイル名", 9, 46, 62, 10},
             {-1, Kind::Static, "ページのタイトル", 9, 78, 51, 10},
             {-1, Kind::GroupBox, "", 4, 34, 104, 75},
             {ids::edit::kSourcePath, Kind::Edit, "", 8, 18, 95, 15, kReadOnly},
             {-1, Kind::Static, "変換対象ファイル", 9, 6, 62, 10},
         }},
        {kDoneDialog,
         "コリンベ",
         63,
         61,
         kDialogFont,
         9,
         {
             {-1, Kind::CenterStatic, "作成完了", 13, 14, 38, 13},
             {ids::done::kPageCount, Kind::CenterStatic, "", 4, 27, 55, 10},
             {ids::kOk, Kind::DefPushButton, "OK", 17, 40, 29, 14},
         },
         true},
        {kFolderDialog,
         "フォルダから追加",
         212,
         112,
         kDialogFont,
         9,
         {
             {-1, Kind::Static, "フォルダ", 7, 8, 60, 9},
             {ids::folder::kFolder, Kind::Edit, "", 7, 19, 154, 14},
             {ids::folder::kBrowse, Kind::PushButton, "参照...", 165, 19, 40, 14},
             {-1, Kind::Static, "追加するファイル名（; で区切る）", 7, 40, 150, 9},
             {ids::folder::kPatterns, Kind::Edit, "", 7, 51, 154, 14},
             {ids::folder::kSubfolders, Kind::CheckBox, "サブフォルダも含める", 7, 71, 120, 11},
             {ids::kOk, Kind::DefPushButton, "OK", 101, 91, 50, 14},
             {ids::kCancel, Kind::PushButton, "キャンセル", 155, 91, 50, 14},
         }},
        {kProgressDialog,
         "作成中 - コリンベ",
         170,
         60,
         kDialogFont,
         9,
         {
             {ids::progress::kRows, Kind::Static, "", 7, 7, 156, 10},
             {ids::progress::kBar, Kind::Progress, "", 7, 21, 156, 9},
             {ids::kCancel, Kind::PushButton, "中止", 60, 38, 50, 14},
         }},
        // Further dialogs go here.
    };
    return dialogs;
}

// Gives back a literal, so the caller frees nothing. An unknown number gives an empty string, not
// null: 101 has a text, 102 has none.
const char* stringText(int id) {
    if (id == kAboutString) return "ﾊﾞｰｼﾞｮﾝ情報(コリンベ) (&A)...";
    return "";
}

// kSaveDialog (133), for example, matches none of the six dialogs in the first table and is found
// as the fifth entry of the second. A match in the first table returns without building the
// second.
const DialogTemplate* findDialog(int id) {
    // d must stay a reference, since the address of a copy would dangle after the return.
    for (const DialogTemplate& d : dialogTemplates())
        if (d.id == id) return &d;
    for (const DialogTemplate& d : sheetTemplates())
        if (d.id == id) return &d;
    // Also reached for numbers of other resources, such as the string 101 or the icon 128.
    return nullptr;
}

}  // namespace res
