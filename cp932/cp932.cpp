#include "cp932/cp932.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "cp932/byte_class.h"
#include "cp932/encode_table.h"
#include "cp932/high_byte.h"

#if defined(KORIMBE_ISA_WIDE)
#include <immintrin.h>
#endif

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

constexpr char* putUtf8(char* o, char32_t c) {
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
// In static storage, not on the heap: the first encoding of a process cannot
// run out of memory. Two entries past the end, as vector lookups read four
// bytes at each entry.
const std::uint16_t* bmpCodes() {
    static std::uint16_t codes[0x10000 + 2];
    static const bool filled = [] {
        for (const detail::EncodeEntry& entry : detail::kEncodeTable) codes[entry.codePoint] = entry.code;
        return true;
    }();
    (void)filled;
    return codes;
}

std::optional<std::uint16_t> encodeChar(char32_t c) {
    if (c < 0x80) return static_cast<std::uint16_t>(c);
    if (c > 0xFFFF) return std::nullopt;
    const std::uint16_t code = bmpCodes()[c];
    if (code == 0) return std::nullopt;
    return code;
}

// The character reference for c at o; past it (ten bytes at most).
char* putReference(char* o, char32_t c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    do {
        digits[n++] = kDigits[c & 0xF];
        c >>= 4;
    } while (c != 0);
    *o++ = '&';
    *o++ = '#';
    *o++ = 'x';
    while (n > 0) *o++ = digits[--n];
    *o++ = ';';
    return o;
}

}  // namespace

Decoded decode(std::string_view bytes) {
    Decoded result;
    result.exact = decodeAppend(bytes, result.utf8);
    return result;
}

namespace {

// Every character's UTF-8 bytes packed for stores of three bytes at once:
// the bytes from the lowest, their count in the top byte (no character in
// the tables takes four).
constexpr std::uint32_t pack(char32_t c) {
    char bytes[4] = {};
    const auto n = static_cast<std::uint32_t>(putUtf8(bytes, c) - bytes);
    std::uint32_t packed = n << 24;
    for (std::uint32_t i = 0; i < n && i < 3; ++i)
        packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return packed;
}
constexpr char32_t kReplacement = 0xFFFD;

struct PackedTables {
    std::uint32_t single[256] = {};  // 0 for a first byte
    // Per first byte, per next byte: 0 where the next byte is no second
    // byte, so that the first stands alone.
    std::uint32_t pair[std::size(kDecodeTable)][256] = {};
    std::uint8_t row[256] = {};  // of a first byte
    PackedTables() {
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<unsigned char>(b);
            row[b] = isLeadByte(c) ? static_cast<std::uint8_t>(leadRow(c)) : 0;
            single[b] = c < 0x80             ? pack(c)
                        : isHalfWidthKana(c) ? pack(0xFF61 + (c - kHalfWidthKana.first))
                        : isLeadByte(c)      ? 0
                                             : pack(kReplacement);
        }
        for (std::size_t row = 0; row < std::size(kDecodeTable); ++row) {
            for (int t = 0; t < 256; ++t) {
                if (!isTrailByte(static_cast<unsigned char>(t))) continue;
                const char16_t mapped = kDecodeTable[row][t - kTrailFirst];
                pair[row][t] = pack(mapped ? mapped : kReplacement);
            }
        }
    }
};

const PackedTables& packedTables() {
    static const PackedTables tables;
    return tables;
}

constexpr std::uint32_t kPackedReplacement = pack(kReplacement);

// The bytes of a packed character at o, and what follows them up to o[3]:
// those are overwritten next, or cut off.
inline void store(char* o, std::uint32_t packed) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(o, &packed, 4);
    } else {
        o[0] = static_cast<char>(packed & 0xFF);
        o[1] = static_cast<char>(packed >> 8 & 0xFF);
        o[2] = static_cast<char>(packed >> 16 & 0xFF);
    }
}

