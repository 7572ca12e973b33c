// A plain model of the conversion of one source: the character loop with
// links, escaping, widening and the line forms, each written as directly as
// possible from the rules, one byte at a time, with no buffering or
// scanning tricks. The engine tests and the engine fuzz target both hold the
// engine against it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "convert/run/conversion.h"
#include "settings/setting.h"
#include "tests/support/text_mode.h"

namespace korimbe::model {

inline bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool isTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

struct Options {
    bool links = false;
    bool pairing = true;  // false: every byte is examined, second bytes too, as the loop once did
    bool widen = false;
    bool quote = false, amp = false, lt = false, gt = false;
    std::string_view prefix, suffix, empty;  // the line form
};

// generated marks the bytes of line that the character loop inserted as link
// text: they are recognised like the others but never changed.
inline std::string escape(std::string_view line, const Options& o, const std::vector<bool>& generated = {}) {
    std::string out;
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        if (line.substr(i, 7) == "<A HREF") {
            for (int tag = 0; tag < 2; ++tag) {
                const std::size_t gt = line.find('>', i);
                if (gt == std::string_view::npos) {
                    out.append(line.substr(i));
                    return out;
                }
                out.append(line.substr(i, gt + 1 - i));
                i = gt + 1;
            }
            if (i == n) return out;
        }
        const char c = line[i];
        if (i < generated.size() && generated[i]) {
            out += c;
        } else if (c == '"' && o.quote) {
            out += "&quot;";
        } else if (c == '&' && o.amp) {
            out += "&amp;";
        } else if (c == '<' && o.lt) {
            out += "&lt;";
        } else if (c == '>' && o.gt) {
            out += "&gt;";
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

// Full-width forms of 0xA1..0xDF.
inline constexpr std::array<const char*, 63> kWide = {
    "\x81\x42", "\x81\x75", "\x81\x76", "\x81\x41", "\x81\x45", "\x83\x92", "\x83\x40", "\x83\x42",
    "\x83\x44", "\x83\x46", "\x83\x48", "\x83\x83", "\x83\x85", "\x83\x87", "\x83\x62", "\x81\x5B",
    "\x83\x41", "\x83\x43", "\x83\x45", "\x83\x47", "\x83\x49", "\x83\x4A", "\x83\x4C", "\x83\x4E",
    "\x83\x50", "\x83\x52", "\x83\x54", "\x83\x56", "\x83\x58", "\x83\x5A", "\x83\x5C", "\x83\x5E",
    "\x83\x60", "\x83\x63", "\x83\x65", "\x83\x67", "\x83\x69", "\x83\x6A", "\x83\x6B", "\x83\x6C",
    "\x83\x6D", "\x83\x6E", "\x83\x71", "\x83\x74", "\x83\x77", "\x83\x7A", "\x83\x7D", "\x83\x7E",
    "\x83\x80", "\x83\x81", "\x83\x82", "\x83\x84", "\x83\x86", "\x83\x88", "\x83\x89", "\x83\x8A",
    "\x83\x8B", "\x83\x8C", "\x83\x8D", "\x83\x8F", "\x83\x93", "\x81\x4A", "\x81\x4B",
};

// Kana that take the voiced mark (second byte after 0x83) and their voiced
// second byte; the five of the semi-voiced mark likewise.
inline constexpr std::array<std::array<unsigned char, 2>, 21> kVoiced = {{
    {0x45, 0x94}, {0x4A, 0x4B}, {0x4C, 0x4D}, {0x4E, 0x4F}, {0x50, 0x51}, {0x52, 0x53}, {0x54, 0x55},
    {0x56, 0x57}, {0x58, 0x59}, {0x5A, 0x5B}, {0x5C, 0x5D}, {0x5E, 0x5F}, {0x60, 0x61}, {0x63, 0x64},
    {0x65, 0x66}, {0x67, 0x68}, {0x6E, 0x6F}, {0x71, 0x72}, {0x74, 0x75}, {0x77, 0x78}, {0x7A, 0x7B},
}};
inline constexpr std::array<std::array<unsigned char, 2>, 5> kSemiVoiced = {{
    {0x6E, 0x70},
    {0x71, 0x73},
    {0x74, 0x76},
    {0x77, 0x79},
    {0x7A, 0x7C},
}};

inline std::string widen(std::string_view line) {
    std::string w;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (isLead(c)) {
            w.append(line.substr(i, 2));
            i += 2;
        } else if (c >= 0xA1 && c <= 0xDF) {
            w += kWide[c - 0xA1];
            ++i;
        } else {
            w += line[i];
            ++i;
        }
    }
    std::string out;
    const std::size_t m = w.size();
    for (std::size_t i = 0; i < m;) {
        const auto c = static_cast<unsigned char>(w[i]);
        if (!isLead(c)) {
            out += w[i];
            ++i;
            continue;
        }
        if (i + 4 > m) {
            out.append(w.substr(i, 2));
            i += 2;
            continue;
        }
        const auto second = static_cast<unsigned char>(w[i + 1]);
        const bool voicedMark = w[i + 2] == '\x81' && w[i + 3] == '\x4A';
        const bool semiMark = w[i + 2] == '\x81' && w[i + 3] == '\x4B';
        bool joined = false;
        if (c == 0x83 && voicedMark) {
            for (const auto& row : kVoiced) {
                if (row[0] == second) {
                    out += '\x83';
                    out += static_cast<char>(row[1]);
                    joined = true;
                }
            }
        } else if (c == 0x83 && semiMark) {
            for (const auto& row : kSemiVoiced) {
                if (row[0] == second) {
                    out += '\x83';
                    out += static_cast<char>(row[1]);
                    joined = true;
                }
            }
        }
        if (joined) {
            i += 4;
        } else {
            out.append(w.substr(i, 2));
            i += 2;
        }
    }
    return out;
}

// The body of a document (everything between head and tail) in LF form.
inline std::string body(std::string_view text, const Options& o) {
    std::string body;
    std::string line;
    std::vector<bool> generated;  // per byte of line
    auto flush = [&] {
        std::string finished = escape(line, o, generated);
        generated.clear();
        if (o.widen) finished = widen(finished);
        if (finished.empty()) {
            body += o.empty;
        } else {
            body += o.prefix;
            body += finished;
            body += o.suffix;
        }
        line.clear();
    };
    constexpr int kEnd = -1;
    std::size_t pos = 0;
    // Every byte read, by whichever step, is paired: a trail byte right after
    // a first byte is a second byte, and a lead byte that is not a second
    // byte is a first byte.
    bool afterFirst = false;
    bool second = false;  // the byte read last is a second byte
    auto next = [&]() -> int {
        if (pos >= text.size()) return kEnd;
        const auto c = static_cast<unsigned char>(text[pos++]);
        second = afterFirst && isTrail(c);
        afterFirst = !second && isLead(c);
        return c;
    };
    auto isStop = [](int c) {
        if (c == kEnd || c == '\n') return true;
        for (char s : std::string_view("\\}{<>[]()'\" ")) {
            if (c == static_cast<unsigned char>(s)) return true;
        }
        return isLead(static_cast<unsigned char>(c));
    };
    for (;;) {
        const int c = next();
        if (c == kEnd) break;
        if (c == '\n') {
            flush();
            continue;
        }
        if (!(o.links && c == 'h') || (second && o.pairing)) {
            line += static_cast<char>(c);
            continue;
        }
        std::string address = "h";
        int stopped = 0;  // what ended the four-byte read early, if anything
        for (int k = 0; k < 4; ++k) {
            const int d = next();
            if (d == '\n' || d == kEnd) {
                stopped = d == '\n' ? '\n' : kEnd;
                break;
            }
            address += static_cast<char>(d);
        }
        if (address == "http:") {
            int d;
            while (!isStop(d = next())) address += static_cast<char>(d);
            std::string target;
            for (char a : address) target += a == '&' && o.amp ? std::string("&amp;") : std::string(1, a);
            generated.resize(line.size(), false);
            line += "<A HREF = \"" + target + "\">" + target + "</A>";
            generated.resize(line.size(), true);
            if (d == '\n') {
                flush();
            } else if (d == kEnd) {
                break;
            } else {
                line += static_cast<char>(d);
            }
            continue;
        }
        line += address;
        if (stopped == '\n') flush();
        if (stopped == kEnd) break;
    }
    if (!line.empty()) flush();
    return body;
}

// Whether some second byte of text (paired from its start) is c.
inline bool hasSecondByte(std::string_view text, char c) {
    bool afterFirst = false;
    for (const char b : text) {
        const auto u = static_cast<unsigned char>(b);
        const bool second = afterFirst && isTrail(u);
        if (second && b == c) return true;
        afterFirst = !second && isLead(u);
    }
    return false;
}

// The options a setting gives in a form; a flag is on only when it is "1".
// The line forms are written out here apart from the engine's tables.
inline Options options(const Setting& s, DocumentForm form) {
    Options o;
    o.links = s.linkUrls == "1";
    o.widen = s.widenKana == "1";
    o.quote = s.escapeQuote == "1";
    o.amp = s.escapeAmp == "1";
    o.lt = s.escapeLt == "1";
    o.gt = s.escapeGt == "1";
    switch (form) {
        case DocumentForm::StyleSheet:
            if (s.textAlign == "3") {
                o.prefix = "<TR><TD>", o.suffix = "</TD></TR>\n", o.empty = "<TR><TD><BR></TD></TR>\n";
            } else {
                o.prefix = "<DIV>", o.suffix = "</DIV>\n", o.empty = "<DIV><BR></DIV>\n";
            }
            break;
        case DocumentForm::LineBreaks:
            o.prefix = "", o.suffix = "<BR>\n", o.empty = "<BR>\n";
            break;
        case DocumentForm::Paragraphs:
            o.prefix = "<P>", o.suffix = "</P>\n", o.empty = "<P></P>\n";
            break;
        case DocumentForm::Divisions:
            o.prefix = "<DIV>", o.suffix = "</DIV>\n", o.empty = "<DIV></DIV>\n";
            break;
    }
    return o;
}

}  // namespace korimbe::model
