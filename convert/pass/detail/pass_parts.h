// Pieces of the one-pass loop: the link text, the fixed-size copies into
// the output buffer, the buffer itself and the bytes that wait for the next
// block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "cp932/isa.h"

#if defined(KORIMBE_ISA_SSE2)
#include <emmintrin.h>
#endif
#if defined(KORIMBE_ISA_WIDE)
#include <immintrin.h>
#endif

// The loops and their helpers are inlined into each of their versions.
#if defined(__GNUC__)
#define KORIMBE_PASS_INLINE __attribute__((always_inline))
#else
#define KORIMBE_PASS_INLINE
#endif

namespace korimbe::pass {

using Byte = unsigned char;

inline constexpr std::string_view kLinkStart = "<A HREF";

// Whether a link text start begins at q: all of it before end, or as much of
// it as there is (the rest may come with the next block). Compared at a
// fixed size where it fits.
inline bool startsLinkText(const Byte* q, const Byte* end) {
    const auto left = static_cast<std::size_t>(end - q);
    return left >= kLinkStart.size() ? std::memcmp(q, kLinkStart.data(), kLinkStart.size()) == 0
                                     : std::memcmp(q, kLinkStart.data(), left) == 0;
}
inline constexpr std::string_view kLinkOpen = "<A HREF = \"";
inline constexpr std::string_view kLinkMiddle = "\">";
inline constexpr std::string_view kLinkClose = "</A>";
// Written past the end of the output by the fixed-size copies.
inline constexpr std::size_t kSlack = 128;
// From this length on, an address's link is written to the page in slices.
inline constexpr std::size_t kLongAddress = 256 * 1024;
inline constexpr std::size_t kSlice = 64 * 1024;

// A line form's text, padded so that it is copied with a fixed size.
struct Form {
    char bytes[32] = {};
    std::size_t size = 0;
};

inline Form padded(std::string_view text) {
    Form form;
    form.size = text.size() < sizeof form.bytes ? text.size() : sizeof form.bytes;
    if (form.size) std::memcpy(form.bytes, text.data(), form.size);
    return form;
}

inline char* put(char* o, const Form& form) {
    std::memcpy(o, form.bytes, sizeof form.bytes);
    return o + form.size;
}

inline char* putText(char* o, std::string_view text) {
    std::memcpy(o, text.data(), text.size());
    return o + text.size();
}

// [a, end) with each & as &amp; where amp, else as it stands.
inline char* copyAmps(char* o, const Byte* a, const Byte* end, bool amp) {
    for (const Byte* q; amp && (q = static_cast<const Byte*>(std::memchr(a, '&', end - a)));) {
        std::memcpy(o, a, q - a);
        o = putText(o + (q - a), "&amp;");
        a = q + 1;
    }
    std::memcpy(o, a, end - a);
    return o + (end - a);
}

// Short runs are copied 64 bytes at a time where the source allows: the
// output always has the room.
KORIMBE_PASS_INLINE inline char* copy(char* o, const Byte* p, const Byte* q, const Byte* end) {
    const auto n = static_cast<std::size_t>(q - p);
    if (n <= 64 && end - p >= 64) {
        std::memcpy(o, p, 64);
    } else {
        std::memcpy(o, p, n);
    }
    return o + n;
}

inline std::uint32_t load32(const Byte* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint32_t load32(const char* p) { return load32(reinterpret_cast<const Byte*>(p)); }
inline std::uint64_t load64(const Byte* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Whether one of the four (eight) bytes is c.
inline bool hasByte(std::uint32_t four, Byte c) {
    const std::uint32_t t = four ^ (0x01010101U * c);
    return ((t - 0x01010101U) & ~t & 0x80808080U) != 0;
}
inline bool hasByte(std::uint64_t eight, Byte c) {
    const std::uint64_t t = eight ^ (0x0101010101010101ULL * c);
    return ((t - 0x0101010101010101ULL) & ~t & 0x8080808080808080ULL) != 0;
}

// Every 'h' of a window, for the last bytes of a run.
inline std::uint64_t everyH(const Byte* w) {
    std::uint64_t h = 0;
    for (int i = 0; i < 64; ++i) h |= static_cast<std::uint64_t>(w[i] == 'h') << i;
    return h;
}

struct ByteSpan {
    Byte first;
    Byte last;
};

// The output of a pass: one buffer the loop writes into through a plain
// pointer, kSlack bytes past limit left for the fixed-size copies.
struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    char* limit = nullptr;

    char* begin() const { return bytes.get(); }
    // Room for bytes more at o (in the buffer, or null before there is
    // one); o, moved with the buffer.
    char* reserve(char* o, std::size_t more) {
        return static_cast<std::size_t>(limit - o) >= more ? o : grow(o, more);
    }
    char* grow(char* o, std::size_t more) {
        const std::size_t used = bytes ? static_cast<std::size_t>(o - bytes.get()) : 0;
        const std::size_t larger = std::max(2 * capacity, used + more + kSlack);
        std::unique_ptr<char[]> moved(new char[larger]);
        if (used) std::memcpy(moved.get(), bytes.get(), used);
        bytes = std::move(moved);
        capacity = larger;
        limit = bytes.get() + larger - kSlack;
        return bytes.get() + used;
    }
    // Appends [begin, o) to out but its last keep bytes, which move to the
    // front; where the output goes on.
    char* flush(char* o, std::string& out, std::size_t keep) {
        const auto size = static_cast<std::size_t>(o - begin());
        if (keep > size) keep = 0;
        out.append(begin(), size - keep);
        if (keep) std::memmove(begin(), begin() + size - keep, keep);
        return begin() + keep;
    }
    void release() {
        bytes.reset();
        capacity = 0;
        limit = nullptr;
    }
};

// The bytes of a block that a run left waiting for the next block (what
// needs bytes past its end), read again in front of the next block.
template <std::size_t Size>
struct Tail {
    Byte bytes[Size] = {};
    std::size_t size = 0;

    // Runs [p, end) after what waits: run(begin, end) goes through the bytes
    // and returns where it stopped; what it left waits again.
    template <typename Run>
    void feed(const Byte* p, const Byte* const end, Run&& run) {
        while (size && p < end) {
            // Only a few bytes wait: the joint holds what decides them.
            Byte joint[Size + 64];
            const std::size_t held = size;
            const std::size_t take = std::min(static_cast<std::size_t>(end - p), sizeof joint - held);
            std::memcpy(joint, bytes, held);
            std::memcpy(joint + held, p, take);
            size = 0;
            const Byte* const stop = run(joint, joint + held + take);
            const auto left = static_cast<std::size_t>(joint + held + take - stop);
            if (left <= take) {
                p += take - left;
            } else {
                std::memcpy(bytes, stop, left);
                size = left;
                p += take;
            }
        }
        if (p < end) {
            const Byte* const stop = run(p, end);
            size = static_cast<std::size_t>(end - stop);
            std::memcpy(bytes, stop, size);
        }
    }
};

inline constexpr int kPlain = 0;
inline constexpr int kSse2 = 1;
inline constexpr int kAvx2 = 2;
inline constexpr int kAvx512 = 3;

}  // namespace korimbe::pass
