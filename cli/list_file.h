// The list file of `convert --list`: one row per line, UTF-8,
// "source path<TAB>output file name<TAB>page title", or a source path alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"

namespace korimbe::cli {

struct ListFile {
    bool ok = false;
    bool usage = false;  // the content is wrong (exit 2), not the file unreadable
    std::string problem;
    std::vector<ConversionItem> rows;
};

// Empty lines are skipped; a CR before the LF and a UTF-8 byte order mark are
// dropped. A line that is not UTF-8, has other than three fields or one, or an empty
// source path or output file name is refused, naming the line. A line of a
// source path alone gives a row with an empty output file name and title,
// to be named after the file once the setting is known. Paths become
// file names in the terminal's encoding, titles cp932 (unencodable characters as references).
// displayName names the file in messages; "-" reads standard input.
ListFile readListFile(const std::string& path, const std::string& displayName);

// The same rules over content already read.
ListFile parseListFile(std::string_view content, const std::string& displayName);

}  // namespace korimbe::cli