// Decodes bytes onto utf8; with pending, a first byte at the end is left
// there instead of being replaced.
bool decodeOnto(std::string_view bytes, std::string& utf8, unsigned char* pending) {
    const PackedTables& tables = packedTables();
    bool exact = true;
    const std::size_t old = utf8.size();
    // No byte takes more than three in UTF-8; one more for the store of four.
    utf8.resize(old + bytes.size() * 3 + 1);
    char* const start = utf8.data() + old;
    char* o = start;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        if (*p < 0x80) {
            // Runs of ASCII, the bulk of most text, are copied whole.
            const auto* run = findHigh(p + 1, end);
            std::memcpy(o, p, static_cast<std::size_t>(run - p));
            o += run - p;
            p = run;
            continue;
        }
        // Then the run of other characters, one table step each.
        do {
            const unsigned char b = *p;
            std::uint32_t packed = tables.single[b];
            if (packed == 0) {  // a first byte
                if (p + 1 == end) {
                    if (pending) {
                        *pending = b;
                        p = end;
                        break;
                    }
                    packed = kPackedReplacement;
                    ++p;
                } else {
                    packed = tables.pair[tables.row[b]][p[1]];
                    // A branch, not a select: the next character's bytes
                    // need not wait for this one's table entry.
                    if (packed) [[likely]] {
                        p += 2;
                    } else {
                        packed = kPackedReplacement;
                        ++p;
                    }
                }
            } else {
                ++p;
            }
            exact &= packed != kPackedReplacement;
            store(o, packed);
            o += packed >> 24;
        } while (p != end && *p >= 0x80);
    }
    utf8.resize(old + static_cast<std::size_t>(o - start));
    return exact;
}

// The bytes a UTF-8 character starting with b0 takes, 0 for no start byte.
std::size_t utf8Length(unsigned char b0) {
    if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
    if (b0 >= 0xE0 && b0 <= 0xEF) return 3;
    if (b0 >= 0xF0 && b0 <= 0xF4) return 4;
    return 0;
}

// Whether text ends inside a character that the next bytes may complete:
// the length of that start, else 0.
std::size_t cutTail(const char* text, std::size_t size) {
    const std::size_t from = size > 3 ? size - 3 : 0;
    for (std::size_t i = size; i > from; --i) {
        const auto b = static_cast<unsigned char>(text[i - 1]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t length = utf8Length(b);
        return length > size - (i - 1) ? size - (i - 1) : 0;
    }
    return 0;
}

// Little-endian loads and stores whatever the machine: the byte at p is the
// lowest.
inline std::uint64_t load64(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}
inline void store32(char* o, std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    std::memcpy(o, &w, 4);
}

// The bytes of code at o; past them.
inline char* putCode(char* o, std::uint16_t code) {
    const bool two = code > 0xFF;
    o[0] = static_cast<char>(two ? code >> 8 : code);
    o[1] = static_cast<char>(code & 0xFF);
    return o + 1 + two;
}

char* encodePlain(char* o, const unsigned char* p, const unsigned char* const end) {
    const std::uint16_t* const codes = bmpCodes();
    while (p < end) {
        if (*p < 0x80) {
            const auto* run = findHigh(p + 1, end);
            // Most runs are short (a word among other characters): sixteen
            // bytes in one move, not a call; o has room for them.
            if (run - p <= 16 && end - p >= 16)
                std::memcpy(o, p, 16);
            else
                std::memcpy(o, p, static_cast<std::size_t>(run - p));
            o += run - p;
            p = run;
            continue;
        }
        // The common case, a run of characters of three bytes that take two,
        // two at a time: one load, one test, one store, and steps of fixed
        // size, so that the next pair need not wait for this one's lookups.
        while (end - p >= 8) {
            const std::uint64_t w = load64(p);
            if ((w & 0xC0C0F0C0C0F0u) != 0x8080E08080E0u) break;
            const auto c0 = static_cast<unsigned>((w & 0x0Fu) << 12 | (w >> 2 & 0xFC0u) | (w >> 16 & 0x3Fu));
            const auto c1 =
                static_cast<unsigned>((w >> 12 & 0xF000u) | (w >> 26 & 0xFC0u) | (w >> 40 & 0x3Fu));
            const unsigned code0 = codes[c0];
            const unsigned code1 = codes[c1];
            // Overlong forms, and characters of one byte or none in code
            // page 932, go one at a time.
            if ((std::min(c0, c1) < 0x800) | (std::min(code0, code1) <= 0xFF)) break;
            const auto bytes = static_cast<std::uint32_t>((code0 >> 8) | (code0 & 0xFF) << 8 |
                                                          (code1 >> 8) << 16 | (code1 & 0xFF) << 24);
            store32(o, bytes);
            o += 4;
            p += 6;
        }
        // Then one at a time. Overlong forms and characters without a cp932
        // form (no surrogate has one) go the long way.
        while (end - p >= 3) {
            const unsigned b0 = p[0];
            const unsigned b1 = p[1];
            const unsigned b2 = p[2];
            if ((b0 & 0xF0) != 0xE0 || (((b1 & 0xC0) ^ 0x80) | ((b2 & 0xC0) ^ 0x80)) != 0) break;
            const unsigned c = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
            const std::uint16_t code = codes[c];
            if (code == 0 || c < 0x800) break;
            o = putCode(o, code);
            p += 3;
        }
        if (p == end || *p < 0x80) continue;
        std::size_t pos = 0;
        const char32_t c =
            detail::nextUtf8(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p), pos);
        p += pos;
        if (const auto code = encodeChar(c))
            o = putCode(o, *code);
        else
            o = putReference(o, c);
    }
    return o;
}

