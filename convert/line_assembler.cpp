/*
 * Sends source blocks through the pass for their encoding and, for code page 932 text on a UTF-8
 * page, through a decoder after it. configure fixes this route before the first feed, and feed and
 * finish both follow it.
 */
#include "convert/line_assembler.h"

#include "convert/encoding.h"

namespace korimbe {

void LineAssembler::configure(const Setting& setting, DocumentForm form, bool fileLineEnds) {
    m_utf8 = inputEncodingOf(setting) == InputEncoding::Utf8;
    const bool utf8Page = writesUtf8(setting);
    // UTF-8 text on a Shift_JIS page is encoded by its pass.
    m_toUtf8 = !m_utf8 && utf8Page;
    m_decoder.reset();
    PassOptions options;
    options.escape =
        EscapeFlags::from(setting.escapeQuote, setting.escapeAmp, setting.escapeLt, setting.escapeGt);
    options.links = setting.linkUrls == "1";
    options.https = setting.linkHttps == "1";
    options.widen = setting.widenKana == "1";
    options.form = lineFormFor(form, setting, fileLineEnds);
    if (m_utf8) {
        m_utf8Pass.configure(options, !utf8Page);
    } else {
        m_pass.configure(options);
    }
}

void LineAssembler::feed(std::string_view block, std::string& out) {
    if (m_utf8) return m_utf8Pass.feed(block.data(), block.data() + block.size(), out);
    if (!m_toUtf8) return m_pass.feed(block.data(), block.data() + block.size(), out);
    m_raw.clear();
    m_pass.feed(block.data(), block.data() + block.size(), m_raw);
    // The decoder is a member that lives across calls, so a character cut between two outputs of
    // the pass can still be joined.
    m_decoder.append(m_raw, out);
}

void LineAssembler::finish(std::string& out) {
    if (m_utf8) return m_utf8Pass.finish(out);
    if (!m_toUtf8) return m_pass.finish(out);
    m_raw.clear();
    m_pass.finish(m_raw);
    // The last bytes of the pass must reach the decoder before it is finished.
    m_decoder.append(m_raw, out);
    m_decoder.finish(out);
}

void LineAssembler::trimBuffers(std::size_t keep) {
    // clear() keeps the capacity; swapping with an empty string releases it.
    if (m_raw.capacity() > keep) std::string().swap(m_raw);
    m_pass.trim(keep);
    m_utf8Pass.trim(keep);
}

}  // namespace korimbe
