#include "convert/widen.h"

#include <array>
#include <cstdint>

#include "convert/scan.h"

namespace korimbe {

namespace {

// Full-width bytes for 0xA1..0xDF, as lead << 8 | trail.
constexpr std::array<std::uint16_t, 63> kWide = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145,          // ｡ ｢ ｣ ､ ･
    0x8392,                                          // ｦ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348,          // ｧ..ｫ
    0x8383, 0x8385, 0x8387,                          // ｬ ｭ ｮ
    0x8362,                                          // ｯ
    0x815B,                                          // ｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349,          // ｱ..ｵ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352,          // ｶ..ｺ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C,          // ｻ..ｿ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367,          // ﾀ..ﾄ
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D,          // ﾅ..ﾉ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A,          // ﾊ..ﾎ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382,          // ﾏ..ﾓ
    0x8384, 0x8386, 0x8388,                          // ﾔ ﾕ ﾖ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D,          // ﾗ..ﾛ
    0x838F,                                          // ﾜ
    0x8393,                                          // ﾝ
    0x814A,                                          // ﾞ -> ゛
    0x814B,                                          // ﾟ -> ゜
};

// For a full-width katakana 0x83 t: the trail byte of its voiced and of its
// semi-voiced form, 0 where it has none.
struct MarkTables {
    std::array<unsigned char, 256> voiced{};
    std::array<unsigned char, 256> semiVoiced{};
    constexpr MarkTables() {
        voiced[0x45] = 0x94;  // ウ -> ヴ
        for (unsigned char t : {0x4A, 0x4C, 0x4E, 0x50, 0x52, 0x54, 0x56, 0x58, 0x5A, 0x5C, 0x5E, 0x60, 0x63,
                                0x65, 0x67, 0x6E, 0x71, 0x74, 0x77, 0x7A}) {
            voiced[t] = static_cast<unsigned char>(t + 1);
        }
        for (unsigned char t : {0x6E, 0x71, 0x74, 0x77, 0x7A}) semiVoiced[t] = static_cast<unsigned char>(t + 2);
    }
};
constexpr MarkTables kMarks;

enum Mark { kNoMark, kVoicedMark, kSemiVoicedMark };

// The sound mark standing at p once widened (ﾞ ﾟ or ゛ ゜), and its length.
inline Mark markAt(const unsigned char* p, const unsigned char* end, int& length) {
    if (p == end) return kNoMark;
    if (*p == 0xDE || *p == 0xDF) {
        length = 1;
        return *p == 0xDE ? kVoicedMark : kSemiVoicedMark;
    }
    if (*p == 0x81 && end - p >= 2 && (p[1] == 0x4A || p[1] == 0x4B)) {
        length = 2;
        return p[1] == 0x4A ? kVoicedMark : kSemiVoicedMark;
    }
    return kNoMark;
}

// Widening and joining in one pass: each character is widened, and a
// full-width kana is joined with the (widened) mark that follows it. This is
// the same as widening the whole line and then joining, since a widened
// character is always two bytes starting with a lead byte, so the
// character boundaries of both passes agree.
void widenRange(std::string& out, const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        const unsigned char* q = reinterpret_cast<const unsigned char*>(
            scan::findHigh(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)));
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
        p = q;
        while (p < end && *p >= 0x80) {
            const unsigned char c = *p;
            unsigned char lead;
            unsigned char trail;
            if (scan::isLeadByte(c)) {
                if (end - p < 2) {  // a lead byte ending the line stays alone
                    out.push_back(static_cast<char>(c));
                    return;
                }
                lead = c;
                trail = p[1];
                p += 2;
            } else if (c >= 0xA1 && c <= 0xDF) {
                const std::uint16_t wide = kWide[c - 0xA1];
                lead = static_cast<unsigned char>(wide >> 8);
                trail = static_cast<unsigned char>(wide & 0xFF);
                p += 1;
            } else {
                out.push_back(static_cast<char>(c));
                ++p;
                continue;
            }
            if (lead == 0x83 && (kMarks.voiced[trail] | kMarks.semiVoiced[trail])) {
                int length = 0;
                const Mark mark = markAt(p, end, length);
                const unsigned char joined = mark == kVoicedMark       ? kMarks.voiced[trail]
                                             : mark == kSemiVoicedMark ? kMarks.semiVoiced[trail]
                                                                       : 0;
                if (joined) {
                    trail = joined;
                    p += length;
                }
            }
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            out.append(pair, 2);
        }
    }
}

}  // namespace

void WidenKanaInto(std::string& out, std::string_view line) {
    const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
    widenRange(out, begin, begin + line.size());
}

std::string WidenKana(std::string_view line) {
    std::string out;
    out.reserve(line.size() * 2);
    WidenKanaInto(out, line);
    return out;
}

std::string_view widenLine(std::string_view line, std::string& buffer) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* first = scan::findHigh(begin, end);
    if (first == end) return line;
    buffer.assign(begin, first);
    widenRange(buffer, reinterpret_cast<const unsigned char*>(first), reinterpret_cast<const unsigned char*>(end));
    return buffer;
}

}  // namespace korimbe
