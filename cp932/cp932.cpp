#include "cp932/cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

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
static_assert(std::size(kDecodeTable) == (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1));

constexpr int leadRow(unsigned char lead) {
    return lead <= kLeadRanges[0].last
               ? lead - kLeadRanges[0].first
               : lead - kLeadRanges[1].first + (kLeadRanges[0].last - kLeadRanges[0].first + 1);
}

char* putUtf8(char* o, char32_t c) {
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | c >> 6);
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | c >> 12);
        *o++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | c >> 18);
        *o++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        *o++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

void appendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(putUtf8(bytes, c) - bytes));
}

// The encoding table spread over the BMP above U+007F for lookups in one
// step; 0 where code page 932 holds nothing (no such character is 0x00).
const std::uint16_t* bmpCodes() {
    static const std::vector<std::uint16_t> codes = [] {
        std::vector<std::uint16_t> all(0x10000, 0);
        for (const detail::EncodeEntry& entry : detail::kEncodeTable) all[entry.codePoint] = entry.code;
        return all;
    }();
    return codes.data();
}

std::optional<std::uint16_t> encodeChar(char32_t c) {
    if (c < 0x80) return static_cast<std::uint16_t>(c);
    if (c > 0xFFFF) return std::nullopt;
    const std::uint16_t code = bmpCodes()[c];
    if (code == 0) return std::nullopt;
    return code;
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
    result.exact = decodeAppend(bytes, result.utf8);
    return result;
}

bool decodeAppend(std::string_view bytes, std::string& utf8) {
    bool exact = true;
    const std::size_t old = utf8.size();
    // No byte takes more than three in UTF-8.
    utf8.resize(old + bytes.size() * 3);
    char* const start = utf8.data() + old;
    char* o = start;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    constexpr char32_t kReplacement = 0xFFFD;
    while (p != end) {
        // Runs of ASCII, the bulk of most text, are copied whole.
        const auto* run = p;
        while (run != end && *run < 0x80) ++run;
        if (run != p) {
            std::memcpy(o, p, static_cast<std::size_t>(run - p));
            o += run - p;
            p = run;
            continue;
        }
        const unsigned char b = *p++;
        char32_t c = kReplacement;
        if (isHalfWidthKana(b)) {
            c = 0xFF61 + (b - kHalfWidthKana.first);
        } else if (isLeadByte(b) && p != end && isTrailByte(*p)) {
            if (const char16_t mapped = kDecodeTable[leadRow(b)][*p - kTrailFirst]) c = mapped;
            ++p;
        }
        if (c == kReplacement) exact = false;
        o = putUtf8(o, c);
    }
    utf8.resize(old + static_cast<std::size_t>(o - start));
    return exact;
}

std::optional<std::string> encode(std::string_view utf8) {
    // No character takes more bytes than in UTF-8.
    std::string out(utf8.size(), '\0');
    char* o = out.data();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto code = encodeChar(detail::nextUtf8(utf8.data(), utf8.size(), pos));
        if (!code) return std::nullopt;
        if (*code > 0xFF) *o++ = static_cast<char>(*code >> 8);
        *o++ = static_cast<char>(*code & 0xFF);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string unencodable(std::string_view utf8) {
    std::u32string seen;
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = detail::nextUtf8(utf8.data(), utf8.size(), pos);
        if (encodeChar(c) || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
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
        if (const auto code = encodeChar(c))
            appendCode(out, *code);
        else
            appendReference(out, c);
    }
    return out;
}

}  // namespace korimbe::cp932
