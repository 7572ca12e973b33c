// The second half of the character loop: the bytes of each line, as they
// come, escaped, widened and written in the line form of the document. A
// line need not be held whole: it arrives in pieces of any size (its source
// bytes, and the link text the loop generates for an address), goes through
// the stages a bounded window at a time, and only a few bytes wait in each
// stage for the next piece. Each stage keeps its state between pieces in
// plain members, so a pass over a line can stop and resume anywhere.
#pragma once

#include <string>
#include <string_view>

#include "convert/document.h"
#include "convert/escape.h"
#include "convert/widen.h"

namespace korimbe {

class LineStream {
public:
    void configure(EscapeFlags escape, bool widen, const LineForm& form);

    // Source bytes of the current line (no line feed).
    void text(const char* p, const char* end, std::string& out) {
        if (p == end) return;
        start(out);
        if (m_plain && end - p <= kWindow) return void(out.append(p, end));
        piece(p, end, false, out);
    }
    void text(std::string_view bytes, std::string& out) {
        text(bytes.data(), bytes.data() + bytes.size(), out);
    }
    // The link text for an address: opening tag, the address as its target,
    // the address again as the visible text, closing tag. With escapeAmp on,
    // each & of the address is written as &amp; in both places.
    void link(std::string_view address, std::string& out);
    // Ends the current line (an empty one gets the empty form).
    void endLine(std::string& out) {
        if (!m_started) return void(out.append(m_form.empty));
        m_started = false;
        if (!m_plain) endStages(out);
        out.append(m_form.suffix);
    }

    // Whether the current line holds any byte yet.
    bool lineStarted() const { return m_started; }

    // Gives back the memory of a very long address.
    void trim(std::size_t keep) {
        if (m_link.capacity() > keep) std::string().swap(m_link);
    }

private:
    void start(std::string& out) {
        if (!m_started) out.append(m_form.prefix);
        m_started = true;
    }
    // Bytes of a line passed through the stages at once: the escaped window
    // waiting for widening is at most six times this.
    static constexpr std::ptrdiff_t kWindow = 64 * 1024;

    void piece(const char* p, const char* end, bool generated, std::string& out);
    void endStages(std::string& out);
    void appendAddress(std::string_view address);
    void addressPieces(std::string_view address, std::string& out);
    void generated(std::string_view bytes, std::string& out);
    void widen(const char* p, const char* end, std::string& out) { m_widener.append(p, end, out); }

    bool m_plain = true;  // neither escaping nor widening
    bool m_escapeOn = false;
    bool m_ampInLinks = false;
    bool m_widen = false;
    LineForm m_form;
    bool m_started = false;
    EscapeStream m_escape;
    Utf8WidenStream m_widener;
    std::string m_escaped;  // one escaped window, on its way to widening
    std::string m_link;     // the link text of one address
};

}  // namespace korimbe
