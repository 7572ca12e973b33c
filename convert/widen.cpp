#include "convert/widen.h"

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

using kana::kMarks;
using kana::kWide;
using kana::takesMark;

// Widening only changes a line at a half-width byte 0xA1..0xDF standing as a
// character of its own, or at a full-width sound mark (0x81 0x4A or 0x4B)
// that may join the kana before it. Everything between such places is copied
// unchanged, so the search for them is what has to be fast.
//
// Which bytes are second bytes depends on every lead byte before them: in a
// run of lead-capable bytes the characters pair up from the run's start.
// This is the same pairing as backslashes escaping the next character, and
// is found for 64 bytes at once the same way: add the odd-starting runs to
// the lead mask and let the carries flip the pairing.
class WorkFinder {
public:
    // begin must be the first byte of a character.
    WorkFinder(const unsigned char* begin, const unsigned char* end) : m_next(begin), m_end(end) {}

    // The next place, in line order, where widening may change something, or
    // end. pairBefore tells whether the character just before it is two
    // bytes long.
    const unsigned char* next(bool& pairBefore);

private:
    bool loadWindow();

    const unsigned char* m_next;  // where the next window starts
    const unsigned char* m_end;
    const unsigned char* m_base = nullptr;  // the current window
    std::uint64_t m_work = 0;               // its places not yet handed out
    std::uint64_t m_second = 0;             // its second bytes
    std::uint64_t m_lastSecond = 0;         // the byte before it is a second byte
    std::uint64_t m_carry = 0;              // the next window's first byte is a second byte
};

#if defined(__SSE2__)
template <class Test>
inline std::uint64_t mask64(const unsigned char* p, Test test) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test(x)))) << (16 * k);
    }
    return bits;
}

// Unsigned lo <= x <= hi, bytewise.
inline __m128i inRange(__m128i x, unsigned char lo, unsigned char hi) {
    const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo)));
    const __m128i width = _mm_set1_epi8(static_cast<char>(hi - lo));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, width), shifted);
}

bool WorkFinder::loadWindow() {
    if (m_next >= m_end) return false;
    if (m_base) m_lastSecond = m_second >> 63;
    m_base = m_next;
    // A window needs its 64 bytes and the byte after them (which decides a
    // 0x81 mark); the last window of a line is copied into zeros, which are
    // plain ASCII and change nothing.
    const std::size_t left = static_cast<std::size_t>(m_end - m_base);
    alignas(16) unsigned char padded[80];
    const unsigned char* window = m_base;
    std::uint64_t valid = ~0ULL;
    if (left < 65) {
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, m_base, left);
        window = padded;
        if (left < 64) valid = (1ULL << left) - 1;
    }
    const std::uint64_t lead = mask64(window, [](__m128i x) {
        return _mm_or_si128(inRange(x, scan::kLeadRanges[0].first, scan::kLeadRanges[0].last),
                            inRange(x, scan::kLeadRanges[1].first, scan::kLeadRanges[1].last));
    });
    const std::uint64_t half = mask64(window, [](__m128i x) {
        return inRange(x, cp932::kHalfWidthKana.first, cp932::kHalfWidthKana.last);
    });
    const std::uint64_t mark81 =
        mask64(window, [](__m128i x) { return _mm_cmpeq_epi8(x, _mm_set1_epi8('\x81')); });
    const std::uint64_t markTrail = mask64(window + 1, [](__m128i x) {
        return _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8('\xFE')), _mm_set1_epi8(0x4A));
    });

    constexpr std::uint64_t kEven = 0x5555555555555555ULL;
    const std::uint64_t leads = lead & ~m_carry;
    const std::uint64_t followsLead = leads << 1 | m_carry;
    const std::uint64_t oddStarts = leads & ~kEven & ~followsLead;
    std::uint64_t evenRuns;
    m_carry = __builtin_add_overflow(oddStarts, leads, &evenRuns) ? 1 : 0;
    m_second = (kEven ^ (evenRuns << 1)) & followsLead;
    m_work = ~m_second & (half | (mark81 & markTrail)) & valid;
    // Never past the end: a pointer beyond one past the end is not valid C++.
    m_next = left > 64 ? m_base + 64 : m_end;
    return true;
}

