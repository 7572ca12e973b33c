#include "convert/line_assembler.h"

#include <array>
#include <cstring>

#include "convert/scan.h"
#include "convert/widen.h"

namespace korimbe {

namespace {

constexpr std::string_view kScheme = "http:";

// Bytes that end an address: the line feed, the ASCII characters that cannot
// stand in one, and the lead bytes of double-byte characters.
struct StopTable {
    std::array<bool, 256> stop{};
    constexpr StopTable() {
        for (unsigned char c : {'\n', '\\', '}', '{', '<', '>', '[', ']', '(', ')', '\'', '"', ' '})
            stop[c] = true;
        for (int c = 0; c < 256; ++c) stop[c] = stop[c] || scan::isLeadByte(static_cast<unsigned char>(c));
    }
};
constexpr StopTable kStops;

inline const char* findStop(const char* p, const char* end) {
    while (p < end && !kStops.stop[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

}  // namespace

void LineAssembler::configure(const Setting& setting, DocumentForm form, bool fileLineEnds) {
    m_links = setting.linkUrls == "1";
    m_widen = setting.widenKana == "1";
    m_escape = EscapeFlags::from(setting.escapeQuote, setting.escapeAmp, setting.escapeLt, setting.escapeGt);
    m_form = lineFormFor(form, setting, fileLineEnds);
    m_state = State::Text;
    m_firstBefore = false;
    m_line.clear();
    m_address.clear();
}

void LineAssembler::flush(std::string_view line, std::string& out) {
    std::string_view text = escapeLine(line, m_escape, m_escaped);
    if (m_widen) text = widenLine(text, m_widened);
    appendLine(out, m_form, text);
}

void LineAssembler::appendLink(std::string_view address) {
    m_line += "<A HREF = \"";
    m_line += address;
    m_line += "\">";
    m_line += address;
    m_line += "</A>";
}

// The line ends at lf: its bytes are m_line followed by [start, lf).
void LineAssembler::endLine(const char* start, const char* lf, std::string& out) {
    if (m_line.empty()) {
        flush(std::string_view(start, static_cast<std::size_t>(lf - start)), out);
        return;
    }
    m_line.append(start, lf);
    flush(m_line, out);
    m_line.clear();
}

// Ordinary text. The bytes of the current line are left in the block and
// only copied into m_line when a link is inserted or the block ends first.
const char* LineAssembler::feedText(const char* p, const char* end, std::string& out) {
    const char* start = p;
    for (;;) {
        const char* q = m_links ? scan::findEither(p, end, '\n', 'h') : scan::findByte(p, end, '\n');
        if (q == end) {
            m_line.append(start, end);
            return end;
        }
        if (*q == '\n') {
            endLine(start, q, out);
            p = start = q + 1;
            continue;
        }
        // The second byte of a double-byte character is never examined.
        if (scan::firstByteBefore(m_blockBegin, q, m_firstBefore)) {
            p = q + 1;
            continue;
        }
        // An 'h' and up to four bytes after it, cut short by a line feed.
        // These bytes are never examined for another address.
        const char* limit = end - q > 5 ? q + 5 : end;
        const char* lf = scan::findByte(q + 1, limit, '\n');
        if (lf != limit) {
            endLine(start, lf, out);
            p = start = lf + 1;
            continue;
        }
        if (limit - q < 5) {
            m_line.append(start, q);
            m_address.assign(q, end);
            m_state = State::AfterH;
            return end;
        }
        if (std::memcmp(q, kScheme.data(), kScheme.size()) != 0) {
            p = q + 5;
            continue;
        }
        m_line.append(start, q);
        const char* stop = findStop(q + 5, end);
        if (stop == end) {
            m_address.assign(q, end);
            m_state = State::Address;
            return end;
        }
        appendLink(std::string_view(q, static_cast<std::size_t>(stop - q)));
        if (*stop == '\n') {
            flush(m_line, out);
            m_line.clear();
        } else {
            m_line.push_back(*stop);
        }
        p = start = stop + 1;
    }
}

void LineAssembler::feed(std::string_view block, std::string& out) {
    const char* p = block.data();
    const char* const end = p + block.size();
    m_blockBegin = p;
    while (p < end) {
        switch (m_state) {
            case State::Text:
                p = feedText(p, end, out);
                break;
            case State::AfterH: {
                while (m_address.size() < kScheme.size() && p < end && *p != '\n') m_address.push_back(*p++);
                if (m_address.size() == kScheme.size()) {
                    if (m_address == kScheme) {
                        m_state = State::Address;
                    } else {
                        m_line += m_address;
                        m_address.clear();
                        m_state = State::Text;
                    }
                } else if (p < end) {  // stopped by a line feed: no address
                    ++p;
                    m_line += m_address;
                    m_address.clear();
                    m_state = State::Text;
                    flush(m_line, out);
                    m_line.clear();
                }
                break;
            }
            case State::Address: {
                const char* stop = findStop(p, end);
                m_address.append(p, stop);
                p = stop;
                if (p == end) break;
                appendLink(m_address);
                m_address.clear();
                m_state = State::Text;
                if (*p == '\n') {
                    flush(m_line, out);
                    m_line.clear();
                } else {
                    m_line.push_back(*p);
                }
                ++p;
                break;
            }
        }
    }
    m_firstBefore = scan::firstByteBefore(block.data(), end, m_firstBefore);
}

void LineAssembler::finish(std::string& out) {
    if (m_state == State::AfterH) {
        m_line += m_address;
    } else if (m_state == State::Address) {
        appendLink(m_address);
    }
    m_address.clear();
    m_state = State::Text;
    m_firstBefore = false;
    if (!m_line.empty()) {
        flush(m_line, out);
        m_line.clear();
    }
}

void LineAssembler::trimBuffers(std::size_t keep) {
    for (std::string* buffer : {&m_line, &m_address, &m_escaped, &m_widened}) {
        if (buffer->capacity() > keep) std::string().swap(*buffer);
    }
}

}  // namespace korimbe
