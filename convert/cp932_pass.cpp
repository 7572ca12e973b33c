#include "convert/cp932_pass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "convert/detail/pass_parts.h"
#include "convert/detail/testing.h"
#include "convert/kana_tables.h"
#include "convert/scan.h"
#include "cp932/byte_class.h"

namespace korimbe {

namespace {

using pass::Byte;
using pass::copy;
using pass::everyH;
using pass::kAvx2;
using pass::kAvx512;
using pass::kLinkClose;
using pass::kLinkMiddle;
using pass::kLinkOpen;
using pass::kLinkStart;
using pass::kLongAddress;
using pass::kPlain;
using pass::kSlack;
using pass::kSlice;
using pass::kSse2;
using pass::load32;
using pass::put;
using pass::putText;
#if defined(KORIMBE_ISA_SSE2)
using pass::bits;
using pass::equal;
using pass::within;
#endif

// What the 64 bytes of a window hold, one bit per byte.
struct Classes {
    std::uint64_t breaks = 0;   // line feeds, and with escaping " & < >
    std::uint64_t beforeA = 0;  // with escaping: one of breaks before an 'A' (maybe a link text start)
    std::uint64_t lead = 0;     // may be the first byte of a double-byte character
    // Events where they are a character's first byte: an 'h' before "ttp:"
    // (or "ttps" with https links), a half-width katakana, and 0x81 before
    // 0x4A or 0x4B (a full-width sound mark).
    std::uint64_t firsts = 0;
};

// The classes of one byte, for the plain path.
enum : unsigned char {
    kLineFeed = 1,
    kH = 2,
    kSpecial = 4,
    kLead = 8,
    kKana = 16,
    kMark81 = 32,
    kMarkTrail = 64
};
struct ByteClasses {
    std::array<unsigned char, 256> of{};
    constexpr ByteClasses() {
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<Byte>(c);
            unsigned char k = 0;
            if (b == '\n') k |= kLineFeed;
            if (b == 'h') k |= kH;
            if (b == '"' || b == '&' || b == '<' || b == '>') k |= kSpecial;
            if (cp932::isLeadByte(b)) k |= kLead;
            if (cp932::isHalfWidthKana(b)) k |= kKana;
            if (b == 0x81) k |= kMark81;
            if (b == 0x4A || b == 0x4B) k |= kMarkTrail;
            of[c] = k;
        }
    }
};
constexpr ByteClasses kClasses;

// w holds 68 bytes: the window and the bytes after it that decide a mark
// (one) and an address (four). An 'h' before "ttp" is a possible start when
// the byte after is ':' or alt ('s' with https links, else ':' again).
template <bool Links, bool Escape, bool Widen>
inline void classifyPlain(const Byte* w, Byte alt, Classes& c) {
    for (int i = 0; i < 64; ++i) {
        const unsigned k = kClasses.of[w[i]];
        const auto bit = [&](unsigned mask) { return static_cast<std::uint64_t>((k & mask) != 0) << i; };
        c.breaks |= bit(Escape ? kLineFeed | kSpecial : kLineFeed);
        if constexpr (Links)
            c.firsts |= static_cast<std::uint64_t>((k & kH) && w[i + 1] == 't' && w[i + 2] == 't' &&
                                                   w[i + 3] == 'p' && (w[i + 4] == ':' || w[i + 4] == alt))
                        << i;
        if constexpr (Escape)
            c.beforeA |= bit(kLineFeed | kSpecial) & static_cast<std::uint64_t>(w[i + 1] == 'A') << i;
        if constexpr (Links || Widen) c.lead |= bit(kLead);
        if constexpr (Widen) {
            c.firsts |= bit(kKana);
            c.firsts |= static_cast<std::uint64_t>((k & kMark81) && (kClasses.of[w[i + 1]] & kMarkTrail))
                        << i;
        }
    }
}

#if defined(KORIMBE_ISA_SSE2)
template <bool Links, bool Escape, bool Widen>
inline void classifySse2(const Byte* w, Byte alt, Classes& c) {
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
        __m128i breaks = equal(x, '\n');
        if constexpr (Escape) {
            breaks = _mm_or_si128(_mm_or_si128(breaks, _mm_or_si128(equal(x, '"'), equal(x, '&'))),
                                  _mm_or_si128(equal(x, '<'), equal(x, '>')));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k + 1));
            c.beforeA |= bits(_mm_and_si128(breaks, equal(next, 'A')), k);
        }
        c.breaks |= bits(breaks, k);
        if constexpr (Links) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k + 1));
            const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k + 2));
            const __m128i fourth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k + 3));
            const __m128i fifth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k + 4));
            const __m128i scheme = _mm_or_si128(equal(fifth, ':'), equal(fifth, static_cast<char>(alt)));
            c.firsts |=
                bits(_mm_and_si128(_mm_and_si128(_mm_and_si128(equal(x, 'h'), equal(next, 't')),
                                                 _mm_and_si128(equal(third, 't'), equal(fourth, 'p'))),
                                   scheme),
                     k);
        }
        if constexpr (Links || Widen)
            c.lead |=
                bits(_mm_or_si128(within(x, cp932::kLeadRanges[0]), within(x, cp932::kLeadRanges[1])), k);
        if constexpr (Widen) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k + 1));
            const __m128i mark =
                _mm_and_si128(equal(x, '\x81'), equal(_mm_and_si128(next, _mm_set1_epi8('\xFE')), 0x4A));
            c.firsts |= bits(_mm_or_si128(within(x, cp932::kHalfWidthKana), mark), k);
        }
    }
}
#endif

