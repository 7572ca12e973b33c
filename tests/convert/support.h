// Helpers shared by the engine tests: byte comparison with a hex dump, and a
// slow, literal rendering of the character loop, escaping and widening to
// compare the fast engine against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "convert/conversion.h"
#include "settings/setting.h"

namespace korimbe::testing {

inline std::string hexDump(std::string_view bytes, std::size_t from, std::size_t count) {
    std::ostringstream os;
    const std::size_t to = std::min(bytes.size(), from + count);
    for (std::size_t i = from; i < to; ++i) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned char>(bytes[i]));
        os << cell << (i + 1 < to ? " " : "");
    }
    return os.str();
}

// Equal bytes, or the first difference with 16 bytes of context on each side.
inline ::testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t from = at < 16 ? 0 : at - 16;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << expected.size() << " bytes, got "
           << actual.size() << ")\n  expected @" << from << ": " << hexDump(expected, from, 48)
           << "\n  actual   @" << from << ": " << hexDump(actual, from, 48);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string fixture(const std::string& name) {
    return readFile(std::string(KORIMBE_TEST_DATA) + "/convert/" + name);
}

// Text mode as files see it.
inline std::string crlfToLf(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1A') break;
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out += raw[i];
    }
    return out;
}

inline std::string lfToCrlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

namespace reference {

inline std::string escape(const std::string& line, const std::string& q, const std::string& a,
                          const std::string& l, const std::string& g) {
    std::string r;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        if (i + 7 <= n && line.compare(i, 7, "<A HREF") == 0) {
            for (int closing = 0; closing < 2; ++closing) {
                while (i < n && line[i] != '>') r += line[i++];
                if (i == n) return r;
                r += line[i++];
            }
            if (i == n) return r;
        }
        const char c = line[i];
        if (c == '"' && q == "1") {
            r += "&quot;";
        } else if (c == '&' && a == "1") {
            r += "&amp;";
        } else if (c == '<' && l == "1") {
            r += "&lt;";
        } else if (c == '>' && g == "1") {
            r += "&gt;";
        } else {
            r += c;
        }
        ++i;
    }
    return r;
}

inline bool lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Both passes as written: widen every character, then join kana and marks.
inline std::string widen(const std::string& line) {
    // ｡ to ﾟ in order, written as their full-width characters.
    static const std::string wide =
        "\x81\x42\x81\x75\x81\x76\x81\x41\x81\x45\x83\x92\x83\x40\x83\x42\x83\x44\x83\x46\x83\x48\x83\x83\x83"
        "\x85\x83\x87\x83\x62\x81\x5B\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E\x83\x50"
        "\x83\x52\x83\x54\x83\x56\x83\x58\x83\x5A\x83\x5C\x83\x5E\x83\x60\x83\x63\x83\x65\x83\x67\x83\x69\x83"
        "\x6A\x83\x6B\x83\x6C\x83\x6D\x83\x6E\x83\x71\x83\x74\x83\x77\x83\x7A\x83\x7D\x83\x7E\x83\x80\x83\x81"
        "\x83\x82\x83\x84\x83\x86\x83\x88\x83\x89\x83\x8A\x83\x8B\x83\x8C\x83\x8D\x83\x8F\x83\x93\x81\x4A\x81"
        "\x4B";
    static const std::string kana =  // ウカキクケコサシスセソタチツテトハヒフヘホ
        "\x83\x45\x83\x4A\x83\x4C\x83\x4E\x83\x50\x83\x52\x83\x54\x83\x56\x83\x58\x83\x5A\x83\x5C\x83\x5E\x83"
        "\x60\x83\x63\x83\x65\x83\x67\x83\x6E\x83\x71\x83\x74\x83\x77\x83\x7A";
    static const std::string voiced =  // ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ
        "\x83\x94\x83\x4B\x83\x4D\x83\x4F\x83\x51\x83\x53\x83\x55\x83\x57\x83\x59\x83\x5B\x83\x5D\x83\x5F\x83"
        "\x61\x83\x64\x83\x66\x83\x68\x83\x6F\x83\x72\x83\x75\x83\x78\x83\x7B";
    static const std::string semiKana = "\x83\x6E\x83\x71\x83\x74\x83\x77\x83\x7A";    // ハヒフヘホ
    static const std::string semiVoiced = "\x83\x70\x83\x73\x83\x76\x83\x79\x83\x7C";  // パピプペポ

    std::string w;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (lead(c)) {
            w += line.substr(i, 2);
            i += 2;
        } else if (c >= 0xA1 && c <= 0xDF) {
            w += wide.substr((c - 0xA1) * 2, 2);
            i += 1;
        } else {
            w += line[i];
            i += 1;
        }
    }
    auto pairIndex = [](const std::string& table, const std::string& pair) -> std::size_t {
        for (std::size_t k = 0; k < table.size(); k += 2) {
            if (table.compare(k, 2, pair) == 0) return k;
        }
        return std::string::npos;
    };
    std::string r;
    const std::size_t m = w.size();
    for (std::size_t i = 0; i < m;) {
        if (!lead(static_cast<unsigned char>(w[i]))) {
            r += w[i];
            i += 1;
        } else if (i + 4 > m) {
            r += w.substr(i, 2);
            i += 2;
        } else {
            const std::string pair = w.substr(i, 2);
            const std::string mark = w.substr(i + 2, 2);
            std::size_t k;
            if (mark == "\x81\x4A" && (k = pairIndex(kana, pair)) != std::string::npos) {
                r += voiced.substr(k, 2);
                i += 4;
            } else if (mark == "\x81\x4B" && (k = pairIndex(semiKana, pair)) != std::string::npos) {
                r += semiVoiced.substr(k, 2);
                i += 4;
            } else {
                r += pair;
                i += 2;
            }
        }
    }
    return r;
}

