// The character loop, written once over the source's encoding. A Text
// policy (Cp932Text, Utf8Text) tells what is particular to an encoding: the
// bytes that start a widening, which bytes pair up, what an 'h' reads, where
// an address stops, how a run of kana is widened and a mark written, and how
// text goes on to the page. The loop classifies 64 bytes at a time into bit
// masks, looks only at the bytes left in them, one handler per event, and
// copies everything between into one output buffer.
//
// Included by the passes' own sources only: each instantiates the loop for
// its encodings, every level of instructions and every set of options, so
// that what is off costs nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/pass/detail/pass_core.h"
#include "convert/pass/detail/pass_parts.h"
#include "convert/pass/detail/vectors.h"

namespace korimbe::pass {

// What the 64 bytes of a window hold, one bit per byte.
struct Classes {
    std::uint64_t breaks = 0;   // line feeds, and with escaping " & < >
    std::uint64_t beforeA = 0;  // one of breaks before an 'A' (maybe a link text start)
    std::uint64_t lead = 0;     // may be the first byte of a double-byte character
    // Events where they are a character's first byte: an 'h' before "ttp:"
    // (or "ttps" with https links), and what starts a widening.
    std::uint64_t firsts = 0;
};

// w holds 68 bytes: the window and the bytes after it that decide an event.
// An 'h' before "ttp" is a possible start when the byte after is ':' or alt
// ('s' with https links, else ':' again).
template <class Text, int Set, bool Links, bool Escape, bool Widen>
KORIMBE_PASS_INLINE inline Classes classify(const Byte* w, Byte alt) {
    using S = Simd<Set>;
    const auto x = S::load(w);
    const auto next = S::load(w + 1);
    Classes c;
    if constexpr (Escape) {
        const auto breaks = S::breaks(x);
        c.breaks = S::bits(breaks);
        c.beforeA = S::bits(S::both(breaks, S::eq(next, 'A')));
    } else {
        c.breaks = S::bits(S::eq(x, '\n'));
    }
    if constexpr (Links) {
        const auto fifth = S::load(w + 4);
        const auto ttp = S::both(S::both(S::eq(x, 'h'), S::eq(next, 't')),
                                 S::both(S::eq(S::load(w + 2), 't'), S::eq(S::load(w + 3), 'p')));
        c.firsts = S::bits(S::both(ttp, S::either(S::eq(fifth, ':'), S::eq(fifth, static_cast<char>(alt)))));
    }
    if constexpr (Widen) c.firsts |= Text::template widenFirsts<S>(x, next, w);
    if constexpr (Text::kPairs && (Links || Widen)) c.lead = Text::template leads<S>(x);
    return c;
}

// The first byte from p on that Stops::kStop marks, or end: 64 bytes at a
// time where the level has vectors.
template <class Stops, int Set>
KORIMBE_PASS_INLINE inline const Byte* findMarked(const Byte* p, const Byte* end) {
    if constexpr (Set != kPlain) {
        using S = Simd<Set>;
        for (; end - p >= 64; p += 64) {
            if (const std::uint64_t m = S::bits(Stops::template mark<S>(S::load(p))))
                return p + __builtin_ctzll(m);
        }
    }
    while (p < end && !Stops::kStop.of[*p]) ++p;
    return p;
}

inline const std::uint32_t kTtp = load32("ttp:");
inline const std::uint32_t kTtps = load32("ttps");

// The link text for an address: written as it stands, but seen by the
// escaping like the source's own link text, which decides what the byte after
// it may start (untestedStart: the link follows link text directly).
template <class Text>
char* link(Core& core, char* o, const Byte* address, std::size_t size, bool untestedStart);

// The state of one run of the loop over a block, kept in the members of a
// local object while the bytes go through (the output is written through a
// char pointer, which could alias the Core's members), and one handler for
// each kind of event.
template <class Text, int Set, bool Links, bool Escape, bool Widen>
struct Loop {
    static constexpr bool kPairs = Text::kPairs && (Links || Widen);
    static constexpr bool kLineFeedsOnly = !Links && !Escape && !Widen;

