// The byte classes and scanners the engine's passes and the chunk cutting
// share, so that each class is defined once.
#pragma once

#include "cp932/byte_class.h"
#include "cp932/high_byte.h"

namespace korimbe::scan {

// The ASCII bytes besides the line feed that end an address.
inline constexpr unsigned char kAddressStops[] = {'\\', '}', '{', '<',  '>', '[',
                                                  ']',  '(', ')', '\'', '"', ' '};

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
