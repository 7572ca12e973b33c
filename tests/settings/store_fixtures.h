// Settings and file contents the store's tests build on.
#pragma once

#include <string>
#include <string_view>

#include "settings/setting.h"
#include "test_support.h"
#include "tests/support/options_record.h"
#include "tests/support/text_mode.h"

namespace korimbe::testing {

// Stored form of text written with LF line ends.
inline std::string crlf(std::string_view text) { return model::storedBytes(text); }

// The setting whose exact stored record is the fixture record_b.txt, renamed;
// its options are none of the defaults, so that a lookup shows whether they
// came from korim3.ini.
inline Setting sampleSetting(std::string name = "B") {
    Setting s;
    s.name = std::move(name);
    const char* values[Setting::kValueCount] = {"2",
                                                "1",
                                                "0",
                                                "1",
                                                "1",
                                                "1",
                                                "1",
                                                "0",
                                                "1",
                                                "0",
                                                "\x82\x6C\x82\x72 \x96\xBE\x92\xA9",  // ＭＳ 明朝
                                                "\x95\x57\x8F\x80",                   // 標準
                                                "12",
                                                "000000",
                                                "FFFFFF",
                                                "1",
                                                "10",
                                                "20",
                                                "30",
                                                "40",
                                                "150",
                                                "%",
                                                "0",
                                                "em"};
    for (int p = 1; p <= Setting::kValueCount; ++p) s.field(p) = values[p - 1];
    // The options: each at its default, then the four of this sample.
    for (int p = Setting::kValueCount + 1; p < Setting::kFieldCount; ++p)
        s.field(p) = std::string(kSettingFields[p].defaultValue);
    s.inputEncoding = "3";
    s.outputEncoding = "2";
    s.declareCharset = "1";
    s.linkHttps = "1";
    return s;
}

// The korim2.ini record in LF form as the store writes it, built from the
// label table; the fixture test pins the table's bytes.
inline std::string recordText(const Setting& s) {
    std::string text = "START\n";
    for (int p = 0; p <= Setting::kValueCount; ++p) {
        text += std::string(kSettingFields[p].label) + "\n" + s.field(p) + "\n";
    }
    return text + "END\n";
}

// The korim3.ini record in LF form.
inline std::string optionsText(const Setting& s) {
    return optionsRecordText(s.name, {s.inputEncoding, s.outputEncoding, s.declareCharset, s.linkHttps});
}

inline std::string fixture(std::string_view name) {
    const std::string path = std::string(KORIMBE_TEST_DATA) + "/settings/" + std::string(name);
    std::optional<std::string> bytes = readBytes(path);
    if (!bytes) throw std::runtime_error("missing fixture " + path);
    return *bytes;
}

// Exact message texts, cp932.
inline const std::string kCannotOpenSettings =
    "korim2.ini "
    "\x82\xAA\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD";
inline const std::string kCannotOpenOptions =
    "korim3.ini "
    "\x82\xAA\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD";
inline const std::string kCannotOpenNameList =
    "korim1.ini "
    "\x82\xAA\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD";
inline const std::string kCannotOpenWork =
    "korimwork "
    "\x82\xAA\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD";
inline const std::string kUpdateErrorSettings =
    "korim2.ini "
    "\x82\xF0\x8D\x58\x90\x56\x92\x86\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";
inline const std::string kUpdateErrorOptions =
    "korim3.ini "
    "\x82\xF0\x8D\x58\x90\x56\x92\x86\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";
inline const std::string kUpdateErrorNameList =
    "korim1.ini "
    "\x82\xF0\x8D\x58\x90\x56\x92\x86\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";

inline const std::string kDefaultName =
    "\x83\x52\x83\x8A\x83\x93\x83\x78"
    "DEFAULT";
inline const std::string kNameLabel = "//\x90\xDD\x92\xE8\x96\xBC";  // //設定名

}  // namespace korimbe::testing