#if defined(KORIMBE_ISA_WIDE)
// The line feed and the four specials differ in their low four bits, so one
// lookup by those finds them all: each byte at the place of its low bits, at
// the others a byte whose low bits differ, so that it matches nothing (and
// a byte with the top bit set looks up zero). Once for each 16-byte lane of
// a register.
struct BreakLookup {
    alignas(64) std::array<char, 64> bytes{};
    constexpr BreakLookup() {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i % 16) ^ 1);
        for (std::size_t lane = 0; lane < bytes.size(); lane += 16) {
            for (const char b : {'\n', '"', '&', '<', '>'}) bytes[lane + (b & 15)] = b;
        }
    }
};
constexpr BreakLookup kBreaks;

template <bool Links, bool Escape, bool Widen>
__attribute__((target("avx2"))) inline void classifyAvx2(const Byte* w, Byte alt, Classes& c) {
    const __m256i kBreakBytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(kBreaks.bytes.data()));
    for (int k = 0; k < 2; ++k) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k + 1));
        if constexpr (Escape) {
            const __m256i breaks = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(kBreakBytes, x), x);
            c.breaks |= bits(breaks, k);
            c.beforeA |= bits(_mm256_and_si256(breaks, equal(next, 'A')), k);
        } else {
            c.breaks |= bits(equal(x, '\n'), k);
        }
        __m256i firsts = _mm256_setzero_si256();
        if constexpr (Links) {
            const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k + 2));
            const __m256i fourth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k + 3));
            const __m256i fifth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k + 4));
            const __m256i scheme = _mm256_or_si256(equal(fifth, ':'), equal(fifth, static_cast<char>(alt)));
            firsts =
                _mm256_and_si256(_mm256_and_si256(_mm256_and_si256(equal(x, 'h'), equal(next, 't')),
                                                  _mm256_and_si256(equal(third, 't'), equal(fourth, 'p'))),
                                 scheme);
        }
        if constexpr (Links || Widen) {
            c.lead |=
                bits(_mm256_or_si256(within(x, cp932::kLeadRanges[0]), within(x, cp932::kLeadRanges[1])), k);
        }
        if constexpr (Widen) {
            const __m256i mark = _mm256_and_si256(
                equal(x, '\x81'), equal(_mm256_and_si256(next, _mm256_set1_epi8('\xFE')), 0x4A));
            firsts = _mm256_or_si256(firsts, _mm256_or_si256(within(x, cp932::kHalfWidthKana), mark));
        }
        if constexpr (Links || Widen) c.firsts |= bits(firsts, k);
    }
}
#endif

#if defined(KORIMBE_ISA_WIDE)
// With AVX-512 one register holds the window and the comparisons give its
// masks directly, an and of them in one step.
#define KORIMBE_AVX512_INLINE __attribute__((target("avx512bw"), always_inline)) inline
KORIMBE_AVX512_INLINE __mmask64 equal(__m512i x, char c) {
    return _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c));
}
KORIMBE_AVX512_INLINE __mmask64 equal(__mmask64 m, __m512i x, char c) {
    return _mm512_mask_cmpeq_epi8_mask(m, x, _mm512_set1_epi8(c));
}
template <typename Span>
KORIMBE_AVX512_INLINE __mmask64 within(__m512i x, Span span) {
    const __m512i shifted = _mm512_sub_epi8(x, _mm512_set1_epi8(static_cast<char>(span.first)));
    return _mm512_cmple_epu8_mask(shifted, _mm512_set1_epi8(static_cast<char>(span.last - span.first)));
}

template <bool Links, bool Escape, bool Widen>
__attribute__((target("avx512bw"))) inline void classifyAvx512(const Byte* w, Byte alt, Classes& c) {
    const __m512i x = _mm512_loadu_si512(w);
    const __m512i next = _mm512_loadu_si512(w + 1);
    if constexpr (Escape) {
        const __m512i breakBytes = _mm512_load_si512(kBreaks.bytes.data());
        c.breaks = _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(breakBytes, x), x);
        c.beforeA = equal(c.breaks, next, 'A');
    } else {
        c.breaks = equal(x, '\n');
    }
    if constexpr (Links) {
        const __mmask64 ttp = equal(equal(equal(equal(x, 'h'), next, 't'), _mm512_loadu_si512(w + 2), 't'),
                                    _mm512_loadu_si512(w + 3), 'p');
        const __m512i fifth = _mm512_loadu_si512(w + 4);
        c.firsts = equal(ttp, fifth, ':') | equal(ttp, fifth, static_cast<char>(alt));
    }
    if constexpr (Links || Widen)
        c.lead = within(x, cp932::kLeadRanges[0]) | within(x, cp932::kLeadRanges[1]);
    if constexpr (Widen) {
        const __mmask64 mark = _mm512_mask_cmpeq_epi8_mask(
            equal(x, '\x81'), _mm512_and_si512(next, _mm512_set1_epi8('\xFE')), _mm512_set1_epi8(0x4A));
        c.firsts |= within(x, cp932::kHalfWidthKana) | mark;
    }
}
#endif

