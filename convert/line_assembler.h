// The character loop of a conversion: text-mode bytes in, the finished lines
// in their document's line form out. Input comes in blocks of any size; the
// result is the same wherever the blocks are cut.
#pragma once

#include <string>
#include <string_view>

#include "convert/conversion.h"
#include "convert/cp932_pass.h"
#include "convert/document.h"
#include "convert/line_stream.h"
#include "cp932/cp932.h"
#include "settings/setting.h"

namespace korimbe {

class LineAssembler {
public:
    LineAssembler() = default;
    LineAssembler(const Setting& setting, DocumentForm form) { configure(setting, form); }

    // Takes the options of a run and starts a new source. With fileLineEnds
    // the line forms end in CR LF instead of LF. The source is UTF-8 when
    // Setting.inputEncoding is "2" (an automatic choice is made before),
    // else code page 932; the lines are written in the page's encoding.
    void configure(const Setting& setting, DocumentForm form, bool fileLineEnds = false);

    // Consumes the next block of the source (line feeds already as LF, the
    // input ending before any 0x1A) and appends the form of every line it
    // completes to out.
    void feed(std::string_view block, std::string& out);

    // End of the source: writes the last line if it has no line feed, and
    // makes the assembler ready for the next source.
    void finish(std::string& out);

    // Gives back the memory of a very long address once a source is done.
    void trimBuffers(std::size_t keep);

private:
    enum class State { Text, AfterH, Address };
    enum class Transcode { None, ToUtf8, ToCp932 };
    // What the bytes read after an 'h' say.
    enum class Window { More, NoAddress, Address, LineEnd };

    void feedBytes(std::string_view block, std::string& out);
    void finishBytes(std::string& out);
    const char* feedText(const char* p, const char* end, std::string& out);
    void endLine(const char* start, const char* lf, std::string& out);
    Window examine(const char* q, const char* end, bool atEnd, const char*& next) const;
    const char* afterH(const char* p, const char* end, std::string& out);
    const char* address(const char* p, const char* end, std::string& out);

    bool m_links = false;
    bool m_https = false;
    bool m_utf8 = false;  // the source's encoding
    Transcode m_transcode = Transcode::None;
    cp932::StreamDecoder m_decoder;
    cp932::StreamEncoder m_encoder;
    // UTF-8 text on a Shift_JIS page is widened once encoded: the lines'
    // forms hold no kana, so widening the whole page gives what widening
    // each line's text gives, and the code page 932 widening is the quicker.
    bool m_widenEncoded = false;
    Cp932Pass m_widener;
    std::string m_encoded;
    std::string m_raw;   // lines before they are transcoded
    Cp932Pass m_pass;    // the whole loop for code page 932 text
    LineStream m_lines;  // UTF-8 text: escaping, widening and the line form

    State m_state = State::Text;
    std::string m_address;  // an 'h' and what follows it, while it spans blocks
    std::size_t m_undecided =
        0;  // UTF-8: the last bytes of m_address begin a character cut by the block's end
};

}  // namespace korimbe
