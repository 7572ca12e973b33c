// The list file of `convert --list`: one row per line, UTF-8,
// "source path<TAB>output file name<TAB>page title", or a source path alone.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "convert/run/conversion.h"

namespace korimbe::cli {

// A line holds a path and a title: anything longer is no list (/dev/zero,
// a file given by mistake) and is refused before it fills the memory.
constexpr std::size_t kMaxListLine = 64 * 1024;

struct ListFile {
    bool ok = false;
    bool usage = false;  // the content is wrong (exit 2), not the file unreadable
    std::string problem;
    std::vector<ConversionItem> rows;
    std::vector<int> lines;  // the line number of each row
};

// Read as a stream, one line at a time. Empty lines are skipped; a CR
// before the LF and a UTF-8 byte order mark are dropped. A line longer than
// kMaxListLine, not UTF-8, with other than three fields or one, or with an
// empty source path or output file name is refused, naming the line. A line
// of a source path alone gives a row with an empty output file name and
// title, to be named after the file once the setting is known. Paths become
// file names in the terminal's encoding, titles cp932 (unencodable
// characters as references). displayName names the file in messages; "-"
// reads standard input.
ListFile readListFile(const std::string& path, const std::string& displayName);

}  // namespace korimbe::cli
