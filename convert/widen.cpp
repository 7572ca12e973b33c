#include "convert/widen.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "convert/cp932_pass.h"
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

}  // namespace

// Through the widening of the code page 932 pass, its line feeds kept: the
// pass ends a last line without one with one of its own.
void WidenKanaInto(std::string& out, std::string_view line) {
    Cp932Pass pass;
    PassOptions options;
    options.widen = true;
    options.form = {"", "\n", "\n"};
    pass.configure(options);
    pass.feed(line.data(), line.data() + line.size(), out);
    pass.finish(out);
    if (!line.empty() && line.back() != '\n') out.pop_back();
}

std::string WidenKana(std::string_view line) {
    std::string out;
    WidenKanaInto(out, line);
    return out;
}

std::string_view widenLine(std::string_view line, std::string& buffer) {
    if (scan::findHigh(line.data(), line.data() + line.size()) == line.data() + line.size()) return line;
    buffer.clear();
    WidenKanaInto(buffer, line);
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
