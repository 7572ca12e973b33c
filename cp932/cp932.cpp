#include "cp932/cp932.h"

#include <algorithm>
#include <cstdint>

#include "cp932/byte_class.h"
#include "cp932/encode_table.h"

namespace korimbe::cp932 {

namespace {

constexpr int kTrailFirst = 0x40;
constexpr int kTrailCount = 0xFC - kTrailFirst + 1;

// Row per lead byte (0x81..0x9F, then 0xE0..0xFC), column per second byte.
constexpr char16_t kDecodeTable[][kTrailCount] = {
#include "cp932/decode_table.inc"
};

constexpr int leadRow(unsigned char lead) {
    return lead <= kLeadRanges[0].last
               ? lead - kLeadRanges[0].first
               : lead - kLeadRanges[1].first + (kLeadRanges[0].last - kLeadRanges[0].first + 1);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendCode(std::string& out, std::uint16_t code) {
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

void appendReference(std::string& out, char32_t c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    do {
        digits[n++] = kDigits[c & 0xF];
        c >>= 4;
    } while (c != 0);
    out += "&#x";
    while (n > 0) out += digits[--n];
    out += ';';
}

}  // namespace

Decoded decode(std::string_view bytes) {
    Decoded result;
    result.utf8.reserve(bytes.size() * 3 / 2);
    constexpr char32_t kReplacement = 0xFFFD;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char32_t c = kReplacement;
        std::size_t length = 1;
        if (b < 0x80) {
            c = b;
        } else if (isHalfWidthKana(b)) {
            c = 0xFF61 + (b - kHalfWidthKana.first);
        } else if (isLeadByte(b) && i + 1 < bytes.size() &&
                   isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            length = 2;
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (const char16_t mapped = kDecodeTable[leadRow(b)][trail - kTrailFirst]) c = mapped;
        }
        if (c == kReplacement) result.exact = false;
        appendUtf8(result.utf8, c);
        i += length;
    }
    return result;
}

std::optional<std::string> encode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto code = detail::encodeChar(detail::nextUtf8(utf8.data(), utf8.size(), pos));
        if (!code) return std::nullopt;
        appendCode(out, *code);
    }
    return out;
}

std::string unencodable(std::string_view utf8) {
    std::u32string seen;
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = detail::nextUtf8(utf8.data(), utf8.size(), pos);
        if (detail::encodeChar(c) || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen += c;
        appendUtf8(out, c);
    }
    return out;
}

std::string encodeWithReferences(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = detail::nextUtf8(utf8.data(), utf8.size(), pos);
        if (const auto code = detail::encodeChar(c))
            appendCode(out, *code);
        else
            appendReference(out, c);
    }
    return out;
}

}  // namespace korimbe::cp932
