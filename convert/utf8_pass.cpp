#include "convert/utf8_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "convert/detail/testing.h"
#include "convert/encoding.h"
#include "convert/kana_tables.h"
#include "convert/scan.h"
#include "cp932/cp932.h"

namespace korimbe {

namespace {

using pass::Byte;
using pass::kAvx2;
using pass::kLinkClose;
using pass::kLinkMiddle;
using pass::kLinkOpen;
using pass::kLinkStart;
using pass::kLongAddress;
using pass::kPlain;
using pass::kSlack;
using pass::kSse2;
using pass::putText;

// What the 64 bytes of a window hold, one bit per byte.
struct Classes {
    std::uint64_t lineFeed = 0;
    std::uint64_t h = 0;        // an 'h' before "ttp"
    std::uint64_t special = 0;  // " & < >
    std::uint64_t kana = 0;     // EF BD or EF BE: a half-width katakana, if the third byte is one
    std::uint64_t mark = 0;     // E3 82 9B or E3 82 9C: a full-width sound mark
};

// The first bytes of the two that a widening starts at, and their second bytes.
constexpr Byte kKanaFirst = 0xEF;
constexpr pass::ByteSpan kKanaSecond = {0xBD, 0xBE};
constexpr Byte kMarkFirst = 0xE3;
constexpr Byte kMarkSecond = 0x82;
constexpr pass::ByteSpan kMarkThird = {0x9B, 0x9C};  // voiced, semi-voiced

enum : unsigned char { kLineFeed = 1, kH = 2, kSpecial = 4, kKanaLead = 8, kMarkLead = 16 };
struct ByteClasses {
    std::array<unsigned char, 256> of{};
    constexpr ByteClasses() {
        of['\n'] = kLineFeed;
        of['h'] = kH;
        for (const Byte b : {'"', '&', '<', '>'}) of[b] = kSpecial;
        of[kKanaFirst] = kKanaLead;
        of[kMarkFirst] = kMarkLead;
    }
};
constexpr ByteClasses kClasses;

constexpr bool inSpan(Byte b, pass::ByteSpan span) { return b >= span.first && b <= span.last; }

// w holds 68 bytes: the window and the four bytes after it that decide an
// address, a kana and a mark. An 'h' before "ttp" is a possible start when
// the byte after is ':' or alt ('s' with https links, else ':' again).
template <bool Links, bool Escape, bool Widen>
inline void classifyPlain(const Byte* w, Byte alt, Classes& c) {
    for (int i = 0; i < 64; ++i) {
        const unsigned k = kClasses.of[w[i]];
        const auto bit = [&](bool on) { return static_cast<std::uint64_t>(on) << i; };
        c.lineFeed |= bit(k & kLineFeed);
        if constexpr (Links)
            c.h |= bit((k & kH) && w[i + 1] == 't' && w[i + 2] == 't' && w[i + 3] == 'p' &&
                       (w[i + 4] == ':' || w[i + 4] == alt));
        if constexpr (Escape) c.special |= bit(k & kSpecial);
        if constexpr (Widen) {
            c.kana |= bit((k & kKanaLead) && inSpan(w[i + 1], kKanaSecond));
            c.mark |= bit((k & kMarkLead) && w[i + 1] == kMarkSecond && inSpan(w[i + 2], kMarkThird));
        }
    }
}

#if defined(KORIMBE_ISA_SSE2)
template <bool Links, bool Escape, bool Widen>
inline void classifySse2(const Byte* w, Byte alt, Classes& c) {
    using pass::bits;
    using pass::equal;
    using pass::load;
    using pass::within;
    for (int k = 0; k < 4; ++k) {
        const Byte* const at = w + 16 * k;
        const __m128i x = load(at);
        c.lineFeed |= bits(equal(x, '\n'), k);
        if constexpr (Links) {
            const __m128i fifth = load(at + 4);
            const __m128i scheme = _mm_or_si128(equal(fifth, ':'), equal(fifth, static_cast<char>(alt)));
            c.h |= bits(_mm_and_si128(
                            _mm_and_si128(_mm_and_si128(equal(x, 'h'), equal(load(at + 1), 't')),
                                          _mm_and_si128(equal(load(at + 2), 't'), equal(load(at + 3), 'p'))),
                            scheme),
                        k);
        }
        if constexpr (Escape) {
            c.special |= bits(_mm_or_si128(_mm_or_si128(equal(x, '"'), equal(x, '&')),
                                           _mm_or_si128(equal(x, '<'), equal(x, '>'))),
                              k);
        }
        if constexpr (Widen) {
            const __m128i next = load(at + 1);
            c.kana |=
                bits(_mm_and_si128(equal(x, static_cast<char>(kKanaFirst)), within(next, kKanaSecond)), k);
            c.mark |= bits(_mm_and_si128(_mm_and_si128(equal(x, static_cast<char>(kMarkFirst)),
                                                       equal(next, static_cast<char>(kMarkSecond))),
                                         within(load(at + 2), kMarkThird)),
                           k);
        }
    }
}
#endif

#if defined(KORIMBE_ISA_WIDE)
template <bool Links, bool Escape, bool Widen>
__attribute__((target("avx2"))) inline void classifyAvx2(const Byte* w, Byte alt, Classes& c) {
    using pass::bits;
    using pass::equal;
    using pass::load256;
    using pass::within;
    for (int k = 0; k < 2; ++k) {
        const Byte* const at = w + 32 * k;
        const __m256i x = load256(at);
        c.lineFeed |= bits(equal(x, '\n'), k);
        if constexpr (Links) {
            const __m256i fifth = load256(at + 4);
            const __m256i scheme = _mm256_or_si256(equal(fifth, ':'), equal(fifth, static_cast<char>(alt)));
            c.h |= bits(_mm256_and_si256(
                            _mm256_and_si256(
                                _mm256_and_si256(equal(x, 'h'), equal(load256(at + 1), 't')),
                                _mm256_and_si256(equal(load256(at + 2), 't'), equal(load256(at + 3), 'p'))),
                            scheme),
                        k);
        }
        if constexpr (Escape) {
            c.special |= bits(_mm256_or_si256(_mm256_or_si256(equal(x, '"'), equal(x, '&')),
                                              _mm256_or_si256(equal(x, '<'), equal(x, '>'))),
                              k);
        }
        if constexpr (Widen) {
            const __m256i next = load256(at + 1);
            c.kana |=
                bits(_mm256_and_si256(equal(x, static_cast<char>(kKanaFirst)), within(next, kKanaSecond)), k);
            c.mark |= bits(_mm256_and_si256(_mm256_and_si256(equal(x, static_cast<char>(kMarkFirst)),
                                                             equal(next, static_cast<char>(kMarkSecond))),
                                            within(load256(at + 2), kMarkThird)),
                           k);
        }
    }
}
#endif

template <int Set, bool Links, bool Escape, bool Widen>
KORIMBE_PASS_INLINE inline void classify(const Byte* w, Byte alt, Classes& c) {
#if defined(KORIMBE_ISA_WIDE)
    if constexpr (Set == kAvx2) return classifyAvx2<Links, Escape, Widen>(w, alt, c);
#endif
#if defined(KORIMBE_ISA_SSE2)
    if constexpr (Set == kSse2) return classifySse2<Links, Escape, Widen>(w, alt, c);
#endif
    classifyPlain<Links, Escape, Widen>(w, alt, c);
}

// A character of U+3080..U+30FF at c (E3 82/83 xx), by code point - U+3080.
inline std::size_t katakanaIndex(const char* c) {
    return (static_cast<Byte>(c[1]) & 1u) << 6 | (static_cast<Byte>(c[2]) & 0x3Fu);
}

// The code page 932 widening tables in UTF-8. Every character in them is a
// three-byte one of U+3000..U+30FF.
struct Utf8Kana {
    // The full-width form of U+FF61 + i, and whether it takes a sound mark.
    std::array<std::array<Byte, 3>, 63> wide{};
    std::array<bool, 63> takes{};
    // For a full-width katakana E3 82/83 xx, by its code point - U+3080: the
    // last two bytes of its voiced [0] and semi-voiced [1] form, 0 for none.
    std::array<std::array<std::uint16_t, 128>, 2> joined{};