// The bytes at the end of text that begin a character cut off there.
std::size_t cutAt(const unsigned char* text, const unsigned char* end) {
    return cutTail(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text));
}

#if defined(KORIMBE_ISA_WIDE)
// 64 bytes at a time where they are ASCII and characters of three bytes, as
// Japanese text mostly is: the characters' bytes taken out by compresses,
// their codes looked up sixteen at once, and each code put in place of its
// character's first bytes by one expand. What else comes (a character of
// another length, one code page 932 cannot hold, a byte of no character)
// goes the plain way alone, and the block goes on after it. The maskz forms
// throughout: the plain ones start from an undefined vector, which GCC warns
// of.
#define KORIMBE_ENCODE_AVX512 __attribute__((target("avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

constexpr std::uint64_t below(unsigned n) { return n >= 64 ? ~0ULL : (1ULL << n) - 1; }

// Byte k of lane k / 4 of the characters' bytes packed three by three: each
// character's three bytes in a 32-bit lane of its own.
constexpr std::array<char, 64> kTriples = [] {
    std::array<char, 64> at{};
    for (int k = 0; k < 64; ++k) at[k] = static_cast<char>(k % 4 == 3 ? 0 : 3 * (k / 4) + k % 4);
    return at;
}();
// Each lane's second byte, then its first: a code's bytes in page order.
constexpr std::array<char, 64> kCodeBytes = [] {
    std::array<char, 64> at{};
    for (int k = 0; k < 32; ++k) at[k] = static_cast<char>(4 * (k / 2) + (k % 2 == 0 ? 1 : 0));
    return at;
}();

// The code points of the characters starting at the bits of lead (their
// bytes at the bits after), 32 bits each.
KORIMBE_ENCODE_AVX512 inline __m512i codePoints(__mmask64 lead, __m512i x) {
    const __m512i packed = _mm512_maskz_compress_epi8(lead | lead << 1 | lead << 2, x);
    const __m512i v =
        _mm512_maskz_permutexvar_epi8(0x7777777777777777ULL, _mm512_loadu_si512(kTriples.data()), packed);
    const __m512i first = _mm512_and_si512(_mm512_maskz_slli_epi32(0xFFFF, v, 12), _mm512_set1_epi32(0xF000));
    const __m512i second = _mm512_ternarylogic_epi32(_mm512_maskz_srli_epi32(0xFFFF, v, 2),
                                                     _mm512_set1_epi32(0x0FC0), first, 0xEA);
    return _mm512_ternarylogic_epi32(_mm512_maskz_srli_epi32(0xFFFF, v, 16), _mm512_set1_epi32(0x3F), second,
                                     0xEA);
}

