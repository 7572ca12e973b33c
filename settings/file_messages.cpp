/*
 * Sets a file name or path before one of two fixed code page 932 texts, either as a plain string
 * or as a Failure that takes the name and the errno value as separate arguments.
 */
#include "settings/file_messages.h"

#include "cp932/literal.h"

namespace korimbe::msg {

using namespace cp932::literals;

namespace {

constexpr std::string_view kCannotOpen = "がオープンできませんでした"_cp932;
constexpr std::string_view kUpdateError = " を更新中にエラーが発生しました"_cp932;

std::string join(std::string_view a, std::string_view b) {
    std::string text;
    text.reserve(a.size() + b.size());
    return text.append(a).append(b);
}

}  // namespace

const std::string_view kWorkFileName = "korimwork";

std::string cannotOpen(std::string_view what) { return join(what, kCannotOpen); }

std::string updateError(std::string_view fileName) { return join(fileName, kUpdateError); }

Failure cannotOpenFile(std::string_view path, int error) {
    return Failure::naming({}, path, kCannotOpen, error);
}

Failure cannotOpenStoreFile(std::string_view fileName, int error) {
    // The space belongs to the text here because fileName comes without one: "korim2.ini" reads
    // "korim2.ini がオープンできませんでした", whereas cannotOpenFile sets the text directly after the path.
    return Failure::naming({}, fileName, join(" ", kCannotOpen), error);
}

Failure updateFailure(std::string_view fileName, int error) {
    return Failure::naming({}, fileName, kUpdateError, error);
}

}  // namespace korimbe::msg