const unsigned char* WorkFinder::next(bool& pairBefore) {
    while (!m_work) {
        if (!loadWindow()) {
            // The end: tell whether the last character is two bytes long.
            pairBefore = m_base && (m_second >> (m_end - 1 - m_base)) & 1;
            return m_end;
        }
    }
    const int i = __builtin_ctzll(m_work);
    m_work &= m_work - 1;
    pairBefore = i > 0 ? (m_second >> (i - 1)) & 1 : m_lastSecond;
    return m_base + i;
}
#else
// One character at a time; m_next is the next character.
bool WorkFinder::loadWindow() { return false; }

const unsigned char* WorkFinder::next(bool& pairBefore) {
    bool pair = m_lastSecond != 0;
    const unsigned char* p = m_next;
    while (p < m_end) {
        const unsigned char c = *p;
        const std::size_t length = scan::isLeadByte(c) && m_end - p >= 2 ? 2 : 1;
        if (cp932::isHalfWidthKana(c) || (c == 0x81 && length == 2 && (p[1] & 0xFE) == 0x4A)) {
            pairBefore = pair;
            m_next = p + length;
            m_lastSecond = length == 2;
            return p;
        }
        p += length;
        pair = length == 2;
    }
    m_next = m_end;
    pairBefore = pair;
    return m_end;
}
#endif

// Widening and joining in one pass: each character is widened, and a
// full-width kana is joined with the (widened) mark that follows it. This is
// the same as widening the whole line and then joining, since a widened
// character is always two bytes starting with a lead byte, so the
// character boundaries of both passes agree.
//
// p is where copying resumes and q the first place the finder gave (with
// pairBefore); o must have room for twice the input. Returns the end of the
// output.
// markable tells, on entry and on return, whether the character written
// last (just before o) can take a sound mark.
char* widenFrom(char* o, WorkFinder& finder, const unsigned char* p, const unsigned char* q, bool pairBefore,
                const unsigned char* end, bool& markable) {
    for (;;) {
        if (q > p) {
            std::memcpy(o, p, static_cast<std::size_t>(q - p));
            o += q - p;
            markable = pairBefore && takesMark(q[-2], q[-1]);
        }
        if (q == end) return o;
        const unsigned char c = *q;
        int mark = 0;  // 1 voiced, 2 semi-voiced
        p = q + 1;
        if (c == 0x81) {
            mark = q[1] == 0x4A ? 1 : 2;
            p = q + 2;
        } else if (c == 0xDE || c == 0xDF) {
            mark = c == 0xDE ? 1 : 2;
        }
        if (mark) {
            const unsigned char joined =
                markable ? (mark == 1 ? kMarks.voiced : kMarks.semiVoiced)[static_cast<unsigned char>(o[-1])]
                         : 0;
            if (joined) {
                o[-1] = static_cast<char>(joined);
            } else {
                o[0] = '\x81';
                o[1] = mark == 1 ? '\x4A' : '\x4B';
                o += 2;
            }
            markable = false;
        } else {
            const std::uint16_t wide = kWide[c - 0xA1];
            o[0] = static_cast<char>(wide >> 8);
            o[1] = static_cast<char>(wide & 0xFF);
            o += 2;
            markable = takesMark(static_cast<unsigned char>(o[-2]), static_cast<unsigned char>(o[-1]));
        }
        q = finder.next(pairBefore);
    }
}

void widenOnto(std::string& out, WorkFinder& finder, const unsigned char* begin, const unsigned char* first,
               bool pairBefore, const unsigned char* end, bool& markable) {
    const std::size_t old = out.size();
    out.resize(old + 2 * static_cast<std::size_t>(end - begin));
    char* const last = widenFrom(out.data() + old, finder, begin, first, pairBefore, end, markable);
    out.resize(static_cast<std::size_t>(last - out.data()));
}

}  // namespace

void WidenStream::releaseHeld(std::string& out) {
    if (!m_hasHeld) return;
    out.append(m_held, 2);
    m_hasHeld = false;
}

