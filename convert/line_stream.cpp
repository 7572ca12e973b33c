/*
 * Takes the bytes of a line through escaping and then widening, and builds the link text for an
 * address. Text and links meet in piece, which runs the stages that are switched on over one
 * window at a time, so the buffer between them stays bounded. endStages then flushes what the
 * stages hold back, in the same order.
 */
#include "convert/line_stream.h"

namespace korimbe {

void LineStream::configure(EscapeFlags escape, bool widen, const LineForm& form) {
    m_escapeOn = escape.any();
    m_ampInLinks = escape.amp;
    m_widen = widen;
    m_plain = !m_escapeOn && !widen;
    m_form = form;
    m_started = false;
    m_escape.reset(escape);
    m_widener.reset();
}

void LineStream::piece(const char* p, const char* end, bool generated, std::string& out) {
    while (p < end) {
        // With a window of 65536 bytes, a piece of 150000 goes through as 65536, 65536 and 18928.
        const char* q = end - p > kWindow ? p + kWindow : end;
        if (!m_escapeOn) {
            if (m_widen) {
                widen(p, q, out);
            } else {
                out.append(p, q);
            }
        } else if (!m_widen) {
            m_escape.append(p, q, generated, out);
        } else {
            const std::string_view escaped = m_escape.escape(p, q, generated, m_escaped);
            widen(escaped.data(), escaped.data() + escaped.size(), out);
        }
        p = q;
    }
}

void LineStream::appendAddress(std::string_view address) {
    if (!m_ampInLinks) return void(m_link.append(address));
    // Each turn copies the text up to an &, writes the entity and drops both from the view: "a&b"
    // gives "a&amp;b". The text after the last & is appended below.
    for (std::size_t amp; (amp = address.find('&')) != std::string_view::npos;) {
        m_link.append(address.substr(0, amp));
        m_link.append("&amp;");
        address.remove_prefix(amp + 1);
    }
    m_link.append(address);
}

void LineStream::generated(std::string_view bytes, std::string& out) {
    piece(bytes.data(), bytes.data() + bytes.size(), true, out);
}

// An address longer than a window goes through in pieces, without a copy.
void LineStream::addressPieces(std::string_view address, std::string& out) {
    // With m_ampInLinks off the loop is skipped and the address goes on as one run.
    for (std::size_t amp; m_ampInLinks && (amp = address.find('&')) != std::string_view::npos;) {
        generated(address.substr(0, amp), out);
        generated("&amp;", out);
        address.remove_prefix(amp + 1);
    }
    generated(address, out);
}

// Made whole first: one piece through the stages costs less than five.
void LineStream::link(std::string_view address, std::string& out) {
    // The line prefix must come before the tag when a line begins with an address, and piece does
    // not write it.
    start(out);
    if (address.size() > static_cast<std::size_t>(kWindow)) {
        generated("<A HREF = \"", out);
        addressPieces(address, out);
        generated("\">", out);
        addressPieces(address, out);
        generated("</A>", out);
        return;
    }
    m_link.assign("<A HREF = \"");
    appendAddress(address);
    m_link.append("\">");
    appendAddress(address);
    m_link.append("</A>");
    piece(m_link.data(), m_link.data() + m_link.size(), true, out);
}

void LineStream::endStages(std::string& out) {
    if (m_escapeOn) {
        // Bytes the escaper still holds have to pass the widener before it ends its own line, so
        // they go by way of m_escaped. Written straight to out, they would miss the widening and
        // could overtake bytes held there.
        if (m_widen && m_escape.holding()) {
            m_escaped.clear();
            m_escape.endLine(m_escaped);
            widen(m_escaped.data(), m_escaped.data() + m_escaped.size(), out);
        } else {
            m_escape.endLine(out);
        }
    }
    if (m_widen) m_widener.endLine(out);
}

}  // namespace korimbe