    Core& core;
    const Byte* p;    // the bytes before p are written
    const Byte* end;  // of what this run may take
    const bool final;
    const Byte* const begin = p;
    char* o = core.o;
    char* limit = core.buffer.limit;
    bool started = core.started;
    bool markable = core.markable;  // of the character written last, when it ended at lastEnd
    unsigned copyLeft = core.copy;
    const Byte* untested = core.untestedNext ? p : nullptr;  // the byte after link text
    const Byte* lastEnd = p;                                 // where the last change ended
    const Byte* linked = p;  // after the last address: its bytes were not read as text
    const Byte* base = p;    // the window's first byte
    const Byte* windowEnd = p;
    std::uint64_t events = 0;
    // With pairs: which bytes of the window are second bytes, whether the
    // byte before it is one, and the carry into the next window.
    std::uint64_t second = 0;
    std::uint64_t secondBefore = 0;
    std::uint64_t carry = 0;

    KORIMBE_PASS_INLINE void save() {
        core.o = o;
        core.started = started;
        core.markable = markable;
        core.copy = static_cast<unsigned char>(copyLeft);
    }
    KORIMBE_PASS_INLINE void reload() {
        o = core.o;
        limit = core.buffer.limit;
        started = core.started;
        markable = core.markable;
        copyLeft = core.copy;
    }
    KORIMBE_PASS_INLINE void room(std::size_t bytes) {
        if (static_cast<std::size_t>(limit - o) < bytes) {
            o = core.buffer.grow(o, bytes);
            limit = core.buffer.limit;
        }
    }
    // Opens the line when `when` (0 or 1) and it has not begun, without a
    // branch: the opening is written and kept only then.
    KORIMBE_PASS_INLINE void openIf(unsigned when) {
        std::memcpy(o, core.prefix.bytes, sizeof core.prefix.bytes);
        const unsigned opens = when & (started ^ 1U);
        o += core.prefix.size & (0 - static_cast<std::size_t>(opens));
        started = (started | opens) != 0U;
    }
    // Without a branch where events of several kinds come in no order a
    // predictor could follow; with line feeds alone the branch predicts.
    KORIMBE_PASS_INLINE void startLine() {
        if constexpr (Escape || Widen) {
            openIf(1);
        } else if (!started) {
            o = put(o, core.prefix);
            started = true;
        }
    }
    // Writes the bytes up to q, where something else than the byte there is
    // written.
    KORIMBE_PASS_INLINE void upTo(const Byte* q) {
        startLine();
        o = Text::passOn(o, p, q, end);
    }
    // What an event took with it (a run of kana, link text, an address) is
    // no event of its own.
    KORIMBE_PASS_INLINE void skipTo(const Byte* to) {
        p = lastEnd = to;
        events &= p - base < 64 ? ~0ULL << (p - base) : 0;
    }
    KORIMBE_PASS_INLINE bool markableBefore(const Byte* q) const {
        return q == lastEnd ? markable : Text::markableBefore(*this, q);
    }
    // Ends this run at stop: the bytes from stop on wait for the next block.
    KORIMBE_PASS_INLINE const Byte* leave(const Byte* stop) {
        if (stop > p) upTo(stop);
        if constexpr (Widen) markable = markableBefore(stop);
        core.untestedNext = untested == stop;
        save();
        return stop;
    }