    static std::string utf8Of(std::uint16_t code) {
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        return cp932::decode(std::string_view(bytes, 2)).utf8;
    }
    Utf8Kana() {
        for (std::size_t i = 0; i < wide.size(); ++i) {
            const std::string c = utf8Of(kana::kWide[i]);
            std::memcpy(wide[i].data(), c.data(), 3);
            takes[i] = kana::takesMark(static_cast<Byte>(kana::kWide[i] >> 8),
                                       static_cast<Byte>(kana::kWide[i] & 0xFF));
        }
        for (int t = 0; t < 256; ++t) {
            const auto trail = static_cast<Byte>(t);
            const Byte forms[2] = {kana::kMarks.voiced[trail], kana::kMarks.semiVoiced[trail]};
            for (int kind = 0; kind < 2; ++kind) {
                if (!forms[kind]) continue;
                const std::string joinedForm = utf8Of(static_cast<std::uint16_t>(0x8300 | forms[kind]));
                joined[kind][katakanaIndex(utf8Of(static_cast<std::uint16_t>(0x8300 | trail)).data())] =
                    static_cast<std::uint16_t>(static_cast<Byte>(joinedForm[1]) << 8 |
                                               static_cast<Byte>(joinedForm[2]));
            }
        }
    }
};
const Utf8Kana kKana;

// For a valid three-byte character at c: whether it is U+FF61..U+FF9F, and
// which of them.
inline bool isKana(const Byte* c) {
    return c[0] == kKanaFirst &&
           ((c[1] == 0xBD && c[2] >= 0xA1 && c[2] <= 0xBF) || (c[1] == 0xBE && c[2] >= 0x80 && c[2] <= 0x9F));
}
inline std::size_t kanaIndex(const Byte* c) { return c[1] == 0xBD ? c[2] - 0xA1u : c[2] - 0x80u + 31; }
constexpr std::size_t kFirstMarkIndex = 61;  // ﾞ, then ﾟ

// Whether the three bytes at c are a full-width katakana that takes a mark.
inline bool takesMarkAt(const Byte* c) {
    if (c[0] != kMarkFirst || (c[1] != 0x82 && c[1] != 0x83) || (c[2] & 0xC0) != 0x80) return false;
    const std::size_t i = katakanaIndex(reinterpret_cast<const char*>(c));
    return (kKana.joined[0][i] | kKana.joined[1][i]) != 0;
}

// A sound mark (kind 0 voiced, 1 semi-voiced) after the character last
// written: joined with it when that is a katakana taking it, else written
// as the full-width mark; in UTF-8 or (Encode) in code page 932.
template <bool Encode>
inline char* putMark(char* o, std::size_t kind, bool markable) {
    if constexpr (Encode) {
        const auto& table = kind ? kana::kMarks.semiVoiced : kana::kMarks.voiced;
        const Byte joined = markable ? table[static_cast<Byte>(o[-1])] : 0;
        if (joined) {
            o[-1] = static_cast<char>(joined);
            return o;
        }
        o[0] = '\x81';
        o[1] = kind ? '\x4B' : '\x4A';
        return o + 2;
    }
    if (markable) {
        const std::uint16_t joined = kKana.joined[kind][katakanaIndex(o - 3)];
        if (joined) {
            o[-2] = static_cast<char>(joined >> 8);
            o[-1] = static_cast<char>(joined & 0xFF);
            return o;
        }
    }
    o[0] = static_cast<char>(kMarkFirst);
    o[1] = static_cast<char>(kMarkSecond);
    o[2] = static_cast<char>(kind ? kMarkThird.last : kMarkThird.first);
    return o + 3;
}

// The half-width katakana widened from r on, each mark joined with the
// katakana before it where it takes it; only kana that start before limit.
// markable: on entry of the character before r, on return of the last one
// written. Returns the end of the run taken.
template <bool Encode>
inline const Byte* widenRun(char*& out, const Byte* r, const Byte* limit, const Byte* end, bool& markable) {
    char* o = out;
    bool last = markable;
    for (; r < limit && end - r >= 3 && isKana(r); r += 3) {
        const std::size_t i = kanaIndex(r);
        if (i >= kFirstMarkIndex) {
            o = putMark<Encode>(o, i - kFirstMarkIndex, last);
            last = false;
            continue;
        }
        if constexpr (Encode) {
            o[0] = static_cast<char>(kana::kWide[i] >> 8);
            o[1] = static_cast<char>(kana::kWide[i] & 0xFF);
            o += 2;
        } else {
            std::memcpy(o, kKana.wide[i].data(), 3);
            o += 3;
        }
        last = kKana.takes[i];
    }
    markable = last;
    out = o;
    return r;
}

// Bytes that end an address: the line feed and the ASCII characters that
// cannot stand in one (1), and the bytes that may begin a character of more
// than one byte (2), which end it when they do, unless it is a half-width
// katakana.
struct StopTable {
    std::array<Byte, 256> kind{};
    constexpr StopTable() {
        kind['\n'] = 1;
        for (const Byte c : scan::kAddressStops) kind[c] = 1;
        for (int c = 0; c < 256; ++c)
            if (utf8::mayBeginLong(static_cast<Byte>(c))) kind[c] = 2;
    }
};
constexpr StopTable kStops;

// The end of the address going on at p. cut: the bytes end inside a
// character that may end it (never when final: those bytes are data then).
inline const Byte* findStop(const Byte* p, const Byte* end, bool final, bool& cut) {
    while (p < end) {
        const Byte k = kStops.kind[*p];
        if (k == 0) {
            ++p;
            continue;
        }
        if (k == 1) return p;
        const int n = utf8::charLength(p, end);
        if (n < 0 && !final) {
            cut = true;
            return p;
        }
        if (n <= 0) {
            ++p;
        } else if (n == 3 && utf8::isHalfWidthKana(p)) {
            p += 3;
        } else {
            return p;
        }
    }
    return p;
}

// Past the bytes an 'h' at q reads: four units of code page 932 text. At a
// line feed among them, the line feed; nullptr when the bytes end first and
// more may come.
inline const Byte* readAfter(const Byte* q, const Byte* end, bool final) {
    const Byte* r = q + 1;
    for (int read = 0; read < 4;) {
        if (r == end) return final ? end : nullptr;
        if (*r == '\n') return r;
        int n = utf8::charLength(r, end);
        if (n < 0) {
            if (!final) return nullptr;
            n = 0;  // cut by the end of the source: bytes of data
        }
        read += n <= 1 || (n == 3 && utf8::isHalfWidthKana(r)) ? 1 : 2;
        r += n > 0 ? n : 1;
    }
    return r;
}
// Text a Shift_JIS page waits for before it is encoded.
constexpr std::ptrdiff_t kStretch = 2048;

// The most bytes an 'h' reads: three half-width katakana and a character of four.
constexpr std::ptrdiff_t kReach = 13;

// The bytes at the end of a block that begin a character the next block
// completes (at most three).
inline std::size_t cutTail(const Byte* begin, const Byte* end) {
    for (std::ptrdiff_t back = 1; back <= 3 && end - back >= begin; ++back) {
        const Byte b = end[-back];
        if ((b & 0xC0) == 0x80) continue;
        const std::ptrdiff_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? static_cast<std::size_t>(back) : 0;
    }
    return 0;
}

// The source bytes [p, q) as they go to the page: as they are, or encoded.
template <bool Encode>
KORIMBE_PASS_INLINE inline char* passOn(char* o, const Byte* p, const Byte* q, const Byte* end) {
    if constexpr (Encode) {
        return cp932::encodeWithReferencesAt(o, reinterpret_cast<const char*>(p),
                                             reinterpret_cast<const char*>(q));
    } else {
        return pass::copy(o, p, q, end);
    }
}

}  // namespace

Utf8Pass::Utf8Pass() { configure({}); }

char* Utf8Pass::startLine(char* o) {
    if (m_started) return o;
    m_started = true;
    return pass::put(o, m_prefix);
}

// The address with each & as &amp; (escapeAmp) and its half-width katakana
// widened: it holds no other character of more than one byte, as their
// first bytes end it.
char* Utf8Pass::widenedAddress(char* o, const Byte* a, std::size_t size, bool& markable) const {
    const Byte* const end = a + size;
    if (!m_widen || !std::memchr(a, kKanaFirst, size)) {
        // Nothing to widen, as in most: copied between its &s.
        markable = false;
        for (const Byte* q; m_amp && (q = static_cast<const Byte*>(std::memchr(a, '&', end - a)));) {
            std::memcpy(o, a, q - a);
            o = putText(o + (q - a), "&amp;");
            a = q + 1;
        }
        std::memcpy(o, a, end - a);
        return o + (end - a);
    }
    while (a < end) {
        if (end - a >= 3 && isKana(a)) {
            a = widenRun<false>(o, a, end, end, markable);
            continue;
        }
        if (*a == '&' && m_amp) {
            o = putText(o, "&amp;");
        } else {
            *o++ = static_cast<char>(*a);
        }
        markable = false;
        ++a;
    }
    return o;
}

// The link text for an address: written as it stands, but seen by the
// escaping like the source's own link text, which decides what the byte after
// it may start (untestedStart: the link follows link text directly).
char* Utf8Pass::link(char* o, const Byte* address, std::size_t size, bool untestedStart) {
    if (size > kLongAddress && m_out) {
        o = reserve(o, m_window);
        m_o = startLine(o);
        flush(*m_out, true);
        longLink(address, size, *m_out);
        o = reserve(m_o, m_window);
    } else {
        constexpr std::size_t kFixed = kLinkOpen.size() + kLinkMiddle.size() + kLinkClose.size();
        bool markable = false;
        char* target = nullptr;
        if (m_encode) {
            // Made in UTF-8 first: an & grows by four bytes, and then a byte
            // of no character by seven.
            m_scratch.resize(5 * size);
            const char* const utf8 = m_scratch.data();
            const char* const utf8End = widenedAddress(m_scratch.data(), address, size, markable);
            o = reserve(o, kFixed + 16 * static_cast<std::size_t>(utf8End - utf8) + m_window);
            o = putText(startLine(o), kLinkOpen);
            target = o;
            o = cp932::encodeWithReferencesAt(o, utf8, utf8End);
        } else {
            // Room for the address twice: an & grows by four bytes.
            o = reserve(o, kFixed + 10 * size + m_window);
            o = putText(startLine(o), kLinkOpen);
            target = o;
            o = widenedAddress(o, address, size, markable);
        }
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
// held once besides the page. A slice never ends inside a character, and a
// katakana at its end waits in the buffer for a mark that may follow.
void Utf8Pass::longLink(const Byte* address, std::size_t size, std::string& out) {
    out.append(kLinkOpen);
    for (const std::string_view after : {kLinkMiddle, kLinkClose}) {
        bool markable = false;
        std::size_t held = 0;
        for (std::size_t at = 0; at < size;) {
            std::size_t n = std::min(pass::kSlice, size - at);
            for (int back = 0; back < 3 && at + n < size && (address[at + n] & 0xC0) == 0x80; ++back) --n;
            char* const begin = reserve(m_output.begin() + held, 5 * n) - held;
            char* const o = widenedAddress(begin + held, address + at, n, markable);
            const auto length = static_cast<std::size_t>(o - begin);
            held = markable ? 3 : 0;
            appendPage(out, begin, length - held);
            std::memmove(begin, begin + length - held, held);
            at += n;
        }
        appendPage(out, m_output.begin(), held);
        out.append(after);
    }
    m_o = m_output.begin();
}

// Whole characters of the page's text in UTF-8, as the page has them.
void Utf8Pass::appendPage(std::string& out, const char* p, std::size_t size) const {
    if (!m_encode) return void(out.append(p, size));
    const std::size_t old = out.size();
    out.resize(old + 8 * size);
    out.resize(
        static_cast<std::size_t>(cp932::encodeWithReferencesAt(out.data() + old, p, p + size) - out.data()));
}

template <int Set, bool Links, bool Escape, bool Widen, bool Encode>
KORIMBE_PASS_INLINE inline const Byte* Utf8Pass::loop(const Byte* p, const Byte* const blockEnd,
                                                      const bool final) {
    // A character cut by the end of the block waits, whole, for the next
    // one when it may be or precede a kana or a mark, or is to be encoded.
    const Byte* const end = (Widen || Encode) && !final ? blockEnd - cutTail(p, blockEnd) : blockEnd;
    if (m_inAddress) {
        bool cut = false;
        const Byte* stop = findStop(p, end, final, cut);
        m_address.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p));
        if ((stop == end || cut) && !final) return stop;
        m_o = link(m_o, reinterpret_cast<const Byte*>(m_address.data()), m_address.size(), m_addressUntested);
        m_inAddress = false;
        m_address.clear();
        p = stop;
    }
    // The state is kept in locals while the bytes go through: the output is
    // written through a char pointer, which could alias any member.
    char* o = m_o;
    char* limit = m_output.limit;
    bool started = m_started;
    bool markable = m_markable;  // of the character written last, when it ended at lastEnd
    unsigned copyLeft = m_copy;
    const Byte* const begin = p;
    const Byte* untested = m_untestedNext ? p : nullptr;  // the byte after link text
    const Byte* lastEnd = p;                              // where the last change ended
    // Where a construct may wait for the next block: from there on every
    // 'h' is looked at, before it only those that can start an address.
    const Byte* const ahead = final ? end : end - p > 16 ? end - 16 : p;
    const Byte alt = m_https ? 's' : ':';
    const Byte* linked = p;  // after the last address: its bytes were not read as text
    const Byte* base = p;
    const Byte* scan = p;  // where the next window starts

    const auto save = [&]() KORIMBE_PASS_INLINE {
        m_o = o;
        m_started = started;
        m_markable = markable;
        m_copy = static_cast<unsigned char>(copyLeft);
    };
    const auto reload = [&]() KORIMBE_PASS_INLINE {
        o = m_o;
        limit = m_output.limit;
        started = m_started;
        markable = m_markable;
        copyLeft = m_copy;
    };
    const auto room = [&](std::size_t bytes) KORIMBE_PASS_INLINE {
        if (static_cast<std::size_t>(limit - o) < bytes) {
            o = m_output.grow(o, bytes);
            limit = m_output.limit;
        }
    };
    const auto startLine = [&]() KORIMBE_PASS_INLINE {
        if (started) return;
        started = true;
        o = pass::put(o, m_prefix);
    };
    // Whether the character before q, written last, is a katakana taking a
    // mark: one the loop wrote, or one copied (three bytes since the last
    // change).
    const auto markableBefore = [&](const Byte* q) KORIMBE_PASS_INLINE {
        if (q == lastEnd) return markable;
        return q - 3 >= lastEnd && takesMarkAt(q - 3);
    };
    // Writes the bytes up to q, where something else than the byte there is
    // written.
    const auto upTo = [&](const Byte* q) KORIMBE_PASS_INLINE {
        startLine();
        o = passOn<Encode>(o, p, q, end);
    };
    // Whether an 'h' before pos reads it. Each 'h' that is not read itself
    // reads the bytes after it, so the 'h's before pos are followed from
    // one that nothing reaches: none stands in the kReach bytes before it.
    // Nothing reaches across a wait for the next block, nor an address.
    const auto isRead = [&](const Byte* pos) {
        const Byte* const floor = std::max(linked, begin);
        const Byte* start = pos;
        for (;;) {
            const Byte* const low = start - std::min(kReach, start - floor);
            const void* const h = std::memchr(low, 'h', static_cast<std::size_t>(start - low));
            if (!h) break;
            start = static_cast<const Byte*>(h);
        }
        const Byte* cursor = start;
        while (cursor < pos) {
            const void* const h = std::memchr(cursor, 'h', static_cast<std::size_t>(pos - cursor));
            if (!h) return false;
            const Byte* const read = readAfter(static_cast<const Byte*>(h), end, final);
            cursor = read ? read : end;
        }
        return cursor > pos;
    };

    // Ends this run at stop: the bytes from stop on wait for the next block.
    const auto leave = [&](const Byte* stop) KORIMBE_PASS_INLINE {
        if (stop > p) upTo(stop);
        if constexpr (Widen) markable = markableBefore(stop);
        m_untestedNext = untested == stop;
        save();
        return stop;
    };
    while (scan < end) {
        base = scan;
        const auto avail = static_cast<std::size_t>(end - base);
        alignas(16) Byte padded[96];
        const Byte* w = base;
        std::uint64_t valid = ~0ULL;
        if (avail < 68) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, base, avail);
            w = padded;
            if (avail < 64) valid = (1ULL << avail) - 1;
        }
        Classes c;
        classify<Set, Links, Escape, Widen>(w, alt, c);
        if constexpr (Links) {
            // Near the end every 'h' counts, as the bytes after it may come later.
            if (ahead < base + 64) c.h |= pass::everyH(w) & (ahead > base ? ~0ULL << (ahead - base) : ~0ULL);
        }
        std::uint64_t events = (c.lineFeed | c.special | c.h | c.kana | c.mark) & valid;
        const Byte* windowEnd = avail < 64 ? end : base + 64;
        // Text to encode waits for a stretch of windows, so that one call
        // encodes many characters; it needs room for eight bytes a byte.
        room(m_window + (Encode && p < base ? 8 * static_cast<std::size_t>(base - p) : 0));

