// Byte scanners shared by the engine's passes. Each returns the first
// position in [p, end) that holds one of the wanted bytes, or end. They work
// 16 bytes at a time where SSE2 is available; the tails and other machines
// take the plain loop, which gives the same answer.
#pragma once

#include <cstddef>
#include <cstring>

#include "cp932/byte_class.h"
#include "cp932/high_byte.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korimbe::scan {

// The ASCII bytes besides the line feed that end an address.
inline constexpr unsigned char kAddressStops[] = {'\\', '}', '{', '<',  '>', '[',
                                                  ']',  '(', ')', '\'', '"', ' '};

inline const char* findByte(const char* p, const char* end, char a) {
    const void* hit = std::memchr(p, a, static_cast<std::size_t>(end - p));
    return hit ? static_cast<const char*>(hit) : end;
}

// The four bytes that escaping may change: " & < >.
inline const char* findSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, amp)),
                                         _mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, gt)));
        const int m = _mm_movemask_epi8(hit);
        if (m) return p + __builtin_ctz(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '&' && *p != '<' && *p != '>') ++p;
    return p;
}

// First byte of 0x80 or above (a lead byte, a half-width kana or another
// non-ASCII byte).
using cp932::findHigh;

// The code page 932 byte classes, as the engine's scanners name them.
using cp932::isLeadByte;
using cp932::isTrailByte;
using cp932::kLeadRanges;
using cp932::kTrailRanges;

// Whether the byte just before at is the first byte of a double-byte
// character; firstBefore tells the same for the byte before begin. Every lead
// byte is also a trail byte, so a run of lead bytes pairs up from its start,
// and any other byte is never a first byte: only the run before at counts.
inline bool firstByteBefore(const char* begin, const char* at, bool firstBefore) {
    const char* run = at;
    while (run > begin && isLeadByte(static_cast<unsigned char>(run[-1]))) --run;
    const bool odd = (at - run) % 2 != 0;
    // A run reaching back to begin after a first byte starts with a second byte.
    return run == begin && firstBefore ? !odd : odd;
}

}  // namespace korimbe::scan
