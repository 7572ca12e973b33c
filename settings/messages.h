// The store's user-visible texts. They are written in UTF-8 in messages.cpp
// and stored as code page 932 bytes, converted while compiling; the texts of
// a file that cannot be opened or updated are in file_messages.h.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "settings/file_messages.h"

namespace korimbe::msg {

// "設定名" + name + "の設定内容が見つかりませんでした\n現在の設定名を一度削除することをお勧めします"
std::string settingNotFound(std::string_view name);

// The refusals of a setting name: "別の名前にしてください" (the built-in name),
// "設定名を入力してください" (empty), "<name> は削除できません" (delete).
std::string chooseAnotherName();
std::string enterSettingName();
std::string cannotDelete(std::string_view name);

// "<word>に使えない名前です: <reason>", or "…に使えない値です: …" for a value.
std::string unusableField(std::string_view word, bool isName, std::string_view reason);
// Why a text cannot stand as one value line:
extern const std::string_view kEmptyText;       // "空です"
extern const std::string_view kStartOrEnd;      // "「START」と「END」は使えません"
extern const std::string_view kLabelStart;      // "「//」で始まるものは使えません"
extern const std::string_view kHoldsLineFeed;   // "改行を含んでいます"
extern const std::string_view kHoldsEndOfText;  // "文字コード 1A を含んでいます"

extern const std::string_view kSettingsFileName;  // "korim2.ini"
extern const std::string_view kNameListFileName;  // "korim1.ini"
extern const std::string_view kOptionsFileName;   // "korim3.ini"

}  // namespace korimbe::msg
