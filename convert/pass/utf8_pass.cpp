#include "convert/pass/utf8_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "convert/pass/detail/char_loop.h"
#include "convert/pass/encoding.h"
#include "convert/pass/kana_tables.h"
#include "convert/pass/scan.h"
#include "cp932/cp932.h"

namespace korimbe {

namespace pass {

namespace {

// The first bytes of the two that a widening starts at, and their second bytes.
constexpr Byte kKanaFirst = 0xEF;
constexpr ByteSpan kKanaSecond = {0xBD, 0xBE};
constexpr Byte kMarkFirst = 0xE3;
constexpr Byte kMarkSecond = 0x82;
constexpr ByteSpan kMarkThird = {0x9B, 0x9C};  // voiced, semi-voiced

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
    // For U+FF61 + i, what it is written as before no mark [0], a voiced
    // [1] and a semi-voiced one [2], in UTF-8 ([0]) and code page 932 ([1]):
    // the bytes (the first low), joined with the mark where it takes it, and
    // then bit 24 set.
    std::array<std::array<std::array<std::uint32_t, 63>, 3>, 2> written{};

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
        for (std::size_t i = 0; i < wide.size(); ++i) {
            const auto lead = static_cast<Byte>(kana::kWide[i] >> 8);
            const auto trail = static_cast<Byte>(kana::kWide[i] & 0xFF);
            written[0][0][i] = wide[i][0] | wide[i][1] << 8 | static_cast<std::uint32_t>(wide[i][2]) << 16;
            written[1][0][i] = lead | static_cast<std::uint32_t>(trail) << 8;
            for (int mark = 1; mark <= 2; ++mark) {
                const Byte joins =
                    lead != 0x83 ? 0 : (mark == 1 ? kana::kMarks.voiced : kana::kMarks.semiVoiced)[trail];
                if (!joins) {
                    written[0][mark][i] = written[0][0][i];
                    written[1][mark][i] = written[1][0][i];
                    continue;
                }
                const std::string u = utf8Of(static_cast<std::uint16_t>(0x8300 | joins));
                written[0][mark][i] = static_cast<Byte>(u[0]) | static_cast<Byte>(u[1]) << 8 |
                                      static_cast<std::uint32_t>(static_cast<Byte>(u[2])) << 16 | 1U << 24;
                written[1][mark][i] = lead | static_cast<std::uint32_t>(joins) << 8 | 1U << 24;
            }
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

// A run of half-width katakana other than a mark from r, widened as
// widenRun does, but without a branch on what the characters are, as they
// come mixed: each is written with the mark after it joined, and a mark so
// joined is written over by what follows.
template <bool Encode>
inline const Byte* widenKana(char*& out, const Byte* r, const Byte* limit, const Byte* end, bool& markable) {
    constexpr std::ptrdiff_t kWidth = Encode ? 2 : 3;
    const auto& written = kKana.written[Encode ? 1 : 0];
    if (!(r < limit && end - r >= 3 && isKana(r))) return r;
    char* o = out;
    std::size_t last = 0;
    bool taken = false;  // this character is a mark the one before took
    for (; r < limit && end - r >= 3 && isKana(r); r += 3) {
        last = kanaIndex(r);
        const bool beforeMark = r + 3 < limit && end - r >= 6 && r[3] == kKanaFirst && r[4] == 0xBE;
        const unsigned mark = static_cast<unsigned>(r[5 & (0 - static_cast<unsigned>(beforeMark))] - 0x9E);
        // Indexed without a branch, as marks come at random.
        const unsigned index = (mark + 1) & (0 - static_cast<unsigned>(beforeMark && mark < 2));
        const std::uint32_t bytes = written[index][last];
        std::memcpy(o, &bytes, 4);
        o += taken ? 0 : kWidth;
        taken = (bytes >> 24) != 0;
    }
    // A mark is never markable, one taken or not.
    markable = kKana.takes[last];
    out = o;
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

// Bytes that end an address: the line feed and the ASCII characters that
// cannot stand in one (1), and the bytes that may begin a character of more
// than one byte (2), which end it when they do, unless it is a half-width
// katakana.
struct StopTable {
    std::array<Byte, 256> of{};
    constexpr StopTable() {
        of['\n'] = 1;
        for (const Byte c : scan::kAddressStops) of[c] = 1;
        for (int c = 0; c < 256; ++c)
            if (utf8::mayBeginLong(static_cast<Byte>(c))) of[c] = 2;
    }
};
struct AddressStops {
    static constexpr StopTable kStop{};
    template <class S>
    static KORIMBE_PASS_INLINE auto mark(const typename S::X& x) {
        auto m = S::either(S::eq(x, '\n'), S::within(x, ByteSpan{0xC2, 0xF4}));
        for (const Byte c : scan::kAddressStops) m = S::either(m, S::eq(x, static_cast<char>(c)));
        return m;
    }
};

// Past the bytes an 'h' at q reads: four units of code page 932 text. At a
// line feed among them, the line feed; nullptr when the bytes end first and
// more may come.
inline const Byte* readFour(const Byte* q, const Byte* end, bool final) {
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

// UTF-8 text, on a UTF-8 page or (Encode) a Shift_JIS one. No byte that
// matters here (a line feed, " & < >, an 'h', the first byte of a half-width
// katakana or of a sound mark) can be inside a character of more than one
// byte, so no pairing is needed.
template <bool Encode>
struct Utf8Text {
    static constexpr bool kPairs = false;
    static constexpr bool kEncodes = Encode;
    static constexpr Byte kMarkFirst = pass::kMarkFirst;  // E3 82 9B, E3 82 9C
    static constexpr std::ptrdiff_t kMarkSize = 3;
    static constexpr std::ptrdiff_t kAhead = 16;
    // A byte of no character is written as its reference on a Shift_JIS page.
    static constexpr std::size_t kWidestByte = Encode ? 8 : 6;
    static constexpr std::size_t kKanaWidth = Encode ? 2 : 3;
    static constexpr std::size_t kAddressKanaWidth = 3;  // made in UTF-8 first
    static constexpr std::ptrdiff_t kStretch = pass::kStretch;

    // EF BD or EF BE: a half-width katakana if the third byte says so;
    // E3 82 9B or E3 82 9C: a full-width sound mark.
    template <class S>
    static KORIMBE_PASS_INLINE std::uint64_t widenFirsts(const typename S::X& x, const typename S::X& next,
                                                         const Byte* w) {
        const auto kanaStart = S::both(S::eq(x, static_cast<char>(kKanaFirst)), S::within(next, kKanaSecond));
        const auto mark = S::both(
            S::both(S::eq(x, static_cast<char>(kMarkFirst)), S::eq(next, static_cast<char>(kMarkSecond))),
            S::within(S::load(w + 2), kMarkThird));
        return S::bits(S::either(kanaStart, mark));
    }
    template <class S>
    static KORIMBE_PASS_INLINE std::uint64_t leads(const typename S::X&) {
        return 0;
    }
    static std::uint64_t secondBytes(std::uint64_t, std::uint64_t&) { return 0; }

    // A character cut by the end of the block waits, whole, for the next
    // one when it may be or precede a kana or a mark, or is to be encoded.
    template <bool Widen>
    static const Byte* usableEnd(const Byte* p, const Byte* end, bool final) {
        return (Widen || Encode) && !final ? end - cutTail(p, end) : end;
    }
    static std::size_t cutTail(const Byte* begin, const Byte* end) { return pass::cutTail(begin, end); }

    // The source bytes [p, q) as they go to the page: as they are, or encoded.
    static KORIMBE_PASS_INLINE char* passOn(char* o, const Byte* p, const Byte* q, const Byte* end) {
        if constexpr (Encode) {
            if (p == q) return o;
            return cp932::encodeWithReferencesAt(o, reinterpret_cast<const char*>(p),
                                                 reinterpret_cast<const char*>(q));
        } else {
            return copy(o, p, q, end);
        }
    }

    // Whether the character before q, copied as it stands (three bytes
    // since the last change), is a katakana taking a mark.
    template <class L>
    static KORIMBE_PASS_INLINE bool markableBefore(const L& loop, const Byte* q) {
        return q - 3 >= loop.lastEnd && takesMarkAt(q - 3);
    }
    // Whether an 'h' before pos reads it. Each 'h' that is not read itself
    // reads the bytes after it, so the 'h's before pos are followed from
    // one that nothing reaches: none stands in the kReach bytes before it.
    // Nothing reaches across a wait for the next block, nor an address.
    template <class L>
    static bool isRead(const L& loop, const Byte* pos) {
        const Byte* const floor = std::max(loop.linked, loop.begin);
        // Mostly no 'h' comes in the bytes before that could reach.
        static_assert(kReach <= 16);
        if (pos - floor >= 16 && !hasByte(load64(pos - 16), 'h') && !hasByte(load64(pos - 8), 'h'))
            return false;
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
            const Byte* const read = readFour(static_cast<const Byte*>(h), loop.end, loop.final);
            cursor = read ? read : loop.end;
        }
        return cursor > pos;
    }
    static const Byte* readAfter(const Byte* q, const Byte* end, bool final) {
        return readFour(q, end, final);
    }

    // The end of the address going on at p. cut: the bytes end inside a
    // character that may end it (never when final: those bytes are data then).
    template <int Set>
    static KORIMBE_PASS_INLINE const Byte* findStop(const Byte* p, const Byte* end, bool final, bool& cut) {
        for (;;) {
            p = findMarked<AddressStops, Set>(p, end);
            if (p == end || AddressStops::kStop.of[*p] == 1) return p;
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
    }

    static char* putMark(char* o, const Byte* q, bool joins) {
        return pass::putMark<Encode>(o, q[2] == kMarkThird.first ? 0 : 1, joins);
    }
    static bool startsRun(const Byte* q, const Byte* end) { return end - q >= 3 && isKana(q); }
    static bool startsWithMark(const Byte* q) { return kanaIndex(q) >= kFirstMarkIndex; }
    // A run of half-width katakana at r, a mark first joined with the
    // character before (markable).
    static KORIMBE_PASS_INLINE const Byte* widenRun(char*& o, const Byte* r, const Byte* limit,
                                                    const Byte* end, bool& markable) {
        if (startsWithMark(r)) {
            o = pass::putMark<Encode>(o, kanaIndex(r) - kFirstMarkIndex, markable);
            markable = false;
            r += 3;
        }
        return widenKana<Encode>(o, r, limit, end, markable);
    }

    // The address with each & as &amp; (with its flag) and its half-width
    // katakana widened, in UTF-8: it holds no other character of more than
    // one byte, as their first bytes end it.
    static char* widenAddress(const Core& core, char* o, const Byte* a, std::size_t size, bool& markable) {
        const Byte* const end = a + size;
        const bool amp = core.escape.amp;
        if (!core.widen || !std::memchr(a, kKanaFirst, size)) {
            // Nothing to widen, as in most: copied between its &s.
            markable = false;
            return copyAmps(o, a, end, amp);
        }
        while (a < end) {
            if (end - a >= 3 && isKana(a)) {
                a = pass::widenRun<false>(o, a, end, end, markable);
                continue;
            }
            if (*a == '&' && amp) {
                o = putText(o, "&amp;");
            } else {
                *o++ = static_cast<char>(*a);
            }
            markable = false;
            ++a;
        }
        return o;
    }
    static char* shortLink(Core& core, char* o, const Byte* address, std::size_t size) {
        constexpr std::size_t kFixed = kLinkOpen.size() + kLinkMiddle.size() + kLinkClose.size();
        bool markable = false;
        char* target = nullptr;
        if constexpr (Encode) {
            // Made in UTF-8 first: an & grows by four bytes, and then a byte
            // of no character by seven.
            core.scratch.resize(5 * size);
            const char* const utf8 = core.scratch.data();
            const char* const utf8End = widenAddress(core, core.scratch.data(), address, size, markable);
            o = core.reserve(o, kFixed + 16 * static_cast<std::size_t>(utf8End - utf8) + core.window);
            o = putText(core.startLine(o), kLinkOpen);
            target = o;
            o = cp932::encodeWithReferencesAt(o, utf8, utf8End);
        } else {
            // Room for the address twice: an & grows by four bytes.
            o = core.reserve(o, kFixed + 10 * size + core.window);
            o = putText(core.startLine(o), kLinkOpen);
            target = o;
            o = widenAddress(core, o, address, size, markable);
        }
        const auto length = static_cast<std::size_t>(o - target);
        o = putText(o, kLinkMiddle);
        std::memcpy(o, target, length);
        return putText(o + length, kLinkClose);
    }
    // A slice of a long address never ends inside a character.
    static std::size_t slice(const Byte* address, std::size_t at, std::size_t size) {
        std::size_t n = std::min(kSlice, size - at);
        for (int back = 0; back < 3 && at + n < size && (address[at + n] & 0xC0) == 0x80; ++back) --n;
        return n;
    }
    // Whole characters of the page's text in UTF-8, as the page has them.
    static void appendPage(std::string& out, const char* p, std::size_t size) {
        if constexpr (!Encode) {
            out.append(p, size);
        } else {
            const std::size_t old = out.size();
            out.resize(old + 8 * size);
            out.resize(static_cast<std::size_t>(cp932::encodeWithReferencesAt(out.data() + old, p, p + size) -
                                                out.data()));
        }
    }
};

}  // namespace

KORIMBE_PASS_WIDE_RUNS(Utf8Text<false>)
KORIMBE_PASS_WIDE_RUNS(Utf8Text<true>)

}  // namespace pass

Utf8Pass::Utf8Pass() { configure({}); }

void Utf8Pass::configure(const PassOptions& options, bool shiftJisPage) {
    using Page = pass::Utf8Text<false>;
    using ShiftJisPage = pass::Utf8Text<true>;
    if (shiftJisPage) {
        m_core.configure(options, ShiftJisPage::kWidestByte, ShiftJisPage::kKanaWidth,
                         pass::runFor<ShiftJisPage>(options));
    } else {
        m_core.configure(options, Page::kWidestByte, Page::kKanaWidth, pass::runFor<Page>(options));
    }
}

}  // namespace korimbe
