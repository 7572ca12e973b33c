/*
 * Builds each message as a new string, either a fixed text or fixed pieces joined with the
 * arguments. Nothing is stored between calls, so the functions can be called in any order. Text
 * arguments go in unchanged and so must already be UTF-8.
 */
#include "ui/messages.h"

#include <string>

#include "cp932/cp932.h"
#include "settings/setting.h"

namespace ui::msg {

namespace {
std::string number(int n) { return std::to_string(n); }
}  // namespace

std::string chooseSettingToChange() { return "設定のリストから、変更する設定を選んでください"; }

std::string plainModeIgnoresLayout() {
    return "<BR>モード、<P>モード、<DIV>モード では\n「フォントと色」、「書式」の設定は無効になります ";
}

// The word must be decoded first, as CmypageMode::CanApply does; raw cp932 bytes would put two
// encodings in one message.
std::string optionNotSet(const std::string& word) {
    return "「" + word + "」が設定されていません\n設定してから OK を押してください";
}

// fieldWord gives cp932 bytes, so the word is decoded before it joins the UTF-8 pieces around it.
std::string invalidStoredValue(const korimbe::FieldInfo& field) {
    return "error: " + std::string(korimbe::storeFileName(field)) + " の" +
           korimbe::cp932::decode(korimbe::fieldWord(field)).utf8 + "の設定が不正です";
}

std::string enterOutputName() { return "変換後のファイル名を入力してください"; }

std::string cannotOpenOutputFolder() { return "出力フォルダを開くことができませんでした"; }

std::string cannotMakePreviewFolder() { return "プレビュー用の一時フォルダを作成できませんでした"; }

std::string cannotOpenPreview() { return "プレビューを開くことができませんでした"; }

std::string previewCut(const std::string& title) { return title + "（先頭の約 1 MB のみのプレビュー）"; }

std::string pagesMade(int pages) { return number(pages) + " ページ"; }

std::string stoppedAfter(int pages) {
    return "作成を中止しました\n作成したページ：" + number(pages) + " ページ";
}

std::string stopping() { return "中止しています..."; }

std::string rowsDone(int done, int rows) {
    return "作成中：" + number(done) + " / " + number(rows) + " ファイル";
}

std::string pagesExist(int pages) {
    return "出力フォルダには、作成するページのうち " + number(pages) +
           " ページが既にあります\n上書きしますか？";
}

std::string dontAskAgain() { return "今後は確認しない"; }

std::string createOutputFolder(const std::string& folder) {
    return "出力フォルダ " + folder + " はありません\n作成しますか？";
}

std::string cannotCreateOutputFolder(const std::string& folder) {
    return "出力フォルダ " + folder + " を作成できませんでした";
}

std::string noFolder(const std::string& folder) { return "フォルダ " + folder + " はありません"; }

std::string folderAdded(int added, int skipped, const std::string& patterns) {
    std::string text = number(added) + " 個のファイルを追加しました";
    // The second line appears only when files were left out: 3 added and 0 skipped gives one line,
    // 3 added and 2 skipped adds a line with the patterns and the 2.
    if (skipped > 0)
        text += "\n" + patterns + " に合わない " + number(skipped) + " 個のファイルは追加していません";
    return text;
}

std::string askBeforeOverwriting() { return "ページを上書きする前に確認する"; }

std::string addFolder() { return "フォルダから追加..."; }

}  // namespace ui::msg