        for (;;) {
            // What an event took with it (a run of kana, link text, an
            // address) is no event of its own.
            if (p > base) events &= p - base < 64 ? ~0ULL << (p - base) : 0;
            if (!events) break;
            const Byte* const q = base + __builtin_ctzll(events);
            events &= events - 1;
            // Each case is empty in the loops whose option is off.
            // NOLINTBEGIN(bugprone-branch-clone)
            switch (*q) {
                case '\n':
                    if (q > p) {
                        startLine();
                        o = passOn<Encode>(o, p, q, end);
                    }
                    o = pass::put(o, started ? m_suffix : m_empty);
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
                                p = lastEnd = q + kLinkStart.size();
                                markable = false;
                                continue;
                            }
                            o = pass::put(o, m_entities[static_cast<Byte>(b)]);
                        } else {
                            // As it stands where its flag is off: one write either way.
                            upTo(q);
                            o = pass::put(o, m_entities[static_cast<Byte>(b)]);
                        }
                        markable = false;
                        p = lastEnd = q + 1;
                    }
                    continue;
                }
                case 'h': {
                    if constexpr (Links) {
                        if (isRead(q)) continue;
                        const Byte* const read = readAfter(q, end, final);
                        if (!read) return leave(q);
                        // A scheme is four bytes of ASCII after the 'h'.
                        std::size_t scheme = 0;
                        if (read - q == 5) {
                            const std::uint32_t four = pass::load32(q + 1);
                            if (four == pass::load32("ttp:")) {
                                scheme = 5;
                            } else if (m_https && four == pass::load32("ttps")) {
                                if (read == end) {
                                    if (!final) return leave(q);
                                } else if (*read == ':') {
                                    scheme = 6;
                                }
                            }
                        }
                        if (!scheme) continue;
                        bool cut = false;
                        const Byte* const stop = findStop(q + scheme, end, final, cut);
                        upTo(q);
                        p = q;
                        if ((stop == end || cut) && !final) {
                            m_address.assign(reinterpret_cast<const char*>(q),
                                             static_cast<std::size_t>(stop - q));
                            m_inAddress = true;
                            m_addressUntested = q == untested;
                            markable = false;
                            m_untestedNext = false;
                            save();
                            return stop;
                        }
                        save();
                        m_o = link(m_o, q, static_cast<std::size_t>(stop - q), q == untested);
                        reload();
                        untested = m_untestedNext ? stop : nullptr;
                        p = lastEnd = linked = stop;
                    }
                    continue;
                }
                case kMarkFirst:
                    if constexpr (Widen) {
                        const bool joins = markableBefore(q);
                        upTo(q);
                        o = putMark<Encode>(o, q[2] == kMarkThird.first ? 0 : 1, joins);
                        markable = false;
                        p = lastEnd = q + 3;
                    }
                    continue;
                default:
                    if constexpr (Widen) {
                        // EF BD or EF BE: a run of half-width katakana, if the third byte says so.
                        if (end - q < 3 || !isKana(q)) continue;
                        bool last = markableBefore(q);
                        upTo(q);
                        p = lastEnd = widenRun<Encode>(o, q, base + 64, end, last);
                        markable = last;
                    }
                    continue;
            }
            // NOLINTEND(bugprone-branch-clone)
        }
        if constexpr (Encode) {
            // Characters are encoded whole: one cut by the window waits.
            if (windowEnd - p >= kStretch) {
                windowEnd -= windowEnd < end ? cutTail(p, windowEnd) : 0;
                upTo(windowEnd);
                p = windowEnd;
            }
        } else if (p < windowEnd) {
            startLine();
            o = pass::copy(o, p, windowEnd, end);
            p = windowEnd;
        }
        scan = std::max(p, windowEnd);
    }
    return leave(end);
}

