// The character loop of a conversion: text-mode bytes in, the finished lines
// in their document's line form out. Input comes in blocks of any size; the
// result is the same wherever the blocks are cut.
#pragma once

#include <string>
#include <string_view>

#include "convert/options.h"
#include "convert/page/document.h"
#include "convert/pass/cp932_pass.h"
#include "convert/pass/utf8_pass.h"
#include "convert/run/conversion.h"
#include "cp932/cp932.h"

namespace korimbe {

class LineAssembler {
public:
    LineAssembler() = default;
    explicit LineAssembler(const ConversionOptions& options) { configure(options); }

    // Takes the options of a run and starts a new source. With fileLineEnds
    // the line forms end in CR LF instead of LF. The source is UTF-8 for
    // InputEncoding::Utf8 (an automatic choice is made before), else code
    // page 932; the lines are written in the page's encoding.
    void configure(const ConversionOptions& options, bool fileLineEnds = false);

    // Consumes the next block of the source (line feeds already as LF, the
    // input ending before any 0x1A) and appends the form of every line it
    // completes to out.
    void feed(std::string_view block, std::string& out);

    // End of the source: writes the last line if it has no line feed, and
    // makes the assembler ready for the next source.
    void finish(std::string& out);

    // Gives back the memory of a very long address once a source is done.
    void trimBuffers(std::size_t keep);

    // Holding, what feed and finish would append to an empty out may stay in
    // the pass's own buffer instead, for the caller to write from there: the
    // page's bytes are then not copied on their way to the file. The lines
    // are out followed by held(), which must be taken (dropHeld) before the
    // next block and before the next configure, which forgets them.
    void hold(bool on);
    std::string_view held() const;
    void dropHeld();

private:
    bool m_utf8 = false;    // the source's encoding
    bool m_toUtf8 = false;  // code page 932 text on a UTF-8 page
    bool m_holding = false;
    cp932::StreamDecoder m_decoder;
    std::string m_raw;    // lines before they are decoded
    Cp932Pass m_pass;     // the whole loop for code page 932 text
    Utf8Pass m_utf8Pass;  // and for UTF-8 text, on either page
};

}  // namespace korimbe
