// The store's user-visible texts, cp932 bytes, shared by every layer that
// reports them.
#pragma once

#include <string>
#include <string_view>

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

extern const std::string_view kSettingsFileName;  // "korim2.ini"
extern const std::string_view kNameListFileName;  // "korim1.ini"
extern const std::string_view kOptionsFileName;   // "korim3.ini"
extern const std::string_view kWorkFileName;      // "korimwork"

}  // namespace korimbe::msg