template <int Set, bool Links, bool Escape, bool Widen>
KORIMBE_PASS_INLINE inline void classify(const Byte* w, Byte alt, Classes& c) {
#if defined(KORIMBE_ISA_WIDE)
    if constexpr (Set == kAvx512) return classifyAvx512<Links, Escape, Widen>(w, alt, c);
    if constexpr (Set == kAvx2) return classifyAvx2<Links, Escape, Widen>(w, alt, c);
#endif
#if defined(KORIMBE_ISA_SSE2)
    if constexpr (Set == kSse2) return classifySse2<Links, Escape, Widen>(w, alt, c);
#endif
    classifyPlain<Links, Escape, Widen>(w, alt, c);
}

// Which bytes of the window are second bytes of double-byte characters: in a
// run of lead-capable bytes the characters pair up from the run's start,
// which is found for 64 bytes at once like backslashes escaping the next
// character. carry: on entry, whether the first byte is a second byte; on
// return, the same for the byte after the window.
inline std::uint64_t secondBytes(std::uint64_t lead, std::uint64_t& carry) {
    constexpr std::uint64_t kEven = 0x5555555555555555ULL;
    const std::uint64_t leads = lead & ~carry;
    const std::uint64_t followsLead = leads << 1 | carry;
    const std::uint64_t oddStarts = leads & ~kEven & ~followsLead;
    std::uint64_t evenRuns;
    carry = __builtin_add_overflow(oddStarts, leads, &evenRuns) ? 1 : 0;
    return (kEven ^ (evenRuns << 1)) & followsLead;
}

// Bytes that end an address: the line feed, the ASCII characters that cannot
// stand in one, and the first bytes of double-byte characters.
struct StopTable {
    std::array<bool, 256> stop{};
    constexpr StopTable() {
        stop['\n'] = true;
        for (const Byte c : scan::kAddressStops) stop[c] = true;
        for (int c = 0; c < 256; ++c) stop[c] = stop[c] || cp932::isLeadByte(static_cast<Byte>(c));
    }
};
constexpr StopTable kStops;

#if defined(KORIMBE_ISA_SSE2)
inline int stopBits(__m128i x) {
    __m128i m = _mm_or_si128(
        equal(x, '\n'), _mm_or_si128(within(x, cp932::kLeadRanges[0]), within(x, cp932::kLeadRanges[1])));
    for (const Byte c : scan::kAddressStops) m = _mm_or_si128(m, equal(x, static_cast<char>(c)));
    return _mm_movemask_epi8(m);
}
#endif
#if defined(KORIMBE_ISA_WIDE)
__attribute__((target("avx2"))) inline const Byte* findStopAvx2(const Byte* p, const Byte* end) {
    for (; end - p >= 32; p += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i m = _mm256_or_si256(equal(x, '\n'), _mm256_or_si256(within(x, cp932::kLeadRanges[0]),
                                                                    within(x, cp932::kLeadRanges[1])));
        for (const Byte c : scan::kAddressStops) m = _mm256_or_si256(m, equal(x, static_cast<char>(c)));
        if (const auto stops = static_cast<unsigned>(_mm256_movemask_epi8(m)))
            return p + __builtin_ctz(stops);
    }
    return p;
}
#endif

// The end of an address that goes on from p: the first byte that stops it.
template <int Set>
KORIMBE_PASS_INLINE inline const Byte* findStop(const Byte* p, const Byte* end) {
#if defined(KORIMBE_ISA_WIDE)
    if constexpr (Set >= kAvx2) p = findStopAvx2(p, end);
#endif
#if defined(KORIMBE_ISA_SSE2)
    if constexpr (Set != kPlain) {
        for (; end - p >= 16; p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (const auto stops = static_cast<unsigned>(stopBits(x))) return p + __builtin_ctz(stops);
        }
    }
#endif
    while (p < end && !kStops.stop[*p]) ++p;
    return p;
}

const std::uint32_t kTtp = load32("ttp:");
const std::uint32_t kTtps = load32("ttps");

// Whether one of the four bytes is c.
inline bool hasByte(std::uint32_t four, Byte c) {
    const std::uint32_t t = four ^ (0x01010101U * c);
    return ((t - 0x01010101U) & ~t & 0x80808080U) != 0;
}

// A sound mark after the character last written: joined with it when that is
// a katakana taking it, else written as the full-width mark.
inline char* putMark(char* o, int mark, bool markable) {
    const auto& table = mark == 1 ? kana::kMarks.voiced : kana::kMarks.semiVoiced;
    const Byte joined = markable ? table[static_cast<Byte>(o[-1])] : 0;
    if (joined) {
        o[-1] = static_cast<char>(joined);
        return o;
    }
    o[0] = '\x81';
    o[1] = mark == 1 ? '\x4A' : '\x4B';
    return o + 2;
}

