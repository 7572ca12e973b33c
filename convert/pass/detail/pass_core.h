// What the two character passes hold between blocks and write through: the
// options and the forms they write, the output buffer, the state a block
// leaves for the next one, and an address that goes on. The loop over the
// bytes (char_loop.h) takes it by reference, once for each block.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "convert/page/document.h"
#include "convert/pass/detail/pass_parts.h"
#include "convert/pass/escape.h"

namespace korimbe {

struct PassOptions {
    EscapeFlags escape;
    bool links = false;
    bool https = false;  // with links: "https:" starts an address too
    bool widen = false;
    LineForm form;
};

namespace pass {

class Core;
// The loop for one encoding, level of instructions and set of options.
using Run = const Byte* (*)(Core& core, const Byte* p, const Byte* end, bool final);

class Core {
public:
    // Takes the options and starts a new source. widestByte: the most one
    // source byte is written as besides the line forms; kanaWidth: the bytes
    // of a katakana on the page, which wait at a block's end for a mark.
    void configure(const PassOptions& options, std::size_t widestByte, std::size_t kanaWidth, Run run);
    void feed(const char* begin, const char* end, std::string& out);
    void finish(std::string& out);
    void trim(std::size_t keep);

    char* startLine(char* o);
    char* reserve(char* o, std::size_t bytes) { return buffer.reserve(o, bytes); }
    void flush(std::string& to, bool all);
    void reset();

    // Holding, the output stays in the buffer for the caller to take instead
    // of being appended to an empty out: the page's bytes are then written
    // from where the loop put them, without a copy. Once something is in out
    // (a long address's link), the rest goes after it there.
    bool holding = false;
    std::size_t held = 0;  // the bytes at the buffer's start ready to be taken
    std::string_view heldBytes() const { return {buffer.begin(), held}; }
    void dropHeld();

    Run run = nullptr;
    EscapeFlags escape;
    bool escapeOn = false;
    bool https = false;
    bool widen = false;
    std::size_t kanaWidth = 2;
    Form prefix, suffix, empty;
    // What each of " & < > is written as, a line feed ending a line that
    // holds a byte ('\n') and one that holds none (0).
    std::array<Form, 64> forms;
    std::size_t window = 0;  // the output room one window of 64 bytes may need

    std::string* out = nullptr;  // where the block being fed goes
    Buffer buffer;
    char* o = nullptr;  // the end of the output so far

    // State between blocks.
    bool started = false;       // the current line holds a byte
    unsigned char copy = 0;     // in link text: '>' still to copy through
    bool untestedNext = false;  // the next byte follows link text: it starts none
    bool markable = false;      // the last character written takes a sound mark
    bool inAddress = false;     // address holds an address that goes on
    bool addressUntested = false;
    std::string address;
    std::string scratch;  // an address on its way to another encoding
    Tail<32> tail;        // source bytes waiting for the next block
};

// What both passes offer once configured.
class Pass {
public:
    // The next block of the source: text-mode bytes, line feeds as LF.
    void feed(const char* begin, const char* end, std::string& out) { m_core.feed(begin, end, out); }
    // End of the source: what waits is decided, the last line written, and
    // the pass is ready for the next source.
    void finish(std::string& out) { m_core.finish(out); }
    // Gives back the memory of a very long address once a source is done.
    void trim(std::size_t keep) { m_core.trim(keep); }
    void hold(bool on) { m_core.holding = on; }
    // What a holding pass wrote and has not given out yet; dropHeld makes
    // room for the next block.
    std::string_view held() const { return m_core.heldBytes(); }
    void dropHeld() { m_core.dropHeld(); }

protected:
    Core m_core;
};

}  // namespace pass
}  // namespace korimbe
