#include "convert/line_stream.h"

namespace korimbe {

namespace {

// Bytes of a line passed through the stages at once: the escaped window
// waiting for widening is at most six times this.
constexpr std::ptrdiff_t kWindow = 64 * 1024;

}  // namespace

void LineStream::configure(EscapeFlags escape, bool widen, const LineForm& form) {
    m_escapeOn = escape.any();
    m_ampInLinks = escape.amp;
    m_widen = widen;
    m_form = form;
    m_started = false;
    m_escape.reset(escape);
    m_widener.reset();
}

void LineStream::piece(const char* p, const char* end, bool generated, std::string& out) {
    while (p < end) {
        const char* q = end - p > kWindow ? p + kWindow : end;
        if (!m_escapeOn) {
            if (m_widen) {
                m_widener.append(p, q, out);
            } else {
                out.append(p, q);
            }
        } else if (!m_widen) {
            m_escape.append(p, q, generated, out);
        } else {
            const std::string_view escaped = m_escape.escape(p, q, generated, m_escaped);
            m_widener.append(escaped.data(), escaped.data() + escaped.size(), out);
        }
        p = q;
    }
}

void LineStream::text(const char* p, const char* end, std::string& out) {
    if (p == end) return;
    start(out);
    piece(p, end, false, out);
}

void LineStream::generated(std::string_view bytes, std::string& out) {
    piece(bytes.data(), bytes.data() + bytes.size(), true, out);
}

void LineStream::address(std::string_view address, std::string& out) {
    if (!m_ampInLinks) return generated(address, out);
    for (std::size_t amp; (amp = address.find('&')) != std::string_view::npos;) {
        generated(address.substr(0, amp), out);
        generated("&amp;", out);
        address.remove_prefix(amp + 1);
    }
    generated(address, out);
}

void LineStream::link(std::string_view address, std::string& out) {
    start(out);
    generated("<A HREF = \"", out);
    this->address(address, out);
    generated("\">", out);
    this->address(address, out);
    generated("</A>", out);
}

void LineStream::endLine(std::string& out) {
    if (!m_started) {
        out.append(m_form.empty);
        return;
    }
    m_started = false;
    if (m_escapeOn) {
        if (!m_widen) {
            m_escape.endLine(out);
        } else if (m_escape.holding()) {
            m_escaped.clear();
            m_escape.endLine(m_escaped);
            m_widener.append(m_escaped.data(), m_escaped.data() + m_escaped.size(), out);
        } else {
            m_escape.endLine(out);
        }
    }
    if (m_widen) m_widener.endLine(out);
    out.append(m_form.suffix);
}

}  // namespace korimbe