void WidenStream::append(const char* p, const char* end, std::string& out) {
    if (p == end) return;
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    bool markable = false;
    if (m_hasLead) {
        // The first byte waiting and this piece's first byte are one character.
        m_hasLead = false;
        const auto lead = static_cast<unsigned char>(m_lead);
        const unsigned char trail = *b++;
        const unsigned char joined =
            lead == 0x81 && (trail == 0x4A || trail == 0x4B) && m_hasHeld
                ? (trail == 0x4A ? kMarks.voiced : kMarks.semiVoiced)[static_cast<unsigned char>(m_held[1])]
                : 0;
        if (joined) {
            m_hasHeld = false;
            out.push_back(m_held[0]);
            out.push_back(static_cast<char>(joined));
        } else {
            releaseHeld(out);
            out.push_back(static_cast<char>(lead));
            out.push_back(static_cast<char>(trail));
            markable = takesMark(lead, trail);
        }
    } else if (m_hasHeld) {
        releaseHeld(out);
        markable = true;
    }
    // A run of lead bytes at the end pairs up from its start (b starts a
    // character): an odd run leaves a first byte without its second.
    const unsigned char* run = e;
    while (run > b && scan::isLeadByte(run[-1])) --run;
    if ((e - run) % 2 != 0) {
        m_lead = static_cast<char>(*--e);
        m_hasLead = true;
    }
    if (b < e) {
        if (scan::findHigh(reinterpret_cast<const char*>(b), reinterpret_cast<const char*>(e)) ==
            reinterpret_cast<const char*>(e)) {
            out.append(reinterpret_cast<const char*>(b), reinterpret_cast<const char*>(e));
            markable = false;
        } else {
            WorkFinder finder(b, e);
            bool pairBefore = false;
            const unsigned char* first = finder.next(pairBefore);
            if (first == e) {
                // Nothing to widen: no room made for it.
                out.append(reinterpret_cast<const char*>(b), reinterpret_cast<const char*>(e));
                markable = pairBefore && takesMark(e[-2], e[-1]);
            } else {
                widenOnto(out, finder, b, first, pairBefore, e, markable);
            }
        }
    }
    // A mark at the start of the next piece may still join the last kana.
    if (markable) {
        m_held[0] = out[out.size() - 2];
        m_held[1] = out[out.size() - 1];
        m_hasHeld = true;
        out.resize(out.size() - 2);
    }
}

void WidenStream::endLine(std::string& out) {
    releaseHeld(out);
    if (m_hasLead) out.push_back(m_lead);
    m_hasLead = false;
}

void WidenKanaInto(std::string& out, std::string_view line) {
    WidenStream stream;
    stream.append(line.data(), line.data() + line.size(), out);
    stream.endLine(out);
}

std::string WidenKana(std::string_view line) {
    std::string out;
    WidenKanaInto(out, line);
    return out;
}

std::string_view widenLine(std::string_view line, std::string& buffer) {
    const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = begin + line.size();
    if (scan::findHigh(line.data(), line.data() + line.size()) == line.data() + line.size()) return line;
    WorkFinder finder(begin, end);
    bool pairBefore = false;
    const unsigned char* first = finder.next(pairBefore);
    if (first == end) return line;
    buffer.clear();
    bool markable = false;
    widenOnto(buffer, finder, begin, first, pairBefore, end, markable);
    return buffer;
}

namespace {

constexpr char32_t kFirstHalfWidth = 0xFF61;
constexpr char32_t kFirstKatakana = 0x30A0;  // the block of full-width katakana
constexpr char32_t kVoicedMark = 0x309B;
constexpr char32_t kSemiVoicedMark = 0x309C;

char32_t codePoint(const unsigned char* c, int length) {
    if (length == 2) return (c[0] & 0x1Fu) << 6 | (c[1] & 0x3Fu);
    if (length == 3) return (c[0] & 0x0Fu) << 12 | (c[1] & 0x3Fu) << 6 | (c[2] & 0x3Fu);
    return (c[0] & 0x07u) << 18 | (c[1] & 0x3Fu) << 12 | (c[2] & 0x3Fu) << 6 | (c[3] & 0x3Fu);
}

void putCodePoint(std::string& out, char32_t c) {
    // Only the full-width characters of the tables: three bytes each.
    const char bytes[3] = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                           static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 3);
}

char32_t decodeCode(std::uint16_t code) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const std::string utf8 = cp932::decode(std::string_view(bytes, 2)).utf8;
    return codePoint(reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// The code page 932 tables above, as code points.
struct Utf8Tables {
    std::array<char32_t, 63> wide{};
    std::array<char32_t, 96> voiced{};  // by code point - kFirstKatakana
    std::array<char32_t, 96> semiVoiced{};
    Utf8Tables() {
        for (std::size_t i = 0; i < kWide.size(); ++i) wide[i] = decodeCode(kWide[i]);
        for (int t = 0x40; t <= 0x96; ++t) {
            const auto trail = static_cast<unsigned char>(t);
            if (!kMarks.voiced[trail] && !kMarks.semiVoiced[trail]) continue;
            const char32_t kana = decodeCode(static_cast<std::uint16_t>(0x8300 | trail)) - kFirstKatakana;
            if (kMarks.voiced[trail])
                voiced[kana] = decodeCode(static_cast<std::uint16_t>(0x8300 | kMarks.voiced[trail]));
            if (kMarks.semiVoiced[trail])
                semiVoiced[kana] = decodeCode(static_cast<std::uint16_t>(0x8300 | kMarks.semiVoiced[trail]));
        }
    }
};

const Utf8Tables kUtf8Tables;

const Utf8Tables& utf8Tables() { return kUtf8Tables; }

bool takesMarkUtf8(char32_t c) {
    if (c < kFirstKatakana || c >= kFirstKatakana + 96) return false;
    const Utf8Tables& t = utf8Tables();
    return t.voiced[c - kFirstKatakana] || t.semiVoiced[c - kFirstKatakana];
}

}  // namespace

