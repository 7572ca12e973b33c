// The plain model of the conversion of one UTF-8 source into a UTF-8 page,
// written from the rules one character at a time: characters are read as
// they come (a byte that begins no valid character is one character of its
// own), an 'h' reads four units of code page 932 text (one for ASCII, a
// half-width katakana or a byte of no character, two for any other
// character), an address ends at the ASCII stops, a line feed, the end, or
// a valid character of more than one byte other than a half-width katakana.
// Escaping is that of the code page 932 model (it only looks at ASCII);
// widening maps the code page 932 tables through the code page 932 decoder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cp932/cp932.h"
#include "cp932/encode_table.h"
#include "tests/support/convert_model.h"

namespace korimbe::model::utf8 {

struct Char {
    std::string_view bytes;  // empty at the end
    char32_t code = 0;       // 0xFFFD for a byte of no character
    bool valid = false;
};

inline Char charAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {};
    std::size_t next = pos;
    const char32_t code = cp932::detail::nextUtf8(text.data(), text.size(), next);
    const std::size_t length = next - pos;
    return {text.substr(pos, length), code, length > 1 || code < 0x80};
}

inline bool isHalfWidthKana(const Char& c) { return c.valid && c.code >= 0xFF61 && c.code <= 0xFF9F; }
inline int units(const Char& c) { return !c.valid || c.code < 0x80 || isHalfWidthKana(c) ? 1 : 2; }
inline bool isStop(const Char& c) {
    if (c.bytes.empty() || c.bytes == "\n") return true;
    if (c.bytes.size() == 1)
        return std::string_view("\\}{<>[]()'\" ").find(c.bytes[0]) != std::string_view::npos;
    return c.valid && !isHalfWidthKana(c);
}

inline std::string utf8Of(std::string_view cp932Bytes) { return cp932::decode(cp932Bytes).utf8; }

inline std::string widen(std::string_view line) {
    std::vector<std::string> chars;
    for (std::size_t pos = 0; pos < line.size();) {
        const Char c = charAt(line, pos);
        pos += c.bytes.size();
        chars.emplace_back(isHalfWidthKana(c) ? utf8Of(kWide[c.code - 0xFF61]) : std::string(c.bytes));
    }
    const std::string voicedMark = utf8Of("\x81\x4A");
    const std::string semiVoicedMark = utf8Of("\x81\x4B");
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i + 1 < chars.size() && (chars[i + 1] == voicedMark || chars[i + 1] == semiVoicedMark)) {
            const auto* table = chars[i + 1] == voicedMark ? kVoiced.data() : kSemiVoiced.data();
            const std::size_t rows = chars[i + 1] == voicedMark ? kVoiced.size() : kSemiVoiced.size();
            const auto bytes = cp932::encode(chars[i]);
            std::string joined;
            for (std::size_t r = 0; bytes && bytes->size() == 2 && r < rows; ++r) {
                if (static_cast<unsigned char>((*bytes)[0]) == 0x83 &&
                    static_cast<unsigned char>((*bytes)[1]) == table[r][0]) {
                    joined = utf8Of(std::string{'\x83', static_cast<char>(table[r][1])});
                }
            }
            if (!joined.empty()) {
                out += joined;
                ++i;
                continue;
            }
        }
        out += chars[i];
    }
    return out;
}

// The body of a UTF-8 page of a UTF-8 source in LF form; https: links when asked.
inline std::string body(std::string_view text, const Options& o, bool https) {
    std::string body;
    std::string line;
    std::vector<bool> generated;
    const auto flush = [&] {
        std::string finished = escape(line, o, generated);
        generated.clear();
        if (o.widen) finished = widen(finished);
        body += finished.empty() ? std::string(o.empty)
                                 : std::string(o.prefix) + finished + std::string(o.suffix);
        line.clear();
    };
    std::size_t pos = 0;
    const auto next = [&] {
        const Char c = charAt(text, pos);
        pos += c.bytes.size();
        return c;
    };
    for (;;) {
        const Char c = next();
        if (c.bytes.empty()) break;
        if (c.bytes == "\n") {
            flush();
            continue;
        }
        if (!o.links || c.bytes != "h") {
            line += c.bytes;
            continue;
        }
        std::string address = "h";
        bool lineEnd = false;
        for (int read = 0; read < 4;) {
            const Char d = charAt(text, pos);
            if (d.bytes.empty()) break;
            if (d.bytes == "\n") {
                lineEnd = true;
                break;
            }
            pos += d.bytes.size();
            address += d.bytes;
            read += units(d);
        }
        const bool secure = https && address == "https" && charAt(text, pos).bytes == ":";
        if (address != "http:" && !secure) {
            line += address;
            if (lineEnd) {
                ++pos;
                flush();
            }
            continue;
        }
        if (secure) address += next().bytes;
        Char d;
        while (!isStop(d = next())) address += d.bytes;
        std::string target;
        for (char a : address) target += a == '&' && o.amp ? std::string("&amp;") : std::string(1, a);
        generated.resize(line.size(), false);
        line += "<A HREF = \"" + target + "\">" + target + "</A>";
        generated.resize(line.size(), true);
        if (d.bytes.empty()) break;
        if (d.bytes == "\n") {
            flush();
        } else {
            line += d.bytes;
        }
    }
    if (!line.empty()) flush();
    return body;
}

}  // namespace korimbe::model::utf8
