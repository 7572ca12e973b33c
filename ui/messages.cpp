/*
 * Builds the window's Japanese message texts, filling in a field's name where one is needed;
 * callers only have to show the result.
 */
#include "ui/messages.h"

#include <string>

#include "cp932/qt/cp932_qt.h"
#include "settings/setting.h"

namespace ui::msg {

QString chooseSettingToChange() { return QStringLiteral("設定のリストから、変更する設定を選んでください"); }

QString plainModeIgnoresLayout() {
    return QStringLiteral(
        "<BR>モード、<P>モード、<DIV>モード では\n「フォントと色」、「書式」の設定は無効になります ");
}

QString optionNotSet(const QString& word) {
    return QStringLiteral("「%1」が設定されていません\n設定してから OK を押してください").arg(word);
}

// Both texts go into one arg call, which fills %1 and %2 together, so a percent sign inside the
// file name can't be taken for the second placeholder.
QString invalidStoredValue(const korimbe::FieldInfo& field) {
    return QStringLiteral("error: %1 の%2の設定が不正です")
        .arg(QString::fromLatin1(korimbe::storeFileName(field)),
             korimbe::fromCp932(std::string(korimbe::fieldWord(field))));
}

QString enterOutputName() { return QStringLiteral("変換後のファイル名を入力してください"); }

QString cannotOpenOutputFolder() { return QStringLiteral("出力フォルダを開くことができませんでした"); }

QString cannotMakePreviewFolder() {
    return QStringLiteral("プレビュー用の一時フォルダを作成できませんでした");
}

QString cannotOpenPreview() { return QStringLiteral("プレビューを開くことができませんでした"); }

}  // namespace ui::msg
