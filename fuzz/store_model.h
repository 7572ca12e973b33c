// A plain model of the settings files, written apart from the store from the
// record grammar alone, byte by byte and line by line. The fuzz targets hold
// the store's results against it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting.h"

namespace korimbe::fuzz {

// The lines a text-mode reader delivers: CR LF is LF, a lone CR is data,
// 0x1A ends the input, bytes after the last LF form one more line.
inline std::vector<std::string> textLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;  // bytes of a line not yet handed on
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1A') break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(line);
    return lines;
}

// Each line followed by CR LF, as the store writes whole files.
inline std::string storedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == '\n') out += '\r';
            out += c;
        }
        out += "\r\n";
    }
    return out;
}

inline bool isStart(const std::string& l) { return l == "START"; }
inline bool isEnd(const std::string& l) { return l == "END"; }
inline bool isValue(const std::string& l) {
    return !l.empty() && !isStart(l) && !isEnd(l) && l.compare(0, 2, "//") != 0;
}

// A record as the grammar reads it: from its START, the name line, and where
// it stops: at its END (inclusive) or before a START or at the end of the
// lines when it has no END.
struct Span {
    std::size_t start;  // index of "START"
    std::size_t name;   // index of the name line
    std::size_t next;   // index of the first line after the record
    bool closed;        // ended by END
};

// The record that opens at lines[i] ("START"), when it has a name line.
inline bool recordAt(const std::vector<std::string>& lines, std::size_t i, Span& span) {
    std::size_t j = i + 1;
    while (j < lines.size() && !isStart(lines[j]) && !isEnd(lines[j]) && !isValue(lines[j])) ++j;
    if (j == lines.size() || !isValue(lines[j])) return false;
    std::size_t k = j + 1;
    while (k < lines.size() && !isStart(lines[k]) && !isEnd(lines[k])) ++k;
    span = Span{i, j, k < lines.size() && isEnd(lines[k]) ? k + 1 : k, k < lines.size() && isEnd(lines[k])};
    return true;
}

// Every record named name, in file order. Scanning goes on after a record's
// name line, so a START inside another record (one that lacks its END) opens
// a record of its own.
inline std::vector<Span> recordsNamed(const std::vector<std::string>& lines, std::string_view name) {
    std::vector<Span> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Span span;
        if (isStart(lines[i]) && recordAt(lines, i, span) && lines[span.name] == name) {
            out.push_back(span);
            i = span.next - 1;
        }
    }
    return out;
}

struct ModelLookup {
    bool entered = false;
    int count = 0;
    std::array<std::string, Setting::kValueCount> values;
};

inline ModelLookup lookup(const std::vector<std::string>& lines, std::string_view name) {
    ModelLookup result;
    const std::vector<Span> spans = recordsNamed(lines, name);
    if (spans.empty()) return result;
    result.entered = true;
    const Span& s = spans.front();
    for (std::size_t i = s.name + 1; i < s.next && result.count < Setting::kValueCount; ++i) {
        if (isValue(lines[i])) result.values[result.count++] = lines[i];
    }
    return result;
}

// A setting whose every field stands as one value line.
inline bool readsBack(const Setting& s) {
    for (int p = 0; p < Setting::kFieldCount; ++p) {
        const std::string& f = s.field(p);
        if (!isValue(f) || f.find('\n') != std::string::npos || f.find('\x1A') != std::string::npos)
            return false;
    }
    return true;
}

}  // namespace korimbe::fuzz
