/*
 * Keeps the built-in dialog layouts as static data and answers requests for dialogs, strings and
 * icons by number. A dialog lookup goes through the templates added at run time, then the table
 * here, then the sheet's templates, and the first match wins. Added templates live in a
 * function-local container that addDialog fills and findDialog reads without a lock, so both
 * belong on one thread.
 */
#include "res/templates.h"

#include <QPixmap>
#include <deque>

namespace res {

namespace {

constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";

// Built on first use and const afterwards, so pointers to its elements stay valid.
const std::vector<DialogTemplate>& table() {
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
             {1, Kind::DefPushButton, "OK", 178, 7, 32, 14, kGroup},
         }},
        {kMainDialog,
         "コリンベ",
         299,
         143,
         kDialogFont,
         9,
         {
             {1007, Kind::PushButton, "一覧に追加", 77, 9, 40, 15},
             {1016, Kind::PushButton, "一覧から削除", 120, 9, 47, 15},
             {1044, Kind::PushButton, "項目の編集", 169, 9, 42, 15},
             {1008, Kind::Edit, "", 7, 117, 205, 15},
             {1006, Kind::PushButton, "作成", 224, 8, 66, 20},
             {1010, Kind::ComboBox, "", 224, 70, 67, 70, kSort},
             {1009, Kind::PushButton, "設定の変更", 224, 88, 44, 15},
             {1011, Kind::PushButton, "削除", 272, 88, 18, 15},
             {2, Kind::PushButton, "ｷｬﾝｾﾙ", 220, 121, 76, 16},
             {1005, Kind::ListView, "", 7, 28, 205, 72, kMultiSelect},
             {1002, Kind::Progress, "", 224, 32, 66, 8},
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
             {1013, Kind::Edit, "", 8, 57, 95, 15},
             {1014, Kind::Edit, "", 8, 89, 95, 15},
             {1015, Kind::PushButton, "OK", 9, 115, 44, 14},
             {1016, Kind::PushButton, "キャンセル", 59, 115, 44, 14},
             {-1, Kind::Static, "変換後のファイル名", 9, 46, 62, 10},
             {-1, Kind::Static, "ページのタイトル", 9, 78, 51, 10},
             {-1, Kind::GroupBox, "", 4, 34, 104, 75},
             {1017, Kind::Edit, "", 8, 18, 95, 15, kReadOnly},
             {-1, Kind::Static, "変換対象ファイル", 9, 6, 62, 10},
         }},
        {kDoneDialog,
         "コリンベ",
         63,
         51,
         kDialogFont,
         9,
         {
             {-1, Kind::CenterStatic, "作成完了", 13, 14, 38, 13},
             {1, Kind::DefPushButton, "OK", 17, 30, 29, 14},
         }},
        // Further dialogs go here.
    };
    return dialogs;
}

// A deque keeps references to its elements valid when one is appended at the end; a vector could
// move them and leave earlier findDialog results dangling.
std::deque<DialogTemplate>& added() {
    static std::deque<DialogTemplate> dialogs;  // stable addresses
    return dialogs;
}

}  // namespace

const DialogTemplate* findDialog(int id) {
    // Added templates come first so that they hide a built-in one: after adding number 102, the
    // main dialog below is no longer reached.
    for (const DialogTemplate& d : added())
        if (d.id == id) return &d;
    for (const DialogTemplate& d : table())
        if (d.id == id) return &d;
    for (const DialogTemplate& d : sheetTemplates())
        if (d.id == id) return &d;
    return nullptr;
}

void addDialog(DialogTemplate dialog) {
    // A repeated number overwrites the entry in place, so there is at most one added template per
    // number. Pointers from an earlier findDialog stay valid but then show the new contents, and
    // references into the old controls do not survive.
    for (DialogTemplate& d : added()) {
        if (d.id == dialog.id) {
            d = std::move(dialog);
            return;
        }
    }
    added().push_back(std::move(dialog));
}

QString loadString(int id) {
    if (id == kAboutString) return QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(コリンベ) (&A)...");
    return {};
}

}  // namespace res

// Q_INIT_RESOURCE must stand outside any namespace: the resources of a static
// library are only registered when something asks for them.
static void initResources() { Q_INIT_RESOURCE(resources); }

QIcon res::loadIcon(int id) {
    // The static's initialiser runs once, before the first ":/res/" path is opened; the comma
    // expression exists because initResources returns void.
    static const bool once = (initResources(), true);
    (void)once;
    if (id == kAppIcon) return QIcon(QPixmap(QStringLiteral(":/res/icon128.xpm")));
    return {};
}