template <int Set, bool Links, bool Escape, bool Widen, bool Encode>
const Byte* Utf8Pass::run(const Byte* p, const Byte* end, bool final) {
    return loop<Set, Links, Escape, Widen, Encode>(p, end, final);
}

#if defined(KORIMBE_ISA_WIDE)
template <bool Links, bool Escape, bool Widen, bool Encode>
__attribute__((target("avx2"))) const Byte* Utf8Pass::runAvx2(const Byte* p, const Byte* end, bool final) {
    return loop<kAvx2, Links, Escape, Widen, Encode>(p, end, final);
}
// Named one by one: a template with its own target is not made where only
// its address is taken.
#define KORIMBE_RUN_AVX2(l, e, w, n)                                                                \
    template __attribute__((target("avx2"))) const Byte* Utf8Pass::runAvx2<l, e, w, n>(const Byte*, \
                                                                                       const Byte*, bool);
KORIMBE_RUN_AVX2(false, false, false, false)
KORIMBE_RUN_AVX2(false, false, false, true)
KORIMBE_RUN_AVX2(false, false, true, false)
KORIMBE_RUN_AVX2(false, false, true, true)
KORIMBE_RUN_AVX2(false, true, false, false)
KORIMBE_RUN_AVX2(false, true, false, true)
KORIMBE_RUN_AVX2(false, true, true, false)
KORIMBE_RUN_AVX2(false, true, true, true)
KORIMBE_RUN_AVX2(true, false, false, false)
KORIMBE_RUN_AVX2(true, false, false, true)
KORIMBE_RUN_AVX2(true, false, true, false)
KORIMBE_RUN_AVX2(true, false, true, true)
KORIMBE_RUN_AVX2(true, true, false, false)
KORIMBE_RUN_AVX2(true, true, false, true)
KORIMBE_RUN_AVX2(true, true, true, false)
KORIMBE_RUN_AVX2(true, true, true, true)
#undef KORIMBE_RUN_AVX2
#endif

