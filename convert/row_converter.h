// Converts rows one at a time, keeping its buffers from row to row. One
// converter per thread; convertRow makes a fresh one for each call.
#pragma once

#include <string>

#include "convert/conversion.h"
#include "convert/line_assembler.h"
#include "settings/result.h"
#include "settings/setting.h"

namespace korimbe {

class RowConverter {
public:
    Status convert(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                   const ConversionItem& row);

private:
    LineAssembler m_lines;
    std::string m_out;  // document text waiting for the writer
};

namespace msg {
// "<output path>は変換元のファイルと同じファイルのため作成できません"
std::string sameAsSource(std::string_view outputPath);
// "<output path>の書き込み中にエラーが発生しました"
std::string writeError(std::string_view outputPath);
// "<source path>の読み込み中にエラーが発生しました"
std::string readError(std::string_view sourcePath);
// "モードの振り分け処理で不正な値を読み込みました"
extern const std::string_view kBadMode;
}  // namespace msg

}  // namespace korimbe