void Utf8WidenStream::releaseHeld(std::string& out) {
    if (!m_held) return;
    putCodePoint(out, m_held);
    m_held = 0;
}

// kind 1 voiced, 2 semi-voiced.
void Utf8WidenStream::mark(int kind, std::string& out) {
    if (m_held) {
        const Utf8Tables& t = utf8Tables();
        const char32_t joined = (kind == 1 ? t.voiced : t.semiVoiced)[m_held - kFirstKatakana];
        if (joined) {
            putCodePoint(out, joined);
            m_held = 0;
            return;
        }
        releaseHeld(out);
    }
    putCodePoint(out, kind == 1 ? kVoicedMark : kSemiVoicedMark);
}

// One character of length bytes at c, or one byte of data for length 0.
void Utf8WidenStream::character(const unsigned char* c, int length, std::string& out) {
    if (length == 3) {
        char32_t cp = codePoint(c, 3);
        if (utf8::isHalfWidthKana(c)) cp = utf8Tables().wide[cp - kFirstHalfWidth];
        if (cp == kVoicedMark || cp == kSemiVoicedMark) return mark(cp == kVoicedMark ? 1 : 2, out);
        releaseHeld(out);
        if (takesMarkUtf8(cp)) {
            m_held = cp;
        } else {
            putCodePoint(out, cp);
        }
        return;
    }
    releaseHeld(out);
    out.append(reinterpret_cast<const char*>(c), length > 0 ? static_cast<std::size_t>(length) : 1);
}

namespace {

char* putCodePoint(char* o, char32_t c) {
    o[0] = static_cast<char>(0xE0 | c >> 12);
    o[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    o[2] = static_cast<char>(0x80 | (c & 0x3F));
    return o + 3;
}

}  // namespace

// A run of half-width katakana from q, written in one go: as character()
// for each, without a call and an append per character. Past the run.
const unsigned char* Utf8WidenStream::kanaRun(const unsigned char* q, const unsigned char* end,
                                              std::string& out) {
    const unsigned char* run = q;
    // (isHalfWidthKana takes a valid character: the last byte is checked.)
    while (end - run >= 3 && utf8::isHalfWidthKana(run) && (run[2] & 0xC0) == 0x80) run += 3;
    // Three bytes a character at most, and the one held before.
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(run - q) + 3);
    char* o = out.data() + old;
    const Utf8Tables& t = utf8Tables();
    // Kept in a local: the stores through o could be to the member.
    char32_t held = m_held;
    for (; q < run; q += 3) {
        const char32_t cp = t.wide[codePoint(q, 3) - kFirstHalfWidth];
        const bool mark = cp == kVoicedMark || cp == kSemiVoicedMark;
        if (held) {
            const char32_t joined =
                mark ? (cp == kVoicedMark ? t.voiced : t.semiVoiced)[held - kFirstKatakana] : 0;
            o = putCodePoint(o, joined ? joined : held);
            held = 0;
            if (joined) continue;
        }
        if (!mark && takesMarkUtf8(cp))
            held = cp;
        else
            o = putCodePoint(o, cp);
    }
    m_held = held;
    out.resize(static_cast<std::size_t>(o - out.data()));
    return run;
}

// Bytes that change nothing by themselves; the last character of the run
// may still take a mark that follows.
void Utf8WidenStream::copyRun(const unsigned char* p, const unsigned char* end, std::string& out) {
    if (p == end) return;
    releaseHeld(out);
    if (end - p >= 3 && end[-3] == 0xE3 && (end[-2] & 0xC0) == 0x80 && (end[-1] & 0xC0) == 0x80) {
        const char32_t last = codePoint(end - 3, 3);
        if (takesMarkUtf8(last)) {
            out.append(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end - 3));
            m_held = last;
            return;
        }
    }
    out.append(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
}