// For each half-width katakana: whether its full-width form takes a mark,
// and what it is written as before no mark, a voiced and a semi-voiced one:
// the form's two bytes (the first low), joined with the mark where it takes
// it, and then bit 16 set.
struct HalfWidthJoins {
    std::array<bool, 63> markable{};
    std::array<std::array<std::uint32_t, 63>, 3> written{};
    constexpr HalfWidthJoins() {
        for (std::size_t i = 0; i < 63; ++i) {
            const auto lead = static_cast<Byte>(kana::kWide[i] >> 8);
            const auto trail = static_cast<Byte>(kana::kWide[i] & 0xFF);
            markable[i] = kana::takesMark(lead, trail);
            written[0][i] = lead | static_cast<std::uint32_t>(trail) << 8;
            for (int mark = 1; mark <= 2; ++mark) {
                const Byte joined =
                    lead != 0x83 ? 0 : (mark == 1 ? kana::kMarks.voiced : kana::kMarks.semiVoiced)[trail];
                written[mark][i] =
                    joined ? lead | static_cast<std::uint32_t>(joined) << 8 | 1U << 16 : written[0][i];
            }
        }
    }
};
constexpr HalfWidthJoins kHalfWidth;

// A run of half-width katakana from r, widened, each joined with a mark
// that follows it. Without a branch on what the bytes are, as they come
// mixed, and with no chain from one byte to the next but the output's end:
// a mark that joins the kana before it is written over. Returns the end of
// the run taken (at most limit); markable tells of the character written
// last.
inline const Byte* widenRun(char*& out, const Byte* r, const Byte* limit, bool& markable) {
    constexpr Byte kFirst = cp932::kHalfWidthKana.first;
    if (r == limit || !cp932::isHalfWidthKana(*r)) return r;
    char* o = out;
    Byte last = 0;
    bool taken = false;  // this byte is a mark the one before took
    for (; r < limit && cp932::isHalfWidthKana(*r); ++r) {
        last = static_cast<Byte>(*r - kFirst);
        const Byte next = r + 1 < limit ? r[1] : 0;
        const unsigned mark = static_cast<unsigned>(next - 0xDE);  // 0 voiced, 1 semi-voiced
        // Indexed without a branch, as marks come at random.
        const unsigned index = (mark + 1) & (0 - static_cast<unsigned>(mark < 2));
        const std::uint32_t written = kHalfWidth.written[index][last];
        o[0] = static_cast<char>(written & 0xFF);
        o[1] = static_cast<char>(written >> 8 & 0xFF);
        o += taken ? 0 : 2;
        taken = (written >> 16) != 0;
    }
    // The last byte takes none (a mark after it would be in the run), and a
    // mark is never markable.
    markable = kHalfWidth.markable[last];
    out = o;
    return r;
}

// The full-width form of a half-width katakana other than the marks.
inline char* putWide(char* o, Byte c, bool& markable) {
    const std::uint16_t wide = kana::kWide[c - cp932::kHalfWidthKana.first];
    o[0] = static_cast<char>(wide >> 8);
    o[1] = static_cast<char>(wide & 0xFF);
    markable = kana::takesMark(static_cast<Byte>(wide >> 8), static_cast<Byte>(wide & 0xFF));
    return o + 2;
}

}  // namespace

Cp932Pass::Cp932Pass() { configure({}); }

char* Cp932Pass::startLine(char* o) {
    if (m_started) return o;
    m_started = true;
    return put(o, m_prefix);
}

// The address with each & as &amp; (escapeAmp) and its half-width katakana
// widened: it holds no double-byte character, as a first byte ends it.
char* Cp932Pass::widenedAddress(char* o, const Byte* a, std::size_t size, bool& markable) const {
    const bool amp = m_escape.amp;
    const Byte* const end = a + size;
    if (size && (!m_widen || cp932::findHigh(a, end) == end)) {
        // Nothing to widen, as in most: copied between its &s.
        markable = false;
        for (const Byte* q; amp && (q = static_cast<const Byte*>(std::memchr(a, '&', end - a)));) {
            std::memcpy(o, a, q - a);
            o = putText(o + (q - a), "&amp;");
            a = q + 1;
        }
        std::memcpy(o, a, end - a);
        return o + (end - a);
    }
    for (; a < end; ++a) {
        const Byte c = *a;
        if (c == '&' && amp) {
            o = putText(o, "&amp;");
            markable = false;
        } else if (m_widen && cp932::isHalfWidthKana(c)) {
            if (c >= 0xDE) {
                o = putMark(o, c == 0xDE ? 1 : 2, markable);
                markable = false;
            } else {
                o = putWide(o, c, markable);
            }
        } else {
            *o++ = static_cast<char>(c);
            markable = false;
        }
    }
    return o;
}

// The link text for an address: written as it stands, but seen by the
// escaping like the source's own link text, which decides what the byte after
// it may start (untestedStart: the link follows link text directly).
char* Cp932Pass::link(char* o, const Byte* address, std::size_t size, bool untestedStart) {
    if (size > kLongAddress && m_out) {
        o = reserve(o, m_window);
        m_o = startLine(o);
        flush(*m_out, true);
        longLink(address, size, *m_out);
        o = reserve(m_o, m_window);
    } else {
        // Room for the address twice: an & grows by four bytes, a widened
        // katakana by one.
        o = reserve(o, kLinkOpen.size() + kLinkMiddle.size() + kLinkClose.size() + 10 * size + m_window);
        o = startLine(o);
        o = putText(o, kLinkOpen);
        char* const target = o;
        bool markable = false;
        o = widenedAddress(o, address, size, markable);
        const auto length = static_cast<std::size_t>(o - target);
        o = putText(o, kLinkMiddle);
        std::memcpy(o, target, length);
        o = putText(o + length, kLinkClose);
    }
    // Its opening starts link text that its two '>' end, unless it follows
    // link text directly or the source's link text ends at its first '>'.
    m_untestedNext = m_escapeOn && !untestedStart && m_copy != 1;
    m_copy = 0;
    m_markable = false;
    return o;
}

