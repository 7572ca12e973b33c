// The texts of a file that cannot be opened or updated, which the store, the
// work file and the run all report. Written in UTF-8 in file_messages.cpp and
// stored as code page 932 bytes, converted while compiling.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace korimbe::msg {

// "<what>がオープンできませんでした": what is e.g. "korim2.ini " (with its space)
// or a source path (without one).
std::string cannotOpen(std::string_view what);
// "<file> を更新中にエラーが発生しました"
std::string updateError(std::string_view fileName);

// The texts above as failures, the file named apart and the system's errno kept.
// "<path>がオープンできませんでした"
Failure cannotOpenFile(std::string_view path, int error);
// "<fileName> がオープンできませんでした", a file of the store
Failure cannotOpenStoreFile(std::string_view fileName, int error);
// "<fileName> を更新中にエラーが発生しました"
Failure updateFailure(std::string_view fileName, int error);

extern const std::string_view kWorkFileName;  // "korimwork"

}  // namespace korimbe::msg