inline std::string lineForm(const std::string& line, DocumentForm form, const Setting& s) {
    switch (form) {
        case DocumentForm::StyleSheet:
            if (s.textAlign == "3")
                return line.empty() ? "<TR><TD><BR></TD></TR>\n" : "<TR><TD>" + line + "</TD></TR>\n";
            return line.empty() ? "<DIV><BR></DIV>\n" : "<DIV>" + line + "</DIV>\n";
        case DocumentForm::LineBreaks:
            return line + "<BR>\n";
        case DocumentForm::Paragraphs:
            return "<P>" + line + "</P>\n";
        case DocumentForm::Divisions:
            return "<DIV>" + line + "</DIV>\n";
    }
    return {};
}

inline bool stopByte(int c) {
    return c == '\n' || c == '\\' || c == '}' || c == '{' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '(' || c == ')' || c == '\'' || c == '"' || c == ' ' || (c >= 0x81 && c <= 0x9F) ||
           (c >= 0xE0 && c <= 0xFC);
}

// The character loop one byte at a time, over already translated input.
inline std::string body(const std::string& input, const Setting& s, DocumentForm form) {
    std::size_t pos = 0;
    auto get = [&]() -> int { return pos < input.size() ? static_cast<unsigned char>(input[pos++]) : EOF; };
    std::string out;
    std::string line;
    auto flush = [&] {
        line = escape(line, s.escapeQuote, s.escapeAmp, s.escapeLt, s.escapeGt);
        if (s.widenKana == "1") line = widen(line);
        out += lineForm(line, form, s);
        line.clear();
    };
    for (;;) {
        const int c = get();
        if (c == EOF) break;
        if (c == '\n') {
            flush();
            continue;
        }
        if (s.linkUrls == "1" && c == 'h') {
            std::string address = "h";
            int stoppedBy = 0;
            for (int k = 0; k < 4; ++k) {
                const int d = get();
                if (d == '\n' || d == EOF) {
                    stoppedBy = d;
                    break;
                }
                address += static_cast<char>(d);
            }
            if (address == "http:") {
                int d;
                while ((d = get()) != EOF && !stopByte(d)) address += static_cast<char>(d);
                line += "<A HREF = \"" + address + "\">" + address + "</A>";
                if (d == '\n') {
                    flush();
                } else if (d == EOF) {
                    break;
                } else {
                    line += static_cast<char>(d);
                }
                continue;
            }
            line += address;
            if (stoppedBy == '\n') flush();
            if (stoppedBy == EOF) break;
            continue;
        }
        line += static_cast<char>(c);
    }
    if (!line.empty()) flush();
    return out;
}

}  // namespace reference

}  // namespace korimbe::testing