// A long address's link goes to the page in slices, so that the address is
// held once besides the page. A katakana at a slice's end waits in the
// buffer for a mark that may follow.
void Cp932Pass::longLink(const Byte* address, std::size_t size, std::string& out) {
    out.append(kLinkOpen);
    for (const std::string_view after : {kLinkMiddle, kLinkClose}) {
        bool markable = false;
        std::size_t held = 0;
        for (std::size_t at = 0; at < size; at += kSlice) {
            const std::size_t n = std::min(kSlice, size - at);
            char* const begin = reserve(m_buffer.begin() + held, 5 * n) - held;
            char* const o = widenedAddress(begin + held, address + at, n, markable);
            const auto length = static_cast<std::size_t>(o - begin);
            held = markable ? 2 : 0;
            out.append(begin, length - held);
            std::memmove(begin, begin + length - held, held);
        }
        out.append(m_buffer.begin(), held);
        out.append(after);
    }
    m_o = m_buffer.begin();
}

template <int Set, bool Links, bool Escape, bool Widen>
KORIMBE_PASS_INLINE inline const Byte* Cp932Pass::loop(const Byte* p, const Byte* const end,
                                                       const bool final) {
    constexpr bool kPairs = Links || Widen;
    if (m_inAddress) {
        const Byte* stop = findStop<Set>(p, end);
        m_address.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p));
        if (stop == end && !final) return end;
        m_o = link(m_o, reinterpret_cast<const Byte*>(m_address.data()), m_address.size(), m_addressUntested);
        m_inAddress = false;
        m_address.clear();
        p = stop;
    }
    // The state is kept in locals while the bytes go through: the output is
    // written through a char pointer, which could alias any member.
    char* o = m_o;
    char* limit = m_buffer.limit;
    bool started = m_started;
    bool markable = m_markable;  // of the character written last, when it ended at lastEnd
    unsigned copyLeft = m_copy;
    const Byte* const begin = p;
    const Byte* untested = m_untestedNext ? p : nullptr;  // the byte after link text
    const Byte* lastEnd = p;                              // where the last change ended
    // Where a construct may wait for the next block: from there on every
    // 'h' is looked at, before it only those that can start an address.
    const Byte* const ahead = end - p > 6 ? end - (final ? 4 : 6) : p;
    const Byte* linked = p;  // after the last address: its bytes were not read as text
    std::uint64_t carry = 0;
    std::uint64_t secondBefore = 0;  // the byte before the window is a second byte
    std::uint64_t second = 0;
    const Byte* base = p;

    const Byte alt = m_https ? 's' : ':';

    const auto save = [&]() KORIMBE_PASS_INLINE {
        m_o = o;
        m_started = started;
        m_markable = markable;
        m_copy = static_cast<unsigned char>(copyLeft);
    };
    const auto reload = [&]() KORIMBE_PASS_INLINE {
        o = m_o;
        limit = m_buffer.limit;
        started = m_started;
        markable = m_markable;
        copyLeft = m_copy;
    };
    const auto room = [&](std::size_t bytes) KORIMBE_PASS_INLINE {
        if (static_cast<std::size_t>(limit - o) < bytes) {
            o = m_buffer.grow(o, bytes);
            limit = m_buffer.limit;
        }
    };
    // Opens the line when `when` (0 or 1) and it has not begun, without a
    // branch: the opening is written and kept only then.
    const auto openIf = [&](unsigned when) KORIMBE_PASS_INLINE {
        std::memcpy(o, m_prefix.bytes, sizeof m_prefix.bytes);
        const unsigned opens = when & (started ^ 1U);
        o += m_prefix.size & (0 - static_cast<std::size_t>(opens));
        started = (started | opens) != 0U;
    };
    // Without a branch where events of several kinds come in no order a
    // predictor could follow; with line feeds alone the branch predicts.
    const auto startLine = [&]() KORIMBE_PASS_INLINE {
        if constexpr (Escape || Widen) {
            openIf(1);
        } else {
            if (started) return;
            o = put(o, m_prefix);
            started = true;
        }
    };
    // Whether the character before q, written last, is a katakana taking a mark.
    const auto markableBefore = [&](const Byte* q) KORIMBE_PASS_INLINE {
        if (q == lastEnd) return markable;
        const bool pair = q - 1 >= base ? (second >> (q - 1 - base)) & 1 : secondBefore;
        return pair && kana::takesMark(q[-2], q[-1]);
    };
    // Writes the bytes up to q, where something else than the byte there is
    // written.
    const auto upTo = [&](const Byte* q) KORIMBE_PASS_INLINE {
        startLine();
        o = copy(o, p, q, end);
    };
    // Whether the byte at k is the second byte of a double-byte character.
    const auto secondAt = [&](const Byte* k) {
        if (k >= base && k - base < 64) return ((second >> (k - base)) & 1) != 0;
        return cp932::isTrailByte(*k) && scan::firstByteBefore(reinterpret_cast<const char*>(begin),
                                                               reinterpret_cast<const char*>(k), false);
    };
    // An 'h' that is read makes the four bytes after it text, up to a line
    // feed among them; an 'h' among those is not read. Where the bytes read
    // last end, seen from pos: only 'h's less than five bytes apart reach.
    // Nothing reaches across a wait for the next block: an 'h' read with
    // fewer than four bytes after it waits itself, and nothing else that
    // waits (a link text start, a first byte) holds an 'h'.
    const auto readUntil = [&](const Byte* pos) {
        const Byte* const floor = std::max(linked, begin);
        // Mostly no 'h' comes in the four bytes before.
        if (pos - floor >= 4 && !hasByte(load32(pos - 4), 'h')) return floor;
        const Byte* start = pos;
        for (bool more = true; more;) {
            more = false;
            const Byte* const lowest = start - std::min<std::ptrdiff_t>(4, start - floor);
            for (const Byte* k = start; k > lowest && k[-1] != '\n';) {
                if (*--k == 'h' && !secondAt(k)) {
                    start = k;
                    more = true;
                }
            }
        }
        const Byte* until = floor;
        for (const Byte* k = start; k < pos; ++k) {
            if (*k == '\n' && until > k) until = k + 1;
            if (*k == 'h' && k >= until && !secondAt(k)) until = k + 5;
        }
        return until;
    };

    // Ends this run at stop: the bytes from stop on wait for the next block.
    const auto leave = [&](const Byte* stop) KORIMBE_PASS_INLINE {
        if (stop > p) upTo(stop);
        if constexpr (Widen) markable = markableBefore(stop);
        m_untestedNext = untested == stop;
        save();
        return stop;
    };
    while (p < end) {
        base = p;
        const auto avail = static_cast<std::size_t>(end - base);
        alignas(16) Byte padded[96];
        const Byte* w = base;
        if (avail < 68) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, base, avail);
            w = padded;
        }
        Classes c;
        classify<Set, Links, Escape, Widen>(w, alt, c);
        if constexpr (Links) {
            // Near the end every 'h' counts, as the bytes after it may come later.
            if (ahead < base + 64) c.firsts |= everyH(w) & (ahead > base ? ~0ULL << (ahead - base) : ~0ULL);
        }
        if constexpr (kPairs) second = secondBytes(c.lead, carry);
        std::uint64_t events = c.breaks;
        if constexpr (kPairs) events |= c.firsts & ~second;
        // Line feeds and the specials that start nothing are written the
        // same way, without a branch on which they are: they are most of the
        // events and come in no order a predictor could follow.
        std::uint64_t simple = 0;
        if constexpr (Escape) simple = c.breaks & ~c.beforeA;
        const Byte* windowEnd = base + 64;
        bool holdLast = false;
        if (avail <= 64) {
            // The block ends in this window.
            windowEnd = end;
            if (avail < 64) events &= (1ULL << avail) - 1;
            // Its last byte may need the next block's.
            simple &= ~(1ULL << (avail - 1));
            // A first byte at the very end waits for its second.
            if constexpr (kPairs) {
                holdLast = !final && (((c.lead & ~second) >> (avail - 1)) & 1);
                if (holdLast) windowEnd = end - 1;
            }
        }
        room(m_window);

        // What an event took with it (a run of kana, link text, an address)
        // is no event of its own. Only such events move p past their own
        // byte, so the others leave the next event independent of p.
        const auto skipTo = [&](const Byte* to) KORIMBE_PASS_INLINE {
            p = lastEnd = to;
            events &= p - base < 64 ? ~0ULL << (p - base) : 0;
        };
        for (;;) {
            if (!events) break;
            const Byte* const q = base + __builtin_ctzll(events);
            const std::uint64_t bit = events & (0 - events);
            events &= events - 1;
            if (Escape && (simple & bit) && !copyLeft) {
                // Bitwise, so that no branch is left to mispredict: a line
                // feed alone opens no line, and ends it.
                const unsigned lineFeed = *q == '\n';
                openIf((q != p) | (lineFeed ^ 1U));
                o = copy(o, p, q, end);
                o = put(o, m_forms[*q & (0U - (started | (lineFeed ^ 1U)))]);
                started = (started & (lineFeed ^ 1U)) != 0U;
                markable = false;
                p = lastEnd = q + 1;
                continue;
            }
            // Each case is empty in the loops whose option is off.
            // NOLINTBEGIN(bugprone-branch-clone)
            switch (*q) {
                case '\n':
                    if (q > p) {
                        startLine();
                        o = copy(o, p, q, end);
                    }
                    o = put(o, started ? m_suffix : m_empty);
                    started = false;
                    copyLeft = 0;
                    markable = false;
                    untested = nullptr;
                    p = lastEnd = q + 1;
                    continue;
                case '"':
                case '&':
                case '>':
                case '<': {
                    if constexpr (Escape) {
                        const char b = static_cast<char>(*q);
                        if (copyLeft) {
                            // Link text is copied as it stands through its second '>'.
                            if (b != '>') continue;
                            upTo(q + 1);
                            if (--copyLeft == 0) untested = q + 1;
                        } else if (b == '<') {
                            const auto left = static_cast<std::size_t>(end - q);
                            const bool starts = q != untested && pass::startsLinkText(q, end);
                            if (starts && left < kLinkStart.size() && !final) return leave(q);
                            upTo(q);
                            if (starts && left >= kLinkStart.size()) {
                                o = putText(o, kLinkStart);
                                copyLeft = 2;
                                skipTo(q + kLinkStart.size());
                                markable = false;
                                continue;
                            }
                            o = put(o, m_forms[static_cast<Byte>(b)]);
                        } else {
                            // As it stands where its flag is off: one write either way.
                            upTo(q);
                            o = put(o, m_forms[static_cast<Byte>(b)]);
                        }
                        markable = false;
                        p = lastEnd = q + 1;
                    }
                    continue;
                }
                case 'h': {
                    if constexpr (Links) {
                        if (readUntil(q) > q) continue;
                        const auto left = static_cast<std::size_t>(end - q) - 1;  // bytes after the 'h'
                        std::size_t scheme = 0;
                        // A line feed among the bytes read ends them.
                        const Byte* const read = q + 1 + std::min<std::size_t>(left, 4);
                        if (std::find(q + 1, read, '\n') != read) continue;
                        if (left < 4) {
                            if (!final) return leave(q);
                        } else if (load32(q + 1) == kTtp) {
                            scheme = 5;
                        } else if (m_https && load32(q + 1) == kTtps) {
                            if (left < 5) {
                                if (!final) return leave(q);
                            } else if (q[5] == ':') {
                                scheme = 6;
                            }
                        }
                        if (!scheme) continue;
                        const Byte* const stop = findStop<Set>(q + scheme, end);
                        upTo(q);
                        p = q;
                        if (stop == end && !final) {
                            m_address.assign(reinterpret_cast<const char*>(q),
                                             static_cast<std::size_t>(end - q));
                            m_inAddress = true;
                            m_addressUntested = q == untested;
                            markable = false;
                            m_untestedNext = false;
                            save();
                            return end;
                        }
                        save();
                        m_o = link(m_o, q, static_cast<std::size_t>(stop - q), q == untested);
                        reload();
                        untested = m_untestedNext ? stop : nullptr;
                        linked = stop;
                        skipTo(stop);
                    }
                    continue;
                }
                case 0x81:
                    if constexpr (Widen) {
                        const bool joins = markableBefore(q);
                        upTo(q);
                        o = putMark(o, q[1] == 0x4A ? 1 : 2, joins);
                        markable = false;
                        p = lastEnd = q + 2;
                    }
                    continue;
                default:
                    if constexpr (Widen) {
                        // A run of half-width katakana: none of them is a
                        // second byte, nor the byte after one.
                        const Byte* r = q;
                        if (*r >= 0xDE) {
                            // A mark first: it may join the character before.
                            const bool joins = markableBefore(q);
                            upTo(q);
                            o = putMark(o, *r == 0xDE ? 1 : 2, joins);
                            markable = false;
                            ++r;
                        } else {
                            upTo(q);
                        }
                        r = widenRun(o, r, windowEnd, markable);
                        skipTo(r);
                    }
                    continue;
            }
            // NOLINTEND(bugprone-branch-clone)
        }
        if (holdLast && p <= windowEnd) return leave(windowEnd);
        if (p < windowEnd) {
            startLine();
            o = copy(o, p, windowEnd, end);
            p = windowEnd;
        }
        if (p > base + 64) {
            // Past a link or link text start, which hold no double-byte
            // character: the next byte is a character's first.
            carry = 0;
            secondBefore = 0;
        } else {
            secondBefore = (second >> 63) & 1;
        }
    }
    return leave(p);
}

