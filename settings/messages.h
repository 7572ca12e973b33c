// The store's user-visible texts, shared by every layer that reports them.
// They are written in UTF-8 in messages.cpp and stored as code page 932 bytes,
// converted while compiling.
#pragma once

#include <string>
#include <string_view>

#include "settings/result.h"

namespace korimbe::msg {

// "<what>がオープンできませんでした": what is e.g. "korim2.ini " (with its space)
// or a source path (without one).
std::string cannotOpen(std::string_view what);
// "<file> を更新中にエラーが発生しました"
std::string updateError(std::string_view fileName);
// "設定名" + name + "の設定内容が見つかりませんでした\n現在の設定名を一度削除することをお勧めします"
std::string settingNotFound(std::string_view name);

// The refusals of a setting name: "別の名前にしてください" (the built-in name),
// "設定名を入力してください" (empty), "<name> は削除できません" (delete).
std::string chooseAnotherName();
std::string enterSettingName();
std::string cannotDelete(std::string_view name);

// The texts above as failures, the file named apart and the system's errno kept.
// "<path>がオープンできませんでした"
Failure cannotOpenFile(std::string_view path, int error);
// "<fileName> がオープンできませんでした", a file of the store
Failure cannotOpenStoreFile(std::string_view fileName, int error);
// "<fileName> を更新中にエラーが発生しました"
Failure updateFailure(std::string_view fileName, int error);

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
extern const std::string_view kWorkFileName;      // "korimwork"

}  // namespace korimbe::msg