template <int Set>
Utf8Pass::Run Utf8Pass::runFor(std::size_t options) {
#if defined(KORIMBE_ISA_WIDE)
    if constexpr (Set == kAvx2) {
        static constexpr Run kRuns[16] = {
            &Utf8Pass::runAvx2<false, false, false, false>, &Utf8Pass::runAvx2<false, false, false, true>,
            &Utf8Pass::runAvx2<false, false, true, false>,  &Utf8Pass::runAvx2<false, false, true, true>,
            &Utf8Pass::runAvx2<false, true, false, false>,  &Utf8Pass::runAvx2<false, true, false, true>,
            &Utf8Pass::runAvx2<false, true, true, false>,   &Utf8Pass::runAvx2<false, true, true, true>,
            &Utf8Pass::runAvx2<true, false, false, false>,  &Utf8Pass::runAvx2<true, false, false, true>,
            &Utf8Pass::runAvx2<true, false, true, false>,   &Utf8Pass::runAvx2<true, false, true, true>,
            &Utf8Pass::runAvx2<true, true, false, false>,   &Utf8Pass::runAvx2<true, true, false, true>,
            &Utf8Pass::runAvx2<true, true, true, false>,    &Utf8Pass::runAvx2<true, true, true, true>};
        return kRuns[options];
    }
#endif
    static constexpr Run kRuns[16] = {
        &Utf8Pass::run<Set, false, false, false, false>, &Utf8Pass::run<Set, false, false, false, true>,
        &Utf8Pass::run<Set, false, false, true, false>,  &Utf8Pass::run<Set, false, false, true, true>,
        &Utf8Pass::run<Set, false, true, false, false>,  &Utf8Pass::run<Set, false, true, false, true>,
        &Utf8Pass::run<Set, false, true, true, false>,   &Utf8Pass::run<Set, false, true, true, true>,
        &Utf8Pass::run<Set, true, false, false, false>,  &Utf8Pass::run<Set, true, false, false, true>,
        &Utf8Pass::run<Set, true, false, true, false>,   &Utf8Pass::run<Set, true, false, true, true>,
        &Utf8Pass::run<Set, true, true, false, false>,   &Utf8Pass::run<Set, true, true, false, true>,
        &Utf8Pass::run<Set, true, true, true, false>,    &Utf8Pass::run<Set, true, true, true, true>};
    return kRuns[options];
}