struct Taken {
    unsigned bytes;  // from the block's start
    bool alone;      // the character after them goes the plain way
};

// The first avail bytes of x (more follow when more): as many whole
// characters as it can take, written at o.
KORIMBE_ENCODE_AVX512 inline Taken encodeBlock(char*& o, __m512i x, unsigned avail, bool more,
                                               const int* codes) {
    __mmask64 lead = _mm512_cmpeq_epi8_mask(_mm512_and_si512(x, _mm512_set1_epi8(static_cast<char>(0xF0))),
                                            _mm512_set1_epi8(static_cast<char>(0xE0)));
    const __mmask64 cont =
        _mm512_cmpeq_epi8_mask(_mm512_and_si512(x, _mm512_set1_epi8(static_cast<char>(0xC0))),
                               _mm512_set1_epi8(static_cast<char>(0x80)));
    // A character the block cuts waits for the next, or goes alone at the end.
    unsigned stop = avail;
    if (avail == 64 && (lead >> 62)) stop = 62 + static_cast<unsigned>(__builtin_ctzll(lead >> 62));
    bool alone = stop < avail && !more;
    lead &= below(stop);
    const __mmask64 follow = lead << 1 | lead << 2;
    const __mmask64 wrong =
        ((_mm512_movepi8_mask(x) & below(stop)) ^ (lead | follow)) | (follow & ~(cont & below(stop)));
    if (wrong) {
        // Up to the character the first wrong byte is in or ends.
        stop = static_cast<unsigned>(__builtin_ctzll(wrong));
        const __mmask64 cut = lead & below(stop) & ~below(stop >= 2 ? stop - 2 : 0);
        if (cut) stop = static_cast<unsigned>(__builtin_ctzll(cut));
        lead &= below(stop);
        alone = true;
    }
    // Sixteen characters at most, one lookup's worth; the next block
    // starts at the seventeenth.
    auto count = static_cast<unsigned>(_mm_popcnt_u64(lead));
    if (count > 16) {
        stop = static_cast<unsigned>(__builtin_ctzll(_pdep_u64(1ULL << 16, lead)));
        lead &= below(stop);
        count = 16;
        alone = false;
    }
    const __m512i c = codePoints(lead, x);
    // The code in the low half of each lane, the next entry above it.
    const __m512i code = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, c, codes, 2);
    // A code of one byte (a half-width katakana) takes its character's
    // first byte alone. Told by the characters, so that where the next
    // block starts and where its bytes go need not wait for the lookups.
    auto lanes = static_cast<__mmask16>(below(count));
    __mmask16 single = _mm512_mask_cmple_epu32_mask(lanes, _mm512_sub_epi32(c, _mm512_set1_epi32(0xFF61)),
                                                    _mm512_set1_epi32(0x9F - 0x61));
    // Overlong forms, characters without a code and another code of one
    // byte stop the block.
    if (const __mmask16 bad = (_mm512_testn_epi32_mask(code, _mm512_set1_epi32(0xFFFF)) |
                               _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(0x800)) |
                               (_mm512_testn_epi32_mask(code, _mm512_set1_epi32(0xFF00)) ^ single)) &
                              lanes) [[unlikely]] {
        count = static_cast<unsigned>(__builtin_ctz(bad));
        stop = static_cast<unsigned>(__builtin_ctzll(_pdep_u64(1ULL << count, lead)));
        lead &= below(stop);
        lanes = static_cast<__mmask16>(below(count));
        single &= lanes;
        alone = true;
    }
    // Each code's bytes, the first first; a code of one byte moved up a
    // byte, so that it comes first and a zero after it.
    const __m512i pairs = _mm512_maskz_permutexvar_epi8(~0ULL, _mm512_loadu_si512(kCodeBytes.data()),
                                                        _mm512_mask_slli_epi32(code, single, code, 8));
    const __m512i y = _mm512_mask_expand_epi8(x, lead | lead << 1, pairs);
    const __mmask64 keep = below(stop) & ~(lead << 2) & ~(_pdep_u64(single, lead) << 1);
    const auto written = static_cast<unsigned>(_mm_popcnt_u64(keep));
    const __m512i out = _mm512_maskz_compress_epi8(keep, y);
    if (avail >= 8)  // o has room for all 64 then
        _mm512_storeu_si512(o, out);
    else
        _mm512_mask_storeu_epi8(o, below(written), out);
    o += written;
    return {stop, alone};
}

