// Sixty-four bytes at a time at each level of vector instructions, behind
// one set of operations, so that a classifier is written once for every
// width: X holds the bytes of a window, M a comparison's result, bits(M)
// its mask, one bit per byte. The operations carry their level's target;
// the generic code calling them is inlined into a function of that target
// (a loop's run), where they are inlined in turn. So every function that
// calls them is inlined up to that run (KORIMBE_PASS_INLINE): compiled on
// its own, without the target, it would take a window's registers by
// another convention than the operations hand them over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/pass/detail/pass_parts.h"
#include "cp932/isa.h"

namespace korimbe::pass {

template <int Set>
struct Simd;

template <>
struct Simd<kPlain> {
    struct X {
        const Byte* p;
    };
    using M = std::uint64_t;
    template <typename Test>
    KORIMBE_PASS_INLINE static M each(const X& x, Test test) {
        M m = 0;
        for (int i = 0; i < 64; ++i) m |= static_cast<M>(test(x.p[i])) << i;
        return m;
    }
    KORIMBE_PASS_INLINE static X load(const Byte* p) { return {p}; }
    KORIMBE_PASS_INLINE static M eq(const X& x, char c) {
        return each(x, [c](Byte b) { return b == static_cast<Byte>(c); });
    }
    template <typename Span>
    KORIMBE_PASS_INLINE static M within(const X& x, Span span) {
        return each(x, [span](Byte b) { return b >= span.first && b <= span.last; });
    }
    KORIMBE_PASS_INLINE static M breaks(const X& x) {
        return each(x, [](Byte b) { return b == '\n' || b == '"' || b == '&' || b == '<' || b == '>'; });
    }
    KORIMBE_PASS_INLINE static M both(M a, M b) { return a & b; }
    KORIMBE_PASS_INLINE static M either(M a, M b) { return a | b; }
    KORIMBE_PASS_INLINE static std::uint64_t bits(M m) { return m; }
};

#if defined(KORIMBE_ISA_SSE2)
template <>
struct Simd<kSse2> {
    struct X {
        __m128i v[4];
    };
    using M = X;
    KORIMBE_PASS_INLINE static X load(const Byte* p) {
        X x;
        for (int k = 0; k < 4; ++k) x.v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        return x;
    }
    KORIMBE_PASS_INLINE static M eq(const X& x, char c) {
        M m;
        for (int k = 0; k < 4; ++k) m.v[k] = _mm_cmpeq_epi8(x.v[k], _mm_set1_epi8(c));
        return m;
    }
    // Unsigned span.first <= x <= span.last, bytewise.
    template <typename Span>
    KORIMBE_PASS_INLINE static M within(const X& x, Span span) {
        M m;
        for (int k = 0; k < 4; ++k) {
            const __m128i shifted = _mm_sub_epi8(x.v[k], _mm_set1_epi8(static_cast<char>(span.first)));
            const __m128i width = _mm_set1_epi8(static_cast<char>(span.last - span.first));
            m.v[k] = _mm_cmpeq_epi8(_mm_min_epu8(shifted, width), shifted);
        }
        return m;
    }
    KORIMBE_PASS_INLINE static M breaks(const X& x) {
        return either(either(eq(x, '\n'), either(eq(x, '"'), eq(x, '&'))), either(eq(x, '<'), eq(x, '>')));
    }
    KORIMBE_PASS_INLINE static M both(const M& a, const M& b) {
        M m;
        for (int k = 0; k < 4; ++k) m.v[k] = _mm_and_si128(a.v[k], b.v[k]);
        return m;
    }
    KORIMBE_PASS_INLINE static M either(const M& a, const M& b) {
        M m;
        for (int k = 0; k < 4; ++k) m.v[k] = _mm_or_si128(a.v[k], b.v[k]);
        return m;
    }
    KORIMBE_PASS_INLINE static std::uint64_t bits(const M& m) {
        std::uint64_t b = 0;
        for (int k = 0; k < 4; ++k)
            b |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m.v[k]))) << (16 * k);
        return b;
    }
};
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
inline constexpr BreakLookup kBreaks;

