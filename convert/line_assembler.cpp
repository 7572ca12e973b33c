#include "convert/line_assembler.h"

#include "convert/encoding.h"

namespace korimbe {

void LineAssembler::configure(const Setting& setting, DocumentForm form, bool fileLineEnds) {
    m_utf8 = inputEncodingOf(setting) == InputEncoding::Utf8;
    const bool utf8Page = writesUtf8(setting);
    m_transcode = m_utf8 == utf8Page ? Transcode::None : utf8Page ? Transcode::ToUtf8 : Transcode::ToCp932;
    m_decoder.reset();
    m_encoder.reset();
    PassOptions options;
    options.escape = EscapeFlags::from(setting.escapeQuote, setting.escapeAmp, setting.escapeLt, setting.escapeGt);
    options.links = setting.linkUrls == "1";
    options.https = setting.linkHttps == "1";
    // UTF-8 text on a Shift_JIS page is widened before it is encoded: the
    // references written for what code page 932 cannot hold come after
    // widening, and they, like every character between a kana and a mark,
    // keep the two apart either way.
    options.widen = setting.widenKana == "1";
    options.form = lineFormFor(form, setting, fileLineEnds);
    if (m_utf8) {
        m_utf8Pass.configure(options);
    } else {
        m_pass.configure(options);
    }
}

void LineAssembler::feedBytes(std::string_view block, std::string& out) {
    if (m_utf8) return m_utf8Pass.feed(block.data(), block.data() + block.size(), out);
    m_pass.feed(block.data(), block.data() + block.size(), out);
}

void LineAssembler::finishBytes(std::string& out) {
    if (m_utf8) return m_utf8Pass.finish(out);
    m_pass.finish(out);
}

void LineAssembler::feed(std::string_view block, std::string& out) {
    if (m_transcode == Transcode::None) return feedBytes(block, out);
    m_raw.clear();
    feedBytes(block, m_raw);
    if (m_transcode == Transcode::ToUtf8) {
        m_decoder.append(m_raw, out);
    } else {
        m_encoder.append(m_raw, out);
    }
}

void LineAssembler::finish(std::string& out) {
    if (m_transcode == Transcode::None) return finishBytes(out);
    m_raw.clear();
    finishBytes(m_raw);
    if (m_transcode == Transcode::ToUtf8) {
        m_decoder.append(m_raw, out);
        m_decoder.finish(out);
    } else {
        m_encoder.append(m_raw, out);
        m_encoder.finish(out);
    }
}

void LineAssembler::trimBuffers(std::size_t keep) {
    if (m_raw.capacity() > keep) std::string().swap(m_raw);
    m_pass.trim(keep);
    m_utf8Pass.trim(keep);
}

}  // namespace korimbe