    // A line feed, or a special that starts nothing. Where escaping or
    // widening mix the events, both are written the same way, without a
    // branch on which it is, as they come in no order a predictor could
    // follow; with line feeds alone the branches predict. A line feed alone
    // opens no line, and ends it (and any link text).
    KORIMBE_PASS_INLINE void lineBreak(const Byte* q) {
        if constexpr (Escape || Widen) {
            const unsigned lineFeed = *q == '\n';
            openIf((q != p) | (lineFeed ^ 1U));
            o = Text::passOn(o, p, q, end);
            o = put(o, core.forms[*q & (0U - (started | (lineFeed ^ 1U)))]);
            started = (started & (lineFeed ^ 1U)) != 0U;
            copyLeft &= 0U - (lineFeed ^ 1U);
        } else {
            if (q > p) {
                startLine();
                o = Text::passOn(o, p, q, end);
            }
            o = put(o, started ? core.suffix : core.empty);
            started = false;
        }
        markable = false;
        p = lastEnd = q + 1;
    }

    // A special in link text, or a '<' that may start it.
    KORIMBE_PASS_INLINE const Byte* special(const Byte* q) {
        const char b = static_cast<char>(*q);
        if (copyLeft) {
            // Link text is copied as it stands through its second '>'.
            if (b != '>') return nullptr;
            upTo(q + 1);
            if (--copyLeft == 0) untested = q + 1;
        } else {
            const auto left = static_cast<std::size_t>(end - q);
            const bool starts = b == '<' && q != untested && startsLinkText(q, end);
            if (starts && left < kLinkStart.size() && !final) return leave(q);
            upTo(q);
            if (starts && left >= kLinkStart.size()) {
                o = putText(o, kLinkStart);
                copyLeft = 2;
                skipTo(q + kLinkStart.size());
                markable = false;
                return nullptr;
            }
            o = put(o, core.forms[static_cast<Byte>(b)]);
        }
        markable = false;
        p = lastEnd = q + 1;
        return nullptr;
    }

    // An 'h' that may start an address.
    KORIMBE_PASS_INLINE const Byte* h(const Byte* q) {
        if (Text::isRead(*this, q)) return nullptr;
        const Byte* const read = Text::readAfter(q, end, final);
        if (!read) return leave(q);
        // A scheme is four bytes of ASCII after the 'h'.
        std::size_t scheme = 0;
        if (read - q == 5) {
            const std::uint32_t four = load32(q + 1);
            if (four == kTtp) {
                scheme = 5;
            } else if (core.https && four == kTtps) {
                if (read == end) {
                    if (!final) return leave(q);
                } else if (*read == ':') {
                    scheme = 6;
                }
            }
        }
        if (!scheme) return nullptr;
        bool cut = false;
        const Byte* const stop = Text::template findStop<Set>(q + scheme, end, final, cut);
        upTo(q);
        p = q;
        if ((stop == end || cut) && !final) {
            core.address.assign(reinterpret_cast<const char*>(q), static_cast<std::size_t>(stop - q));
            core.inAddress = true;
            core.addressUntested = q == untested;
            markable = false;
            core.untestedNext = false;
            save();
            return stop;
        }
        save();
        core.o = link<Text>(core, core.o, q, static_cast<std::size_t>(stop - q), q == untested);
        reload();
        untested = core.untestedNext ? stop : nullptr;
        linked = stop;
        skipTo(stop);
        return nullptr;
    }

    // A full-width sound mark: joined with the katakana before it.
    KORIMBE_PASS_INLINE void mark(const Byte* q) {
        const bool joins = markableBefore(q);
        upTo(q);
        o = Text::putMark(o, q, joins);
        markable = false;
        p = lastEnd = q + Text::kMarkSize;
    }

    // A run of half-width katakana, widened and joined; whether the
    // character before joins a mark is asked only for a run that starts with
    // one.
    KORIMBE_PASS_INLINE void kana(const Byte* q) {
        if (!Text::startsRun(q, end)) return;
        bool joins = Text::startsWithMark(q) && markableBefore(q);
        upTo(q);
        const Byte* const r = Text::widenRun(o, q, windowEnd, end, joins);
        markable = joins;
        skipTo(r);
    }

