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

QString previewCut(const QString& title) {
    return QStringLiteral("%1（先頭の約 1 MB のみのプレビュー）").arg(title);
}

QString pagesMade(int pages) { return QStringLiteral("%1 ページ").arg(pages); }

QString stoppedAfter(int pages) {
    return QStringLiteral("作成を中止しました\n作成したページ：%1 ページ").arg(pages);
}

QString stopping() { return QStringLiteral("中止しています..."); }

QString rowsDone(int done, int rows) {
    return QStringLiteral("作成中：%1 / %2 ファイル").arg(done).arg(rows);
}

QString pagesExist(int pages) {
    return QStringLiteral("出力フォルダには、作成するページのうち %1 ページが既にあります\n上書きしますか？")
        .arg(pages);
}

QString dontAskAgain() { return QStringLiteral("今後は確認しない"); }

QString createOutputFolder(const QString& folder) {
    return QStringLiteral("出力フォルダ %1 はありません\n作成しますか？").arg(folder);
}

QString cannotCreateOutputFolder(const QString& folder) {
    return QStringLiteral("出力フォルダ %1 を作成できませんでした").arg(folder);
}

QString noFolder(const QString& folder) { return QStringLiteral("フォルダ %1 はありません").arg(folder); }

QString folderAdded(int added, int skipped, const QString& patterns) {
    QString text = QStringLiteral("%1 個のファイルを追加しました").arg(added);
    if (skipped > 0)
        text +=
            QStringLiteral("\n%1 に合わない %2 個のファイルは追加していません").arg(patterns).arg(skipped);
    return text;
}

QString askBeforeOverwriting() { return QStringLiteral("ページを上書きする前に確認する"); }

QString addFolder() { return QStringLiteral("フォルダから追加..."); }

}  // namespace ui::msg