void Utf8Pass::configure(const PassOptions& options, bool shiftJisPage) {
    m_escapeOn = options.escape.any();
    m_amp = options.escape.amp;
    const bool links = options.links;
    m_https = links && options.https;
    m_widen = options.widen;
    m_encode = shiftJisPage;
    m_entities = {};
    m_entities['"'] = pass::padded(options.escape.quote ? "&quot;" : "\"");
    m_entities['&'] = pass::padded(options.escape.amp ? "&amp;" : "&");
    m_entities['<'] = pass::padded(options.escape.lt ? "&lt;" : "<");
    m_entities['>'] = pass::padded(options.escape.gt ? "&gt;" : ">");
    m_prefix = pass::padded(options.form.prefix);
    m_suffix = pass::padded(options.form.suffix);
    m_empty = pass::padded(options.form.empty);
    // One byte of a window writes at most an entity (or encoded, the
    // reference for a byte of no character), or a line's end and the next
    // one's start; a widened katakana is no longer than it was.
    const std::size_t perByte =
        std::max({std::size_t{m_encode ? 8u : 6u}, m_empty.size, m_prefix.size + m_suffix.size + 1});
    m_window = 64 * perByte + kSlack;

    const std::size_t index = (links ? 8 : 0) + (m_escapeOn ? 4 : 0) + (m_widen ? 2 : 0) + (m_encode ? 1 : 0);
    m_run = runFor<kPlain>(index);
#if defined(KORIMBE_ISA_SSE2)
    const isa::Level level = isa::current();
    if (level >= isa::Level::Sse2) m_run = runFor<kSse2>(index);
#endif
#if defined(KORIMBE_ISA_WIDE)
    if (level >= isa::Level::Avx2) m_run = runFor<kAvx2>(index);
#endif
    reset();
}