#define KORIMBE_AVX2 __attribute__((target("avx2"))) static inline
template <>
struct Simd<kAvx2> {
    struct X {
        __m256i v[2];
    };
    using M = X;
    KORIMBE_AVX2 X load(const Byte* p) {
        return {{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))}};
    }
    KORIMBE_AVX2 M eq(const X& x, char c) {
        const __m256i s = _mm256_set1_epi8(c);
        return {{_mm256_cmpeq_epi8(x.v[0], s), _mm256_cmpeq_epi8(x.v[1], s)}};
    }
    template <typename Span>
    KORIMBE_AVX2 M within(const X& x, Span span) {
        M m;
        for (int k = 0; k < 2; ++k) {
            const __m256i shifted = _mm256_sub_epi8(x.v[k], _mm256_set1_epi8(static_cast<char>(span.first)));
            const __m256i width = _mm256_set1_epi8(static_cast<char>(span.last - span.first));
            m.v[k] = _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, width), shifted);
        }
        return m;
    }
    KORIMBE_AVX2 M breaks(const X& x) {
        const __m256i lookup = _mm256_load_si256(reinterpret_cast<const __m256i*>(kBreaks.bytes.data()));
        return {{_mm256_cmpeq_epi8(_mm256_shuffle_epi8(lookup, x.v[0]), x.v[0]),
                 _mm256_cmpeq_epi8(_mm256_shuffle_epi8(lookup, x.v[1]), x.v[1])}};
    }
    KORIMBE_AVX2 M both(const M& a, const M& b) {
        return {{_mm256_and_si256(a.v[0], b.v[0]), _mm256_and_si256(a.v[1], b.v[1])}};
    }
    KORIMBE_AVX2 M either(const M& a, const M& b) {
        return {{_mm256_or_si256(a.v[0], b.v[0]), _mm256_or_si256(a.v[1], b.v[1])}};
    }
    KORIMBE_AVX2 std::uint64_t bits(const M& m) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(m.v[0]))) |
               static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(m.v[1]))) << 32;
    }
};
#undef KORIMBE_AVX2

// One register holds the window, and the comparisons give its mask directly.
#define KORIMBE_AVX512 __attribute__((target("avx512bw"))) static inline
template <>
struct Simd<kAvx512> {
    struct X {
        __m512i v;
    };
    using M = std::uint64_t;
    KORIMBE_AVX512 X load(const Byte* p) { return {_mm512_loadu_si512(p)}; }
    KORIMBE_AVX512 M eq(const X& x, char c) { return _mm512_cmpeq_epi8_mask(x.v, _mm512_set1_epi8(c)); }
    template <typename Span>
    KORIMBE_AVX512 M within(const X& x, Span span) {
        const __m512i shifted = _mm512_sub_epi8(x.v, _mm512_set1_epi8(static_cast<char>(span.first)));
        return _mm512_cmple_epu8_mask(shifted, _mm512_set1_epi8(static_cast<char>(span.last - span.first)));
    }
    KORIMBE_AVX512 M breaks(const X& x) {
        const __m512i lookup = _mm512_load_si512(kBreaks.bytes.data());
        return _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(lookup, x.v), x.v);
    }
    static M both(M a, M b) { return a & b; }
    static M either(M a, M b) { return a | b; }
    // Into a general register, as the loop takes the bits apart one by one
    // there: left in a mask register, each step would move it.
    KORIMBE_AVX512 std::uint64_t bits(M m) {
        std::uint64_t b = _cvtmask64_u64(m);
        __asm__("" : "+r"(b));
        return b;
    }
};
#undef KORIMBE_AVX512
#endif

}  // namespace korimbe::pass
