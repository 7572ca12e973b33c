/*
 * Holds the store's file names and fixed texts, and builds the messages that carry a name or a
 * reason. Results are code page 932 bytes, so a name, word or reason passed in has to be in that
 * encoding already, as it is joined byte for byte.
 */
#include "settings/messages.h"

#include "cp932/literal.h"

namespace korimbe::msg {

using namespace cp932::literals;

namespace {

std::string join(std::string_view a, std::string_view b) {
    std::string text;
    text.reserve(a.size() + b.size());
    return text.append(a).append(b);
}

}  // namespace

const std::string_view kSettingsFileName = "korim2.ini";
const std::string_view kNameListFileName = "korim1.ini";
const std::string_view kOptionsFileName = "korim3.ini";

const std::string_view kEmptyText = "空です"_cp932;
const std::string_view kStartOrEnd = "「START」と「END」は使えません"_cp932;
const std::string_view kLabelStart = "「//」で始まるものは使えません"_cp932;
const std::string_view kHoldsLineFeed = "改行を含んでいます"_cp932;
const std::string_view kHoldsEndOfText = "文字コード 1A を含んでいます"_cp932;

std::string settingNotFound(std::string_view name) {
    return join(join("設定名"_cp932, name),
                "の設定内容が見つかりませんでした\n現在の設定名を一度削除することをお勧めします"_cp932);
}

// The word 設定名 with isName true and kEmptyText as the reason gives "設定名に使えない名前です: 空です".
std::string unusableField(std::string_view word, bool isName, std::string_view reason) {
    return join(join(word, isName ? "に使えない名前です: "_cp932 : "に使えない値です: "_cp932), reason);
}

std::string chooseAnotherName() { return std::string("別の名前にしてください"_cp932); }

std::string enterSettingName() { return std::string("設定名を入力してください"_cp932); }

std::string cannotDelete(std::string_view name) { return join(name, " は削除できません"_cp932); }

}  // namespace korimbe::msg
