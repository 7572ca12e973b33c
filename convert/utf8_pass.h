// The character loop for UTF-8 text in one pass, as Cp932Pass is for code
// page 932: links, escaping, widening and the line forms decided together
// while the bytes are scanned, 64 at a time (AVX2, SSE2 or a plain loop that
// gives the same masks), into one output buffer. The page is UTF-8, or
// Shift_JIS with a reference for each character code page 932 cannot hold,
// encoded on the way by the code page 932 converter; either way it holds
// what the code page 932 pass gives for the same characters.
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

#include <array>
#include <cstddef>
#include <string>

#include "convert/cp932_pass.h"
#include "convert/detail/pass_parts.h"

namespace korimbe {

class Utf8Pass {
public:
    Utf8Pass();

    // Takes the options and starts a new source; shiftJisPage: the page is
    // written in code page 932.
    void configure(const PassOptions& options, bool shiftJisPage = false);
    // The next block of the source: text-mode bytes, line feeds as LF.
    void feed(const char* begin, const char* end, std::string& out);
    // End of the source: what waits is decided, the last line written, and
    // the pass is ready for the next source.
    void finish(std::string& out);
    // Gives back the memory of a very long address once a source is done.
    void trim(std::size_t keep);

private:
    using Byte = unsigned char;
    using Run = const Byte* (Utf8Pass::*)(const Byte*, const Byte*, bool);
    // The loop, for each set of instructions and each combination of
    // options and page encodings, so that what is off costs nothing.
    template <int Set, bool Links, bool Escape, bool Widen, bool Encode>
    const Byte* loop(const Byte* p, const Byte* end, bool final);
    template <int Set, bool Links, bool Escape, bool Widen, bool Encode>
    const Byte* run(const Byte* p, const Byte* end, bool final);
#if defined(KORIMBE_ISA_WIDE)
    template <bool Links, bool Escape, bool Widen, bool Encode>
    __attribute__((target("avx2"))) const Byte* runAvx2(const Byte* p, const Byte* end, bool final);
#endif
    template <int Set>
    static Run runFor(std::size_t options);

    char* startLine(char* o);
    char* reserve(char* o, std::size_t bytes) { return m_output.reserve(o, bytes); }
    char* link(char* o, const Byte* address, std::size_t size, bool untestedStart);
    char* widenedAddress(char* o, const Byte* address, std::size_t size, bool& markable) const;
    void appendPage(std::string& out, const char* p, std::size_t size) const;
    void longLink(const Byte* address, std::size_t size, std::string& out);
    void flush(std::string& out, bool all);
    void reset();

    Run m_run = nullptr;
    bool m_escapeOn = false;
    bool m_amp = false;
    bool m_https = false;
    bool m_widen = false;
    bool m_encode = false;  // a Shift_JIS page
    pass::Form m_prefix, m_suffix, m_empty;
    std::array<pass::Form, 64> m_entities;  // what each of " & < > is written as
    std::size_t m_window = 0;               // the output room one window of 64 bytes may need

    std::string* m_out = nullptr;  // where the block being fed goes
    pass::Buffer m_output;
    char* m_o = nullptr;  // the end of the output so far

    // State between blocks.
    bool m_started = false;       // the current line holds a byte
    unsigned char m_copy = 0;     // in link text: '>' still to copy through
    bool m_untestedNext = false;  // the next byte follows link text: it starts none
    bool m_markable = false;      // the last character written is a katakana that takes a sound mark
    bool m_inAddress = false;     // m_address holds an address that goes on
    bool m_addressUntested = false;
    std::string m_address;
    std::string m_scratch;  // an address in UTF-8, before it is encoded
    pass::Tail<32> m_tail;  // source bytes waiting for the next block
};

}  // namespace korimbe
