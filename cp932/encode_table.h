// The encoding direction as constant data, so that texts can be encoded while
// compiling (literal.h) as well as at run time.
#pragma once

#include <cstdint>
#include <optional>

namespace korimbe::cp932::detail {

struct EncodeEntry {
    char16_t codePoint;
    std::uint16_t code;  // below 0x100: one byte
};

inline constexpr EncodeEntry kEncodeTable[] = {
#include "cp932/encode_table.inc"
};

// The bytes of c as lead << 8 | trail, or one byte; nothing when code page
// 932 cannot hold c.
constexpr std::optional<std::uint16_t> encodeChar(char32_t c) {
    if (c < 0x80) return static_cast<std::uint16_t>(c);
    if (c > 0xFFFF) return std::nullopt;
    std::size_t low = 0;
    std::size_t high = sizeof kEncodeTable / sizeof kEncodeTable[0];
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (kEncodeTable[mid].codePoint < c)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < sizeof kEncodeTable / sizeof kEncodeTable[0] && kEncodeTable[low].codePoint == c)
        return kEncodeTable[low].code;
    return std::nullopt;
}

// The next character of UTF-8 text from pos, which it moves past it. A byte
// that starts no valid sequence (overlong forms, surrogates and values above
// U+10FFFF included) is one U+FFFD.
constexpr char32_t nextUtf8(const char* text, std::size_t size, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, c = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, c = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, c = b0 & 0x07, least = 0x10000;
    }
    if (length == 0 || pos + length > size) {
        ++pos;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = c << 6 | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return c;
}

}  // namespace korimbe::cp932::detail
