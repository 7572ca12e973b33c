/*
 * Sends each block of a source down one of three paths. UTF-8 text goes through m_utf8Pass, which
 * also encodes it for a Shift_JIS page; code page 932 text goes through m_pass straight to out,
 * or, for a UTF-8 page, into m_raw and from there through m_decoder. The other methods follow the
 * two flags set by configure, so these change only between sources.
 */
#include "convert/pass/line_assembler.h"

namespace korimbe {

void LineAssembler::configure(const ConversionOptions& conversion, bool fileLineEnds) {
    m_utf8 = conversion.input == InputEncoding::Utf8;
    const bool utf8Page = conversion.utf8Page;
    // UTF-8 text on a Shift_JIS page is encoded by its pass.
    m_toUtf8 = !m_utf8 && utf8Page;
    // m_toUtf8 may just have changed, and whether m_pass may hold depends on it.
    hold(m_holding);
    m_decoder.reset();
    PassOptions options;
    options.escape = conversion.escape;
    options.links = conversion.links;
    options.https = conversion.https;
    options.widen = conversion.widen;
    options.form = lineFormFor(conversion, fileLineEnds);
    if (m_utf8) {
        m_utf8Pass.configure(options, !utf8Page);
    } else {
        m_pass.configure(options);
    }
}

void LineAssembler::feed(std::string_view block, std::string& out) {
    if (m_utf8) return m_utf8Pass.feed(block.data(), block.data() + block.size(), out);
    if (!m_toUtf8) return m_pass.feed(block.data(), block.data() + block.size(), out);
    // Emptied first, or the last block's lines would be decoded twice; m_pass never holds on this
    // path, so its lines land here.
    m_raw.clear();
    m_pass.feed(block.data(), block.data() + block.size(), m_raw);
    m_decoder.append(m_raw, out);
}

void LineAssembler::finish(std::string& out) {
    if (m_utf8) return m_utf8Pass.finish(out);
    if (!m_toUtf8) return m_pass.finish(out);
    m_raw.clear();
    m_pass.finish(m_raw);
    m_decoder.append(m_raw, out);
    m_decoder.finish(out);
}

// Text decoded on its way to the page goes through out: nothing is held.
void LineAssembler::hold(bool on) {
    m_holding = on;
    m_pass.hold(on && !m_toUtf8);
    m_utf8Pass.hold(on);
}

std::string_view LineAssembler::held() const {
    if (m_utf8) return m_utf8Pass.held();
    return m_toUtf8 ? std::string_view() : m_pass.held();
}

void LineAssembler::dropHeld() {
    if (m_utf8) return m_utf8Pass.dropHeld();
    if (!m_toUtf8) m_pass.dropHeld();
}

void LineAssembler::trimBuffers(std::size_t keep) {
    if (m_raw.capacity() > keep) std::string().swap(m_raw);
    m_pass.trim(keep);
    m_utf8Pass.trim(keep);
}

}  // namespace korimbe
