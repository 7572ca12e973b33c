// The character loop for UTF-8 text in one pass, the loop of Cp932Pass with
// UTF-8 classes (detail/char_loop.h): links, escaping, widening and the line
// forms decided together while the bytes are scanned, 64 at a time at the
// level of vector instructions cp932/isa.h holds, into one output buffer.
// The page is UTF-8, or Shift_JIS with a reference for each character code
// page 932 cannot hold, encoded on the way by the code page 932 converter;
// either way it holds what the code page 932 pass gives for the same
// characters.
//
// No byte that matters here (a line feed, " & < >, an 'h', the first byte of
// a half-width katakana or of a sound mark) can be inside a character of
// more than one byte, so no pairing is needed. An 'h' reads the next four
// units of code page 932 text: one for ASCII, a half-width katakana or a byte
// that begins no character, two for any other character.
//
// Blocks may be cut anywhere: a construct that needs bytes past the end of a
// block (an 'h' and what it reads, a link text start, a character cut in
// two) waits for the next block, a few bytes at most; an address is the one
// thing kept whole, as it is written twice.
#pragma once

#include "convert/pass/detail/pass_core.h"

namespace korimbe {

class Utf8Pass : public pass::Pass {
public:
    Utf8Pass();

    // Takes the options and starts a new source; shiftJisPage: the page is
    // written in code page 932.
    void configure(const PassOptions& options, bool shiftJisPage = false);
};

}  // namespace korimbe