    // The events of the window at base, one by one.
    KORIMBE_PASS_INLINE const Byte* window(std::uint64_t simple) {
        while (events) {
            const Byte* const q = base + __builtin_ctzll(events);
            const std::uint64_t bit = events & (0 - events);
            events &= events - 1;
            if (kLineFeedsOnly || ((simple & bit) && (!Escape || !copyLeft))) {
                lineBreak(q);
                continue;
            }
            // Each case is empty in the loops whose option is off.
            // NOLINTBEGIN(bugprone-branch-clone)
            switch (*q) {
                case '\n':  // in link text, or before an 'A'
                    lineBreak(q);
                    continue;
                case '"':
                case '&':
                case '>':
                case '<':
                    if constexpr (Escape) {
                        if (const Byte* stop = special(q)) return stop;
                    }
                    continue;
                case 'h':
                    if constexpr (Links) {
                        if (const Byte* stop = h(q)) return stop;
                    }
                    continue;
                case Text::kMarkFirst:
                    if constexpr (Widen) mark(q);
                    continue;
                default:
                    if constexpr (Widen) kana(q);
                    continue;
            }
            // NOLINTEND(bugprone-branch-clone)
        }
        return nullptr;
    }

    // An address that went on at the end of the last block: its rest.
    KORIMBE_PASS_INLINE bool addressGoesOn() {
        bool cut = false;
        const Byte* const stop = Text::template findStop<Set>(p, end, final, cut);
        core.address.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p));
        if ((stop == end || cut) && !final) {
            p = stop;
            return true;
        }
        core.o = link<Text>(core, core.o, reinterpret_cast<const Byte*>(core.address.data()),
                            core.address.size(), core.addressUntested);
        core.inAddress = false;
        core.address.clear();
        p = stop;
        return false;
    }

    // The rest of the window goes to the page.
    KORIMBE_PASS_INLINE void passWindow() {
        if constexpr (Text::kEncodes) {
            // Characters are encoded whole: one cut by the window waits.
            if (windowEnd - p >= Text::kStretch) {
                windowEnd -= windowEnd < end ? Text::cutTail(p, windowEnd) : 0;
                upTo(windowEnd);
                p = windowEnd;
            }
        } else if (p < windowEnd) {
            startLine();
            o = copy(o, p, windowEnd, end);
            p = windowEnd;
        }
    }

    const Byte* run();
};

template <class Text, int Set, bool Links, bool Escape, bool Widen>
KORIMBE_PASS_INLINE inline const Byte* Loop<Text, Set, Links, Escape, Widen>::run() {
    // Where a construct may wait for the next block: from there on every
    // 'h' is looked at, before it only those that can start an address.
    const Byte* const ahead = final ? end : end - p > Text::kAhead ? end - Text::kAhead : p;
    const Byte alt = core.https ? 's' : ':';
    for (const Byte* next = p; next < end;) {
        base = next;
        const auto avail = static_cast<std::size_t>(end - base);
        alignas(64) Byte padded[96];
        const Byte* w = base;
        if (avail < 68) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, base, avail);
            w = padded;
        }
        const Classes c = classify<Text, Set, Links, Escape, Widen>(w, alt);
        events = c.breaks;
        if constexpr (kPairs) second = Text::secondBytes(c.lead, carry);
        std::uint64_t firsts = c.firsts;
        // Near the end every 'h' counts, as the bytes after it may come later.
        if constexpr (Links) {
            if (ahead < base + 64) firsts |= everyH(w) & (ahead > base ? ~0ULL << (ahead - base) : ~0ULL);
        }
        events |= firsts & ~second;
        std::uint64_t simple = c.breaks & ~c.beforeA;
        windowEnd = base + 64;
        bool holdLast = false;
        if (avail <= 64) {
            // The block ends in this window.
            windowEnd = end;
            if (avail < 64) events &= (1ULL << avail) - 1;
            // A special as its last byte may need the next block's.
            if (end[-1] != '\n') simple &= ~(1ULL << (avail - 1));
            // A first byte at the very end waits for its second.
            if constexpr (kPairs) {
                holdLast = !final && (((c.lead & ~second) >> (avail - 1)) & 1);
                if (holdLast) windowEnd = end - 1;
            }
        }
        // Text to encode waits for a stretch of windows, so that one call
        // encodes many characters; it needs room for what it becomes.
        room(core.window +
             (Text::kEncodes && p < base ? Text::kWidestByte * static_cast<std::size_t>(base - p) : 0));
        if (const Byte* stop = window(simple)) return stop;
        if (holdLast && p <= windowEnd) return leave(windowEnd);
        passWindow();
        if constexpr (kPairs) {
            // Past a link or link text start, which hold no double-byte
            // character, the next byte is a character's first.
            carry = p > base + 64 ? 0 : carry;
            secondBefore = p > base + 64 ? 0 : (second >> 63) & 1;
        }
        next = std::max(p, windowEnd);
    }
    return leave(end);
}