namespace {

// The next byte from p that may need widening: an EF (half-width katakana
// start with EF BD or EF BE), or the last byte of E3 82 9B / E3 82 9C (a
// full-width mark); begin is where the bytes that may be looked back at start.
const unsigned char* findWidenPlace(const unsigned char* begin, const unsigned char* p,
                                    const unsigned char* end) {
    const auto isPlace = [begin](const unsigned char* q) {
        return *q == 0xEF || ((*q == 0x9B || *q == 0x9C) && q - begin >= 2 && q[-1] == 0x82 && q[-2] == 0xE3);
    };
    while (p < end && p - begin < 2) {
        if (isPlace(p)) return p;
        ++p;
    }
#if defined(__SSE2__)
    const __m128i ef = _mm_set1_epi8('\xEF');
    const __m128i m9b = _mm_set1_epi8('\x9B');
    const __m128i m9c = _mm_set1_epi8('\x9C');
    const __m128i b82 = _mm_set1_epi8('\x82');
    const __m128i e3 = _mm_set1_epi8('\xE3');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 2));
        const __m128i mark = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, m9b), _mm_cmpeq_epi8(x, m9c)),
                                           _mm_and_si128(_mm_cmpeq_epi8(y, b82), _mm_cmpeq_epi8(z, e3)));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, ef), mark));
        if (m) return p + __builtin_ctz(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p < end && !isPlace(p)) ++p;
    return p;
}

}  // namespace

// Whole characters only (no cut one at the end). Widening changes text only
// at a half-width katakana (EF BD or EF BE ...) and at a full-width mark
// (E3 82 9B or 9C), so those places are looked for and the rest is copied.
void Utf8WidenStream::whole(const unsigned char* p, const unsigned char* end, std::string& out) {
    const unsigned char* const begin = p;
    const unsigned char* copied = p;
    for (;;) {
        const unsigned char* q = findWidenPlace(begin, p, end);
        if (q == end) break;
        const unsigned char* at = nullptr;
        if (*q == 0xEF) {
            if (end - q >= 3 && utf8::charLength(q, end) == 3 && utf8::isHalfWidthKana(q)) at = q;
        } else if (q - begin >= 2 && q[-2] == 0xE3 && q[-1] == 0x82) {
            at = q - 2;
        }
        if (!at) {
            p = q + 1;
            continue;
        }
        copyRun(copied, at, out);
        if (*at == 0xEF) {
            p = copied = kanaRun(at, end, out);
        } else {
            character(at, 3, out);
            p = copied = at + 3;
        }
    }
    copyRun(copied, end, out);
}

void Utf8WidenStream::append(const char* p, const char* end, std::string& out) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    auto e = reinterpret_cast<const unsigned char*>(end);
    if (m_cutSize && b < e) {
        const utf8::JoinedCut joined = utf8::joinCut(m_cut, m_cutSize, p, end);
        const unsigned char* const joint = joined.joint;
        const int n = joined.length;
        if (n < 0) {
            std::memcpy(m_cut + m_cutSize, b, joined.taken);
            m_cutSize += joined.taken;
            return;
        }
        if (n > 0) {
            character(joint, n, out);
            b += static_cast<std::size_t>(n) - m_cutSize;
        } else {
            // No character: the waiting bytes are data (all after the first
            // are continuation bytes, which begin none either).
            releaseHeld(out);
            out.append(reinterpret_cast<const char*>(joint), m_cutSize);
        }
        m_cutSize = 0;
    }
    // A character cut by the end of the piece waits for the next.
    for (const unsigned char* t = e; t > b && e - t < 3;) {
        --t;
        if ((*t & 0xC0) == 0x80) continue;
        if (utf8::charLength(t, e) < 0) {
            m_cutSize = static_cast<std::size_t>(e - t);
            std::memcpy(m_cut, t, m_cutSize);
            e = t;
        }
        break;
    }
    whole(b, e, out);
}

void Utf8WidenStream::endLine(std::string& out) {
    releaseHeld(out);
    out.append(reinterpret_cast<const char*>(m_cut), m_cutSize);
    m_cutSize = 0;
}

std::string WidenKanaUtf8(std::string_view line) {
    std::string out;
    Utf8WidenStream stream;
    stream.append(line.data(), line.data() + line.size(), out);
    stream.endLine(out);
    return out;
}

}  // namespace korimbe
