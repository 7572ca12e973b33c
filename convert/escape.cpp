#include "convert/escape.h"

#include <cstring>

#include "convert/detail/testing.h"
#include "convert/scan.h"

namespace korimbe {

namespace {

constexpr std::string_view kLinkStart = "<A HREF";

inline void appendByte(std::string& out, char c, EscapeFlags flags) {
    switch (c) {
        case '"':
            if (flags.quote) return void(out.append("&quot;"));
            break;
        case '&':
            if (flags.amp) return void(out.append("&amp;"));
            break;
        case '<':
            if (flags.lt) return void(out.append("&lt;"));
            break;
        case '>':
            if (flags.gt) return void(out.append("&gt;"));
            break;
        default:
            break;
    }
    out.push_back(c);
}

constexpr EscapeFlags kNone{};

}  // namespace

void EscapeStream::releaseMatch(std::string& out) {
    appendByte(out, '<', m_matchGenerated ? kNone : m_flags);
    out.append(kLinkStart.data() + 1, m_match - 1U);
    m_match = 0;
}

// Link text runs from its start through the second '>' after it; the byte
// after it is escaped but not tested for another start.
void EscapeStream::append(const char* p, const char* end, bool generated, std::string& out) {
    const EscapeFlags flags = generated ? kNone : m_flags;
    while (p < end) {
        if (m_match) {
            while (p < end && m_match < kLinkStart.size() && *p == kLinkStart[m_match]) {
                ++m_match;
                ++p;
            }
            if (m_match == kLinkStart.size()) {
                out.append(kLinkStart);
                m_match = 0;
                m_copy = 2;
                continue;
            }
            if (p == end) return;
            releaseMatch(out);
        }
        if (m_copy) {
            const char* gt = scan::findByte(p, end, '>');
            if (gt == end) {
                out.append(p, end);
                return;
            }
            out.append(p, gt + 1);
            p = gt + 1;
            if (--m_copy == 0) m_untested = true;
            continue;
        }
        if (m_untested) {
            m_untested = false;
            appendByte(out, *p++, flags);
            continue;
        }
        const char* q = scan::findSpecial(p, end);
        out.append(p, q);
        if (q == end) return;
        if (*q == '<') {
            m_match = 1;
            m_matchGenerated = generated;
        } else {
            appendByte(out, *q, flags);
        }
        p = q + 1;
    }
}

std::string_view EscapeStream::escape(const char* p, const char* end, bool generated, std::string& buffer) {
    if (!generated && !m_match && !m_copy && !m_untested) {
        const char* first = scan::findSpecial(p, end);
        if (first == end) return {p, static_cast<std::size_t>(end - p)};
        buffer.assign(p, first);
        p = first;
    } else {
        buffer.clear();
    }
    append(p, end, generated, buffer);
    return buffer;
}

void EscapeStream::endLine(std::string& out) {
    if (m_match) releaseMatch(out);
    m_copy = 0;
    m_untested = false;
}

EscapeFlags EscapeFlags::from(std::string_view escapeQuote, std::string_view escapeAmp,
                              std::string_view escapeLt, std::string_view escapeGt) {
    return {escapeQuote == "1", escapeAmp == "1", escapeLt == "1", escapeGt == "1"};
}

void EscapeHtmlInto(std::string& out, std::string_view line, EscapeFlags flags) {
    EscapeStream stream;
    stream.reset(flags);
    stream.append(line.data(), line.data() + line.size(), false, out);
    stream.endLine(out);
}

void EscapeHtmlInto(std::string& out, std::string_view line, std::string_view escapeQuote,
                    std::string_view escapeAmp, std::string_view escapeLt, std::string_view escapeGt) {
    EscapeHtmlInto(out, line, EscapeFlags::from(escapeQuote, escapeAmp, escapeLt, escapeGt));
}

std::string EscapeHtml(std::string_view line, std::string_view escapeQuote, std::string_view escapeAmp,
                       std::string_view escapeLt, std::string_view escapeGt) {
    std::string out;
    out.reserve(line.size());
    EscapeHtmlInto(out, line, escapeQuote, escapeAmp, escapeLt, escapeGt);
    return out;
}

std::string_view escapeLine(std::string_view line, EscapeFlags flags, std::string& buffer) {
    if (!flags.any()) return line;
    EscapeStream stream;
    stream.reset(flags);
    const std::string_view escaped = stream.escape(line.data(), line.data() + line.size(), false, buffer);
    if (!stream.holding()) return escaped;
    // Only a piece that changed can end in a start still waiting.
    stream.endLine(buffer);
    return buffer;
}

}  // namespace korimbe
