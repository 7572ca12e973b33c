// The encodings of sources and pages, and the byte classes of UTF-8 text as
// the engine sees them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/options.h"
#include "cp932/cp932.h"

namespace korimbe {

namespace utf8 {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the valid character at p (1 for ASCII); 0 when p begins no
// valid character (overlong forms, surrogates and values above U+10FFFF
// included); -1 when the bytes end before that can be told.
inline int charLength(const unsigned char* p, const unsigned char* end) {
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    int n = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (c < 0xC2) return 0;
    if (c < 0xE0) {
        n = 2;
    } else if (c < 0xF0) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c < 0xF5) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if (p + i == end) return -1;
        const unsigned b = p[i];
        if (b < lo || b > hi) return 0;
        lo = 0x80;
        hi = 0xBF;
    }
    return n;
}

// For a valid three-byte character at p: whether it is a half-width katakana
// U+FF61..U+FF9F (EF BD A1..BF, EF BE 80..9F).
inline bool isHalfWidthKana(const unsigned char* p) {
    return p[0] == 0xEF && ((p[1] == 0xBD && p[2] >= 0xA1) || (p[1] == 0xBE && p[2] <= 0x9F));
}

// A character cut by the end of a block: its first held bytes (3 at most)
// and the first bytes of the next block [p, end), joined in joint.
struct JoinedCut {
    unsigned char joint[8];
    std::size_t taken;  // bytes of the next block in joint
    int length;         // charLength of joint
};
inline JoinedCut joinCut(const unsigned char* held, std::size_t heldSize, const char* p, const char* end) {
    JoinedCut j{};
    std::memcpy(j.joint, held, heldSize);
    j.taken = std::min<std::size_t>(static_cast<std::size_t>(end - p), 4);
    std::memcpy(j.joint + heldSize, p, j.taken);
    j.length = charLength(j.joint, j.joint + heldSize + j.taken);
    return j;
}

// Whether the byte can begin a character of more than one byte.
constexpr bool mayBeginLong(unsigned char c) { return c >= 0xC2 && c <= 0xF4; }

}  // namespace utf8

// What a scan of a whole source found, fed block by block.
class SourceCheck {
public:
    // checkCp932: also find out whether code page 932 defines every byte
    // sequence (only while the source is still valid UTF-8).
    explicit SourceCheck(bool checkCp932 = false) : m_checkCp932(checkCp932) {}

    void feed(std::string_view block);
    void finish();
    // Whether the verdict can no longer change.
    bool settled() const { return !m_validUtf8; }

    bool startsWithByteOrderMark() const { return m_bom; }
    bool validUtf8() const { return m_validUtf8; }
    // Some character of three or four bytes.
    bool hasLongCharacter() const { return m_long; }
    bool cp932Undefined() const { return m_cp932Undefined; }

    // Automatic input: a byte-order mark, or valid UTF-8 as a whole with a
    // character of three or four bytes.
    bool isUtf8() const { return choosesUtf8(m_bom, m_validUtf8, m_long); }
    static bool choosesUtf8(bool byteOrderMark, bool validUtf8, bool hasLong) {
        return byteOrderMark || (validUtf8 && hasLong);
    }
    // Read as code page 932, it holds sequences code page 932 does not
    // define, yet it is valid UTF-8.
    bool looksMisread() const { return m_validUtf8 && m_cp932Undefined; }

private:
    void feedUtf8(std::string_view block);
    void scan(const unsigned char* p, const unsigned char* end);

    bool m_checkCp932;
    std::size_t m_seen = 0;  // bytes fed, up to the length of a byte-order mark
    bool m_markSoFar = true;
    bool m_bom = false;
    bool m_validUtf8 = true;
    bool m_long = false;
    bool m_cp932Undefined = false;
    unsigned char m_tail[4] = {};  // a character cut by the end of a block
    std::size_t m_tailSize = 0;
    cp932::StreamDecoder m_decoder;
    std::string m_scratch;
};

// Scans the source at path in text mode (CR LF, 0x1A). False when it cannot
// be read; errno tells why.
bool checkSource(const std::string& path, SourceCheck& check);

}  // namespace korimbe
