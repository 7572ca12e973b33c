#include "convert/escape.h"

#include <cstring>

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

// Escapes [p, end) onto out. Only " & < > can change, so the runs between
// them are copied whole.
void escapeRange(std::string& out, const char* p, const char* end, EscapeFlags flags) {
    while (p < end) {
        const char* q = scan::findSpecial(p, end);
        out.append(p, q);
        if (q == end) return;
        p = q;
        if (*p == '<' && static_cast<std::size_t>(end - p) >= kLinkStart.size() &&
            std::memcmp(p, kLinkStart.data(), kLinkStart.size()) == 0) {
            // Link text: copied through its second '>'; the byte after it is
            // escaped but not tested for another link start.
            const char* first = scan::findByte(p, end, '>');
            const char* second = first == end ? end : scan::findByte(first + 1, end, '>');
            if (second == end) {
                out.append(p, end);
                return;
            }
            out.append(p, second + 1);
            p = second + 1;
            if (p == end) return;
        }
        appendByte(out, *p, flags);
        ++p;
    }
}

}  // namespace

EscapeFlags EscapeFlags::from(std::string_view escapeQuote, std::string_view escapeAmp,
                              std::string_view escapeLt, std::string_view escapeGt) {
    return {escapeQuote == "1", escapeAmp == "1", escapeLt == "1", escapeGt == "1"};
}

void EscapeHtmlInto(std::string& out, std::string_view line, EscapeFlags flags) {
    escapeRange(out, line.data(), line.data() + line.size(), flags);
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
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* first = scan::findSpecial(begin, end);
    if (first == end) return line;
    buffer.assign(begin, first);
    escapeRange(buffer, first, end, flags);
    return buffer;
}

}  // namespace korimbe
