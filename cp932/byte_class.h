// The byte classes of code page 932, the one definition every layer uses.
#pragma once

namespace korimbe::cp932 {

struct ByteRange {
    unsigned char first;
    unsigned char last;
    constexpr bool contains(unsigned char c) const { return c >= first && c <= last; }
};

// First bytes of two-byte characters.
inline constexpr ByteRange kLeadRanges[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
// Second bytes of two-byte characters.
inline constexpr ByteRange kTrailRanges[] = {{0x40, 0x7E}, {0x80, 0xFC}};
// Half-width katakana, one byte each: 0xA1 is U+FF61, 0xDF is U+FF9F.
inline constexpr ByteRange kHalfWidthKana = {0xA1, 0xDF};

constexpr bool isLeadByte(unsigned char c) {
    return kLeadRanges[0].contains(c) || kLeadRanges[1].contains(c);
}
constexpr bool isTrailByte(unsigned char c) {
    return kTrailRanges[0].contains(c) || kTrailRanges[1].contains(c);
}
constexpr bool isHalfWidthKana(unsigned char c) { return kHalfWidthKana.contains(c); }

}  // namespace korimbe::cp932
