// The character loop for code page 932 text in one pass: links, escaping,
// widening and the line forms are decided together while the bytes are
// scanned, and written straight into one output buffer. The bytes are
// classified 64 at a time (with AVX2 or SSE2 where the processor has them,
// else by a plain loop that gives the same masks); only the bytes that may
// change something are looked at one by one, and everything between them is
// copied.
//
// Blocks may be cut anywhere. A construct that needs bytes past the end of a
// block (an 'h' and the bytes read after it, a link text start, a first byte
// without its second) waits for the next block, a few bytes at most; an
// address is the one thing kept whole, as it is written twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/detail/pass_parts.h"
#include "convert/document.h"
#include "convert/escape.h"

namespace korimbe {

struct PassOptions {
    EscapeFlags escape;
    bool links = false;
    bool https = false;  // with links: "https:" starts an address too
    bool widen = false;
    LineForm form;
};

class Cp932Pass {
public:
    Cp932Pass();

    // Takes the options and starts a new source.
    void configure(const PassOptions& options);
    // The next block of the source: text-mode bytes, line feeds as LF.
    void feed(const char* begin, const char* end, std::string& out);
    // End of the source: what waits is decided, the last line written, and
    // the pass is ready for the next source.
    void finish(std::string& out);
    // Gives back the memory of a very long address once a source is done.
    void trim(std::size_t keep);

private:
    using Byte = unsigned char;
    using Run = const Byte* (Cp932Pass::*)(const Byte*, const Byte*, bool);
    // The loop, for each set of instructions (0 plain, 1 SSE2, 2 AVX2,
    // 3 AVX-512) and each combination of options, so that what is off costs
    // nothing.
    template <int Set, bool Links, bool Escape, bool Widen>
    const Byte* loop(const Byte* p, const Byte* end, bool final);
    template <int Set, bool Links, bool Escape, bool Widen>
    const Byte* run(const Byte* p, const Byte* end, bool final);
#if defined(KORIMBE_ISA_WIDE)
    template <bool Links, bool Escape, bool Widen>
    __attribute__((target("avx2"))) const Byte* runAvx2(const Byte* p, const Byte* end, bool final);
    template <bool Links, bool Escape, bool Widen>
    __attribute__((target("avx512bw"))) const Byte* runAvx512(const Byte* p, const Byte* end, bool final);
#endif
    template <int Set>
    static Run runFor(std::size_t options);

    char* startLine(char* o);
    char* reserve(char* o, std::size_t bytes) { return m_buffer.reserve(o, bytes); }
    char* link(char* o, const Byte* address, std::size_t size, bool untestedStart);
    char* widenedAddress(char* o, const Byte* address, std::size_t size, bool& markable) const;
    void longLink(const Byte* address, std::size_t size, std::string& out);
    void flush(std::string& out, bool all);
    void reset();

    Run m_run = nullptr;
    EscapeFlags m_escape;
    bool m_escapeOn = false;
    bool m_links = false;
    bool m_https = false;
    bool m_widen = false;
    pass::Form m_prefix, m_suffix, m_empty;
    // What each of " & < > is written as, a line feed ending a line that
    // holds a byte ('\n') and one that holds none (0).
    std::array<pass::Form, 64> m_forms;
    std::size_t m_window = 0;  // the output room one window of 64 bytes may need

    std::string* m_out = nullptr;  // where the block being fed goes
    pass::Buffer m_buffer;
    char* m_o = nullptr;  // the end of the output so far

    // State between blocks.
    bool m_started = false;       // the current line holds a byte
    unsigned char m_copy = 0;     // in link text: '>' still to copy through
    bool m_untestedNext = false;  // the next byte follows link text: it starts none
    bool m_markable = false;      // the last character written takes a sound mark
    bool m_inAddress = false;     // m_address holds an address that goes on
    bool m_addressUntested = false;
    std::string m_address;
    pass::Tail<16> m_tail;  // source bytes waiting for the next block
};

}  // namespace korimbe
