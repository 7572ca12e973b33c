// The character loop for code page 932 text in one pass: links, escaping,
// widening and the line forms are decided together while the bytes are
// scanned, and written straight into one output buffer. The bytes are
// classified 64 at a time at the level of vector instructions cp932/isa.h
// holds (AVX-512, AVX2, SSE2, or a plain loop that gives the same masks);
// only the bytes that may change something are looked at one by one, and
// everything between them is copied. The loop itself is written once for
// both encodings (detail/char_loop.h).
//
// Blocks may be cut anywhere. A construct that needs bytes past the end of a
// block (an 'h' and the bytes read after it, a link text start, a first byte
// without its second) waits for the next block, a few bytes at most; an
// address is the one thing kept whole, as it is written twice.
#pragma once

#include "convert/pass/detail/pass_core.h"

namespace korimbe {

class Cp932Pass : public pass::Pass {
public:
    Cp932Pass();

    // Takes the options and starts a new source.
    void configure(const PassOptions& options);
};

}  // namespace korimbe
