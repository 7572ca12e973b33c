#include "convert/messages.h"

#include "cp932/literal.h"

namespace korimbe::msg {

using namespace cp932::literals;

namespace {

// These phrases open with a Japanese particle, so each reads as a sentence only after the path.
constexpr std::string_view kSameAsSource = "は変換元のファイルと同じファイルのため作成できません"_cp932;
constexpr std::string_view kWriteError = "の書き込み中にエラーが発生しました"_cp932;
constexpr std::string_view kReadError = "の読み込み中にエラーが発生しました"_cp932;

}  // namespace

const std::string_view kBadMode = "モードの振り分け処理で不正な値を読み込みました"_cp932;

std::string unreadableValue(std::string_view fileName, std::string_view settingName, std::string_view field,
                            std::string_view value) {
    std::string text(fileName);
    text.append(" の設定「"_cp932).append(settingName).append("」にある"_cp932).append(field);
    return text.append("の値「"_cp932).append(value).append("」を読み取れませんでした"_cp932);
}

Failure sameAsSourceFailure(std::string_view outputPath) {
    return Failure::naming({}, outputPath, kSameAsSource);
}

Failure writeFailure(std::string_view outputPath, int error) {
    return Failure::naming({}, outputPath, kWriteError, error);
}

Failure readFailure(std::string_view sourcePath, int error) {
    return Failure::naming({}, sourcePath, kReadError, error);
}

}  // namespace korimbe::msg
