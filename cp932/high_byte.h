// The end of a run of ASCII bytes, shared by the converters and the engine's
// scanners. 16 bytes at a time where the chosen level has SSE2; the tails and
// the scalar level take the plain loop, which gives the same answer.
#pragma once

#include "cp932/isa.h"

#if defined(KORIMBE_ISA_SSE2)
#include <emmintrin.h>
#endif

namespace korimbe::cp932 {

// The first byte of 0x80 or above in [p, end), or end.
inline const char* findHigh(const char* p, const char* end) {
#if defined(KORIMBE_ISA_SSE2)
    const bool vector = isa::current() != isa::Level::Scalar;
    while (vector && end - p >= 32) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const int m = _mm_movemask_epi8(_mm_or_si128(x, y));
        if (m) {
            const unsigned mm = static_cast<unsigned>(_mm_movemask_epi8(x)) |
                                (static_cast<unsigned>(_mm_movemask_epi8(y)) << 16);
            return p + __builtin_ctz(mm);
        }
        p += 32;
    }
    while (vector && end - p >= 16) {
        const int m = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (m) return p + __builtin_ctz(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    return p;
}

inline const unsigned char* findHigh(const unsigned char* p, const unsigned char* end) {
    return reinterpret_cast<const unsigned char*>(
        findHigh(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)));
}

}  // namespace korimbe::cp932