template <int Set, bool Links, bool Escape, bool Widen>
const Byte* Cp932Pass::run(const Byte* p, const Byte* end, bool final) {
    return loop<Set, Links, Escape, Widen>(p, end, final);
}

#if defined(KORIMBE_ISA_WIDE)
template <bool Links, bool Escape, bool Widen>
__attribute__((target("avx2"))) const Byte* Cp932Pass::runAvx2(const Byte* p, const Byte* end, bool final) {
    return loop<kAvx2, Links, Escape, Widen>(p, end, final);
}
template <bool Links, bool Escape, bool Widen>
__attribute__((target("avx512bw"))) const Byte* Cp932Pass::runAvx512(const Byte* p, const Byte* end,
                                                                     bool final) {
    return loop<kAvx512, Links, Escape, Widen>(p, end, final);
}
// Named one by one: a template with its own target is not made where only
// its address is taken.
#define KORIMBE_RUN_WIDE(l, e, w)                                                                        \
    template __attribute__((target("avx2"))) const Byte* Cp932Pass::runAvx2<l, e, w>(const Byte*,        \
                                                                                     const Byte*, bool); \
    template __attribute__((target("avx512bw"))) const Byte* Cp932Pass::runAvx512<l, e, w>(              \
        const Byte*, const Byte*, bool);