// One run over a block: the waiting address first, then the windows.
template <class Text, int Set, bool Links, bool Escape, bool Widen>
KORIMBE_PASS_INLINE inline const Byte* runLoop(Core& core, const Byte* p, const Byte* blockEnd, bool final) {
    const Byte* const end = Text::template usableEnd<Widen>(p, blockEnd, final);
    if (core.inAddress) {
        Loop<Text, Set, Links, Escape, Widen> rest{core, p, end, final};
        if (rest.addressGoesOn()) return rest.p;
        p = rest.p;
    }
    Loop<Text, Set, Links, Escape, Widen> loop{core, p, end, final};
    return loop.run();
}

template <class Text, int Set, bool Links, bool Escape, bool Widen>
const Byte* runAt(Core& core, const Byte* p, const Byte* end, bool final) {
    return runLoop<Text, Set, Links, Escape, Widen>(core, p, end, final);
}
#if defined(KORIMBE_ISA_WIDE)
template <class Text, bool Links, bool Escape, bool Widen>
__attribute__((target("avx2"))) const Byte* runAvx2(Core& core, const Byte* p, const Byte* end, bool final) {
    return runLoop<Text, kAvx2, Links, Escape, Widen>(core, p, end, final);
}
template <class Text, bool Links, bool Escape, bool Widen>
__attribute__((target("avx512bw"))) const Byte* runAvx512(Core& core, const Byte* p, const Byte* end,
                                                          bool final) {
    return runLoop<Text, kAvx512, Links, Escape, Widen>(core, p, end, final);
}
#endif

// The loop for the level of instructions now chosen and the options (links
// 4, escaping 2, widening 1).
template <class Text, int Set>
Run runOf(std::size_t options) {
#define KORIMBE_RUNS(run, ...)                                                         \
    {                                                                                  \
        &run<__VA_ARGS__ false, false, false>, &run<__VA_ARGS__ false, false, true>,   \
            &run<__VA_ARGS__ false, true, false>, &run<__VA_ARGS__ false, true, true>, \
            &run<__VA_ARGS__ true, false, false>, &run<__VA_ARGS__ true, false, true>, \
            &run<__VA_ARGS__ true, true, false>, &run<__VA_ARGS__ true, true, true>    \
    }
#if defined(KORIMBE_ISA_WIDE)
    if constexpr (Set == kAvx512) {
        static constexpr Run kRuns[8] = KORIMBE_RUNS(runAvx512, Text, );
        return kRuns[options];
    }
    if constexpr (Set == kAvx2) {
        static constexpr Run kRuns[8] = KORIMBE_RUNS(runAvx2, Text, );
        return kRuns[options];
    }
#endif
    static constexpr Run kRuns[8] = KORIMBE_RUNS(runAt, Text, Set, );
    return kRuns[options];
#undef KORIMBE_RUNS
}