KORIMBE_ENCODE_AVX512 char* encodeAvx512(char* o, const unsigned char* p, const unsigned char* const end) {
    const std::uint16_t* const table = bmpCodes();
    const auto* const codes = reinterpret_cast<const int*>(table);
    while (p < end) {
        const auto avail = static_cast<unsigned>(std::min<std::ptrdiff_t>(64, end - p));
        const __m512i x = avail == 64 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(below(avail), p);
        if (!_mm512_movepi8_mask(x)) {
            if (avail >= 8)
                _mm512_storeu_si512(o, x);
            else
                _mm512_mask_storeu_epi8(o, below(avail), x);
            o += avail;
            p += avail;
            continue;
        }
        const Taken taken = encodeBlock(o, x, avail, end - p > 64, codes);
        p += taken.bytes;
        if (taken.alone) {
            // As the plain loop writes it, without its call: in most text
            // this is a character code page 932 cannot hold.
            std::size_t length = 0;
            const char32_t c =
                detail::nextUtf8(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p), length);
            const auto code = static_cast<std::uint16_t>(c < 0x80 ? c : c <= 0xFFFF ? table[c] : 0);
            o = code || c == 0 ? putCode(o, code) : putReference(o, c);
            p += length;
        }
    }
    return o;
}
#endif

char* encodeAt(char* o, const unsigned char* p, const unsigned char* const end) {
#if defined(KORIMBE_ISA_WIDE)
    if (isa::current() == isa::Level::Avx512 && isa::compresses()) return encodeAvx512(o, p, end);
#endif
    return encodePlain(o, p, end);
}

void encodeOnto(const char* text, std::size_t size, std::string& out) {
    // Through a buffer of its own, in pieces that end between characters:
    // no byte gives more than eight (a reference for a byte of no character).
    char buffer[16384];
    constexpr std::size_t kPiece = sizeof buffer / 8;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + size;
    while (p < end) {
        const auto* q = end - p > static_cast<std::ptrdiff_t>(kPiece) ? p + kPiece : end;
        if (q < end) q -= cutAt(p, q);
        out.append(buffer, static_cast<std::size_t>(encodeAt(buffer, p, q) - buffer));
        p = q;
    }
}

}  // namespace

bool decodeAppend(std::string_view bytes, std::string& utf8) { return decodeOnto(bytes, utf8, nullptr); }

bool StreamDecoder::append(std::string_view bytes, std::string& utf8) {
    if (bytes.empty()) return true;
    bool exact = true;
    if (m_hasLead) {
        m_hasLead = false;
        const char pair[2] = {static_cast<char>(m_lead), bytes[0]};
        // A first byte takes the next as its second only where it can be one.
        const bool paired = isTrailByte(static_cast<unsigned char>(bytes[0]));
        exact = decodeOnto(std::string_view(pair, paired ? 2 : 1), utf8, nullptr);
        if (paired) bytes.remove_prefix(1);
    }
    unsigned char lead = 0;
    const bool rest = decodeOnto(bytes, utf8, &lead);
    if (lead) {
        m_lead = lead;
        m_hasLead = true;
    }
    return exact && rest;
}

void StreamDecoder::finish(std::string& utf8) {
    if (m_hasLead) decodeOnto(std::string_view(reinterpret_cast<const char*>(&m_lead), 1), utf8, nullptr);
    m_hasLead = false;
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

char* encodeWithReferencesAt(char* o, const char* p, const char* end) {
    return encodeAt(o, reinterpret_cast<const unsigned char*>(p),
                    reinterpret_cast<const unsigned char*>(end));
}

std::string encodeWithReferences(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    encodeOnto(utf8.data(), utf8.size(), out);
    return out;
}

}  // namespace korimbe::cp932
