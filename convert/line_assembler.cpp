#include "convert/line_assembler.h"

#include <array>
#include <cstring>

#include "convert/scan.h"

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
    m_lines.configure(
        EscapeFlags::from(setting.escapeQuote, setting.escapeAmp, setting.escapeLt, setting.escapeGt),
        setting.widenKana == "1", lineFormFor(form, setting, fileLineEnds));
    m_state = State::Text;
    m_firstBefore = false;
    m_address.clear();
}

// The line ends at lf; [start, lf) are its last bytes.
void LineAssembler::endLine(const char* start, const char* lf, std::string& out) {
    m_lines.text(start, lf, out);
    m_lines.endLine(out);
}

// Ordinary text, handed on a stretch at a time: from start up to an address,
// a line feed or the end of the block.
const char* LineAssembler::feedText(const char* p, const char* end, std::string& out) {
    const char* start = p;
    for (;;) {
        const char* q = m_links ? scan::findEither(p, end, '\n', 'h') : scan::findByte(p, end, '\n');
        if (q == end) {
            m_lines.text(start, end, out);
            return end;
        }
        if (*q == '\n') {
            endLine(start, q, out);
            p = start = q + 1;
            continue;
        }
        // The second byte of a double-byte character is never examined.
        if ((q == m_blockBegin || scan::isLeadByte(static_cast<unsigned char>(q[-1]))) &&
            scan::firstByteBefore(m_blockBegin, q, m_firstBefore)) {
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
            m_lines.text(start, q, out);
            m_address.assign(q, end);
            m_state = State::AfterH;
            return end;
        }
        if (std::memcmp(q, kScheme.data(), kScheme.size()) != 0) {
            p = q + 5;
            continue;
        }
        m_lines.text(start, q, out);
        const char* stop = findStop(q + 5, end);
        if (stop == end) {
            m_address.assign(q, end);
            m_state = State::Address;
            return end;
        }
        m_lines.link(std::string_view(q, static_cast<std::size_t>(stop - q)), out);
        if (*stop == '\n') {
            m_lines.endLine(out);
            p = start = stop + 1;
        } else {
            // The stop byte follows the link as text; it is no 'h'.
            start = stop;
            p = stop + 1;
        }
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
                        m_lines.text(m_address, out);
                        m_address.clear();
                        m_state = State::Text;
                    }
                } else if (p < end) {  // stopped by a line feed: no address
                    ++p;
                    m_lines.text(m_address, out);
                    m_address.clear();
                    m_state = State::Text;
                    m_lines.endLine(out);
                }
                break;
            }
            case State::Address: {
                // The one unbounded state: the address is written twice, so
                // it is kept until its end.
                const char* stop = findStop(p, end);
                m_address.append(p, stop);
                p = stop;
                if (p == end) break;
                m_lines.link(m_address, out);
                m_address.clear();
                m_state = State::Text;
                if (*p == '\n') {
                    m_lines.endLine(out);
                    ++p;
                }
                break;
            }
        }
    }
    m_firstBefore = scan::firstByteBefore(block.data(), end, m_firstBefore);
}

void LineAssembler::finish(std::string& out) {
    if (m_state == State::AfterH) {
        m_lines.text(m_address, out);
    } else if (m_state == State::Address) {
        m_lines.link(m_address, out);
    }
    m_address.clear();
    m_state = State::Text;
    m_firstBefore = false;
    if (m_lines.lineStarted()) m_lines.endLine(out);
}

void LineAssembler::trimBuffers(std::size_t keep) {
    if (m_address.capacity() > keep) std::string().swap(m_address);
    m_lines.trim(keep);
}

}  // namespace korimbe