KORIMBE_RUN_WIDE(false, false, false)
KORIMBE_RUN_WIDE(false, false, true)
KORIMBE_RUN_WIDE(false, true, false)
KORIMBE_RUN_WIDE(false, true, true)
KORIMBE_RUN_WIDE(true, false, false)
KORIMBE_RUN_WIDE(true, false, true)
KORIMBE_RUN_WIDE(true, true, false)
KORIMBE_RUN_WIDE(true, true, true)
#undef KORIMBE_RUN_WIDE
#endif

template <int Set>
Cp932Pass::Run Cp932Pass::runFor(std::size_t options) {
#if defined(KORIMBE_ISA_WIDE)
    if constexpr (Set == kAvx512) {
        static constexpr Run kRuns[8] = {
            &Cp932Pass::runAvx512<false, false, false>, &Cp932Pass::runAvx512<false, false, true>,
            &Cp932Pass::runAvx512<false, true, false>,  &Cp932Pass::runAvx512<false, true, true>,
            &Cp932Pass::runAvx512<true, false, false>,  &Cp932Pass::runAvx512<true, false, true>,
            &Cp932Pass::runAvx512<true, true, false>,   &Cp932Pass::runAvx512<true, true, true>};
        return kRuns[options];
    }
    if constexpr (Set == kAvx2) {
        static constexpr Run kRuns[8] = {
            &Cp932Pass::runAvx2<false, false, false>, &Cp932Pass::runAvx2<false, false, true>,
            &Cp932Pass::runAvx2<false, true, false>,  &Cp932Pass::runAvx2<false, true, true>,
            &Cp932Pass::runAvx2<true, false, false>,  &Cp932Pass::runAvx2<true, false, true>,
            &Cp932Pass::runAvx2<true, true, false>,   &Cp932Pass::runAvx2<true, true, true>};
        return kRuns[options];
    }
#endif
    static constexpr Run kRuns[8] = {
        &Cp932Pass::run<Set, false, false, false>, &Cp932Pass::run<Set, false, false, true>,
        &Cp932Pass::run<Set, false, true, false>,  &Cp932Pass::run<Set, false, true, true>,
        &Cp932Pass::run<Set, true, false, false>,  &Cp932Pass::run<Set, true, false, true>,
        &Cp932Pass::run<Set, true, true, false>,   &Cp932Pass::run<Set, true, true, true>};
    return kRuns[options];
}