void Utf8Pass::reset() {
    m_o = m_output.begin();
    m_started = false;
    m_copy = 0;
    m_untestedNext = false;
    m_markable = false;
    m_inAddress = false;
    m_addressUntested = false;
    m_address.clear();
    m_tail.size = 0;
}

void Utf8Pass::flush(std::string& out, bool all) {
    // A katakana written last waits: a mark at the start of the next block
    // may join it.
    const std::size_t width = m_encode ? 2 : 3;
    m_o = m_output.flush(m_o, out, !all && m_widen && m_markable ? width : 0);
}

void Utf8Pass::feed(const char* begin, const char* end, std::string& out) {
    m_out = &out;
    if (!m_output.begin()) m_o = m_output.grow(m_o, m_window);
    m_tail.feed(reinterpret_cast<const Byte*>(begin), reinterpret_cast<const Byte*>(end),
                [this](const Byte* p, const Byte* e) { return (this->*m_run)(p, e, false); });
    flush(out, false);
}

void Utf8Pass::finish(std::string& out) {
    m_out = &out;
    if (!m_output.begin()) m_o = m_output.grow(m_o, m_window);
    (this->*m_run)(m_tail.bytes, m_tail.bytes + m_tail.size, true);
    char* o = reserve(m_o, m_window);
    if (m_started) o = pass::put(o, m_suffix);
    m_o = o;
    flush(out, true);
    reset();
}

void Utf8Pass::trim(std::size_t keep) {
    if (m_address.capacity() > keep) std::string().swap(m_address);
    if (m_scratch.capacity() > keep) std::string().swap(m_scratch);
    if (m_output.capacity > 4 * keep + m_window) {
        m_output.release();
        m_o = nullptr;
    }
}

}  // namespace korimbe
