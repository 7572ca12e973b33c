// The run's user-visible texts, written in UTF-8 in messages.cpp and stored as
// code page 932 bytes, converted while compiling. The texts that name a file
// come as failures that keep the path apart and the system's errno.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace korimbe::msg {

// "モードの振り分け処理で不正な値を読み込みました"
extern const std::string_view kBadMode;
// "<file> の設定「<name>」にある<field>の値「<value>」を読み取れませんでした"
std::string unreadableValue(std::string_view fileName, std::string_view settingName, std::string_view field,
                            std::string_view value);

// "<output path>は変換元のファイルと同じファイルのため作成できません"
Failure sameAsSourceFailure(std::string_view outputPath);
// "<output path>の書き込み中にエラーが発生しました"
Failure writeFailure(std::string_view outputPath, int error);
// "<source path>の読み込み中にエラーが発生しました"
Failure readFailure(std::string_view sourcePath, int error);

}  // namespace korimbe::msg