void Cp932Pass::configure(const PassOptions& options) {
    m_escape = options.escape;
    m_escapeOn = options.escape.any();
    m_links = options.links;
    m_https = options.links && options.https;
    m_widen = options.widen;
    m_forms = {};
    m_forms[0] = pass::padded(options.form.empty);
    m_forms['\n'] = pass::padded(options.form.suffix);
    m_forms['"'] = pass::padded(m_escape.quote ? "&quot;" : "\"");
    m_forms['&'] = pass::padded(m_escape.amp ? "&amp;" : "&");
    m_forms['<'] = pass::padded(m_escape.lt ? "&lt;" : "<");
    m_forms['>'] = pass::padded(m_escape.gt ? "&gt;" : ">");
    m_prefix = pass::padded(options.form.prefix);
    m_suffix = pass::padded(options.form.suffix);
    m_empty = pass::padded(options.form.empty);
    // One byte of a window writes at most an entity, a widened character, or
    // a line's end and the next one's start.
    const std::size_t perByte = std::max({std::size_t{6}, m_empty.size, m_prefix.size + m_suffix.size + 1});
    m_window = 64 * perByte + kSlack;

    const std::size_t index = (m_links ? 4 : 0) + (m_escapeOn ? 2 : 0) + (m_widen ? 1 : 0);
    m_run = runFor<kPlain>(index);
#if defined(KORIMBE_ISA_SSE2)
    const isa::Level level = isa::current();
    if (level >= isa::Level::Sse2) m_run = runFor<kSse2>(index);
#endif
#if defined(KORIMBE_ISA_WIDE)
    if (level >= isa::Level::Avx2) m_run = runFor<kAvx2>(index);
    if (level >= isa::Level::Avx512) m_run = runFor<kAvx512>(index);
#endif
    reset();
}

void Cp932Pass::reset() {
    m_o = m_buffer.begin();
    m_started = false;
    m_copy = 0;
    m_untestedNext = false;
    m_markable = false;
    m_inAddress = false;
    m_addressUntested = false;
    m_address.clear();
    m_tail.size = 0;
}

void Cp932Pass::flush(std::string& out, bool all) {
    // A katakana written last waits: a mark at the start of the next block
    // may join it.
    m_o = m_buffer.flush(m_o, out, !all && m_widen && m_markable ? 2 : 0);
}

void Cp932Pass::feed(const char* begin, const char* end, std::string& out) {
    m_out = &out;
    if (!m_buffer.bytes) m_o = m_buffer.grow(m_o, m_window);
    // Bytes waiting from the last block are read again together with the
    // start of this one.
    m_tail.feed(reinterpret_cast<const Byte*>(begin), reinterpret_cast<const Byte*>(end),
                [this](const Byte* p, const Byte* e) { return (this->*m_run)(p, e, false); });
    flush(out, false);
}

void Cp932Pass::finish(std::string& out) {
    m_out = &out;
    if (!m_buffer.bytes) m_o = m_buffer.grow(m_o, m_window);
    (this->*m_run)(m_tail.bytes, m_tail.bytes + m_tail.size, true);
    char* o = reserve(m_o, m_window);
    if (m_started) o = put(o, m_suffix);
    m_o = o;
    flush(out, true);
    reset();
}

void Cp932Pass::trim(std::size_t keep) {
    if (m_address.capacity() > keep) std::string().swap(m_address);
    if (m_buffer.capacity > 4 * keep + m_window) {
        m_buffer.release();
        m_o = nullptr;
    }
}

}  // namespace korimbe
