#include "convert/pass/cp932_pass.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/pass/detail/char_loop.h"
#include "convert/pass/kana_tables.h"
#include "convert/pass/scan.h"
#include "cp932/byte_class.h"

namespace korimbe {

namespace pass {

namespace {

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

// A run of half-width katakana other than a mark from r, widened, each
// joined with a mark that follows it. Without a branch on what the bytes
// are, as they come mixed, and with no chain from one byte to the next but
// the output's end: a mark that joins the kana before it is written over.
// Returns the end of the run taken (at most limit); markable tells of the
// character written last.
inline const Byte* widenKana(char*& out, const Byte* r, const Byte* limit, bool& markable) {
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

// Bytes that end an address: the line feed, the ASCII characters that cannot
// stand in one, and the first bytes of double-byte characters.
struct StopTable {
    std::array<bool, 256> of{};
    constexpr StopTable() {
        of['\n'] = true;
        for (const Byte c : scan::kAddressStops) of[c] = true;
        for (int c = 0; c < 256; ++c) of[c] = of[c] || cp932::isLeadByte(static_cast<Byte>(c));
    }
};
struct AddressStops {
    static constexpr StopTable kStop{};
    template <class S>
    static KORIMBE_PASS_INLINE auto mark(const typename S::X& x) {
        auto m = S::either(S::eq(x, '\n'), S::either(S::within(x, cp932::kLeadRanges[0]),
                                                     S::within(x, cp932::kLeadRanges[1])));
        for (const Byte c : scan::kAddressStops) m = S::either(m, S::eq(x, static_cast<char>(c)));
        return m;
    }
};

// Code page 932 text: a lead byte and the byte after it are one character,
// so the events count only on a character's first byte.
struct Cp932Text {
    static constexpr bool kPairs = true;
    static constexpr bool kEncodes = false;
    static constexpr Byte kMarkFirst = 0x81;  // 81 4A, 81 4B: the full-width marks
    static constexpr std::ptrdiff_t kMarkSize = 2;
    static constexpr std::ptrdiff_t kAhead = 6;  // an 'h' reads four bytes, "ttps:" five
    static constexpr std::size_t kWidestByte = 6;
    static constexpr std::size_t kKanaWidth = 2;
    static constexpr std::size_t kAddressKanaWidth = 2;

    // Half-width katakana, and 0x81 before 0x4A or 0x4B.
    template <class S>
    static KORIMBE_PASS_INLINE std::uint64_t widenFirsts(const typename S::X& x, const typename S::X& next,
                                                         const Byte*) {
        return S::bits(S::either(S::within(x, cp932::kHalfWidthKana),
                                 S::both(S::eq(x, '\x81'), S::within(next, ByteSpan{0x4A, 0x4B}))));
    }
    template <class S>
    static KORIMBE_PASS_INLINE std::uint64_t leads(const typename S::X& x) {
        return S::bits(S::either(S::within(x, cp932::kLeadRanges[0]), S::within(x, cp932::kLeadRanges[1])));
    }

    // Which bytes of the window are second bytes of double-byte characters:
    // in a run of lead-capable bytes the characters pair up from the run's
    // start, which is found for 64 bytes at once like backslashes escaping
    // the next character. carry: on entry, whether the first byte is a
    // second byte; on return, the same for the byte after the window.
    static std::uint64_t secondBytes(std::uint64_t lead, std::uint64_t& carry) {
        constexpr std::uint64_t kEven = 0x5555555555555555ULL;
        const std::uint64_t leads = lead & ~carry;
        const std::uint64_t followsLead = leads << 1 | carry;
        const std::uint64_t oddStarts = leads & ~kEven & ~followsLead;
        std::uint64_t evenRuns;
        carry = __builtin_add_overflow(oddStarts, leads, &evenRuns) ? 1 : 0;
        return (kEven ^ (evenRuns << 1)) & followsLead;
    }

    template <bool Widen>
    static const Byte* usableEnd(const Byte*, const Byte* end, bool) {
        return end;
    }

    static KORIMBE_PASS_INLINE char* passOn(char* o, const Byte* p, const Byte* q, const Byte* end) {
        return copy(o, p, q, end);
    }

    // Whether the byte at k is the second byte of a double-byte character.
    template <class L>
    static bool secondAt(const L& loop, const Byte* k) {
        if (k >= loop.base && k - loop.base < 64) return ((loop.second >> (k - loop.base)) & 1) != 0;
        return cp932::isTrailByte(*k) && scan::firstByteBefore(reinterpret_cast<const char*>(loop.begin),
                                                               reinterpret_cast<const char*>(k), false);
    }
    // Whether the character before q, written as it stands, is a katakana
    // taking a mark.
    template <class L>
    static KORIMBE_PASS_INLINE bool markableBefore(const L& loop, const Byte* q) {
        const bool pair =
            q - 1 >= loop.base ? (loop.second >> (q - 1 - loop.base)) & 1 : loop.secondBefore != 0;
        return pair && kana::takesMark(q[-2], q[-1]);
    }

    // An 'h' that is read makes the four bytes after it text, up to a line
    // feed among them; an 'h' among those is not read. Whether the bytes an
    // earlier 'h' reads reach pos: only 'h's less than five bytes apart
    // reach. Nothing reaches across a wait for the next block: an 'h' read
    // with fewer than four bytes after it waits itself, and nothing else that
    // waits (a link text start, a first byte) holds an 'h'.
    template <class L>
    static bool isRead(const L& loop, const Byte* pos) {
        const Byte* const floor = std::max(loop.linked, loop.begin);
        // Mostly no 'h' comes in the four bytes before.
        if (pos - floor >= 4 && !hasByte(load32(pos - 4), 'h')) return false;
        const Byte* start = pos;
        for (bool more = true; more;) {
            more = false;
            const Byte* const lowest = start - std::min<std::ptrdiff_t>(4, start - floor);
            for (const Byte* k = start; k > lowest && k[-1] != '\n';) {
                if (*--k == 'h' && !secondAt(loop, k)) {
                    start = k;
                    more = true;
                }
            }
        }
        const Byte* until = floor;
        for (const Byte* k = start; k < pos; ++k) {
            if (*k == '\n' && until > k) until = k + 1;
            if (*k == 'h' && k >= until && !secondAt(loop, k)) until = k + 5;
        }
        return until > pos;
    }
    // Past the four bytes an 'h' at q reads; at a line feed among them, the
    // line feed; nullptr when the bytes end first and more may come.
    static const Byte* readAfter(const Byte* q, const Byte* end, bool final) {
        const Byte* r = q + 1;
        for (int read = 0; read < 4; ++read, ++r) {
            if (r == end) return final ? end : nullptr;
            if (*r == '\n') return r;
        }
        return r;
    }
    // The end of an address that goes on from p: the first byte that stops it.
    template <int Set>
    static KORIMBE_PASS_INLINE const Byte* findStop(const Byte* p, const Byte* end, bool, bool&) {
        return findMarked<AddressStops, Set>(p, end);
    }

    static char* putMark(char* o, const Byte* q, bool joins) {
        return pass::putMark(o, q[1] == 0x4A ? 1 : 2, joins);
    }
    static bool startsRun(const Byte*, const Byte*) { return true; }
    static bool startsWithMark(const Byte* q) { return *q >= 0xDE; }
    // A run of half-width katakana at r, a mark first joined with the
    // character before (markable).
    static KORIMBE_PASS_INLINE const Byte* widenRun(char*& o, const Byte* r, const Byte* limit, const Byte*,
                                                    bool& markable) {
        if (*r >= 0xDE) {
            o = pass::putMark(o, *r == 0xDE ? 1 : 2, markable);
            markable = false;
            ++r;
        }
        return widenKana(o, r, limit, markable);
    }

    // The address with each & as &amp; (with its flag) and its half-width
    // katakana widened: it holds no double-byte character, as a first byte
    // ends it.
    static char* widenAddress(const Core& core, char* o, const Byte* a, std::size_t size, bool& markable) {
        const bool amp = core.escape.amp;
        const Byte* const end = a + size;
        if (size && (!core.widen || cp932::findHigh(a, end) == end)) {
            // Nothing to widen, as in most: copied between its &s.
            markable = false;
            return copyAmps(o, a, end, amp);
        }
        for (; a < end; ++a) {
            const Byte c = *a;
            if (c == '&' && amp) {
                o = putText(o, "&amp;");
                markable = false;
            } else if (core.widen && cp932::isHalfWidthKana(c)) {
                if (c >= 0xDE) {
                    o = pass::putMark(o, c == 0xDE ? 1 : 2, markable);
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
    static char* shortLink(Core& core, char* o, const Byte* address, std::size_t size) {
        // Room for the address twice: an & grows by four bytes, a widened
        // katakana by one.
        o = core.reserve(o,
                         kLinkOpen.size() + kLinkMiddle.size() + kLinkClose.size() + 10 * size + core.window);
        o = putText(core.startLine(o), kLinkOpen);
        char* const target = o;
        bool markable = false;
        o = widenAddress(core, o, address, size, markable);
        const auto length = static_cast<std::size_t>(o - target);
        o = putText(o, kLinkMiddle);
        std::memcpy(o, target, length);
        return putText(o + length, kLinkClose);
    }
    static std::size_t slice(const Byte*, std::size_t at, std::size_t size) {
        return std::min(kSlice, size - at);
    }
    static void appendPage(std::string& out, const char* p, std::size_t size) { out.append(p, size); }
};

}  // namespace

KORIMBE_PASS_WIDE_RUNS(Cp932Text)

}  // namespace pass

Cp932Pass::Cp932Pass() { configure({}); }

void Cp932Pass::configure(const PassOptions& options) {
    using Text = pass::Cp932Text;
    m_core.configure(options, Text::kWidestByte, Text::kKanaWidth, pass::runFor<Text>(options));
}

}  // namespace korimbe
