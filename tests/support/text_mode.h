// Text mode written out one byte at a time, for the tests and fuzz targets to
// hold the block reader and writer against.
#pragma once

#include <string>
#include <string_view>

namespace korimbe::model {

// What a text-mode reader delivers of a file's bytes: CR LF as LF, nothing
// from the first 0x1A on.
inline std::string textModeBytes(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1A') break;
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out += raw[i];
    }
    return out;
}

// LF stored as CR LF.
inline std::string storedBytes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace korimbe::model