template <class Text>
Run runFor(const PassOptions& options) {
    const std::size_t index =
        (options.links ? 4 : 0) + (options.escape.any() ? 2 : 0) + (options.widen ? 1 : 0);
    const isa::Level level = isa::current();
#if defined(KORIMBE_ISA_WIDE)
    if (level >= isa::Level::Avx512) return runOf<Text, kAvx512>(index);
    if (level >= isa::Level::Avx2) return runOf<Text, kAvx2>(index);
#endif
#if defined(KORIMBE_ISA_SSE2)
    if (level >= isa::Level::Sse2) return runOf<Text, kSse2>(index);
#endif
    static_cast<void>(level);
    return runOf<Text, kPlain>(index);
}

// Named one by one: a template with its own target is not made where only
// its address is taken.
#if defined(KORIMBE_ISA_WIDE)
#define KORIMBE_PASS_WIDE_RUN(Text, l, e, w)                                                              \
    template __attribute__((target("avx2"))) const Byte* runAvx2<Text, l, e, w>(Core&, const Byte*,       \
                                                                                const Byte*, bool);       \
    template __attribute__((target("avx512bw"))) const Byte* runAvx512<Text, l, e, w>(Core&, const Byte*, \
                                                                                      const Byte*, bool);
#define KORIMBE_PASS_WIDE_RUNS(Text)                 \
    KORIMBE_PASS_WIDE_RUN(Text, false, false, false) \
    KORIMBE_PASS_WIDE_RUN(Text, false, false, true)  \
    KORIMBE_PASS_WIDE_RUN(Text, false, true, false)  \
    KORIMBE_PASS_WIDE_RUN(Text, false, true, true)   \
    KORIMBE_PASS_WIDE_RUN(Text, true, false, false)  \
    KORIMBE_PASS_WIDE_RUN(Text, true, false, true)   \
    KORIMBE_PASS_WIDE_RUN(Text, true, true, false)   \
    KORIMBE_PASS_WIDE_RUN(Text, true, true, true)
#else
#define KORIMBE_PASS_WIDE_RUNS(Text)
#endif

// The address with each & as &amp; and its half-width katakana widened
// (Text::widenAddress), written twice; a long one in slices.
template <class Text>
void longLink(Core& core, const Byte* address, std::size_t size, std::string& out);

template <class Text>
char* link(Core& core, char* o, const Byte* address, std::size_t size, bool untestedStart) {
    if (size > kLongAddress && core.out) {
        o = core.reserve(o, core.window);
        core.o = core.startLine(o);
        // All of the buffer goes first, held or not: the link follows it.
        core.o = core.buffer.flush(core.o, *core.out, 0);
        core.held = 0;
        longLink<Text>(core, address, size, *core.out);
        o = core.reserve(core.o, core.window);
    } else {
        o = Text::shortLink(core, o, address, size);
    }
    // Its opening starts link text that its two '>' end, unless it follows
    // link text directly or the source's link text ends at its first '>'.
    core.untestedNext = core.escapeOn && !untestedStart && core.copy != 1;
    core.copy = 0;
    core.markable = false;
    return o;
}

// A long address's link goes to the page in slices, so that the address is
// held once besides the page. A slice never ends inside a character, and a
// katakana at its end waits in the buffer for a mark that may follow.
template <class Text>
void longLink(Core& core, const Byte* address, std::size_t size, std::string& out) {
    out.append(kLinkOpen);
    for (const std::string_view after : {kLinkMiddle, kLinkClose}) {
        bool markable = false;
        std::size_t held = 0;
        for (std::size_t at = 0; at < size;) {
            const std::size_t n = Text::slice(address, at, size);
            char* const begin = core.reserve(core.buffer.begin() + held, 5 * n) - held;
            char* const o = Text::widenAddress(core, begin + held, address + at, n, markable);
            const auto length = static_cast<std::size_t>(o - begin);
            held = markable ? Text::kAddressKanaWidth : 0;
            Text::appendPage(out, begin, length - held);
            std::memmove(begin, begin + length - held, held);
            at += n;
        }
        Text::appendPage(out, core.buffer.begin(), held);
        out.append(after);
    }
    core.o = core.buffer.begin();
}

}  // namespace korimbe::pass
