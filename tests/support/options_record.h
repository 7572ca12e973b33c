// The korim3.ini record, byte for byte as the store writes it, written out
// by hand once so that every test holds the store's label table against the
// same bytes rather than against itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korimbe::testing {

// The labels in their order, cp932: the name's, then one per option.
inline constexpr std::string_view kOptionsNameLabel = "//\x90\xDD\x92\xE8\x96\xBC";  // //設定名
inline constexpr std::string_view kOptionsLabels[] = {
    "//\x93\xFC\x97\xCD\x95\xB6\x8E\x9A\x83\x52\x81\x5B\x83\x68",  // //入力文字コード
    "//\x8F\x6F\x97\xCD\x95\xB6\x8E\x9A\x83\x52\x81\x5B\x83\x68",  // //出力文字コード
    "//\x95\xB6\x8E\x9A\x83\x52\x81\x5B\x83\x68\x90\xE9\x8C\xBE",  // //文字コード宣言
    "//https",
};

// The record of name in LF form (a file holds each LF as CR LF), with the
// options input encoding, output encoding, charset declaration, https links
// in that order; fewer than four values end the record early.
inline std::string optionsRecordText(std::string_view name, const std::vector<std::string_view>& values) {
    std::string text = "START\n";
    text.append(kOptionsNameLabel).append("\n").append(name).append("\n");
    for (std::size_t i = 0; i < values.size(); ++i)
        text.append(kOptionsLabels[i]).append("\n").append(values[i]).append("\n");
    return text + "END\n";
}

}  // namespace korimbe::testing
