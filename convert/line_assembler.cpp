#include "convert/line_assembler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/encoding.h"
#include "convert/scan.h"

namespace korimbe {

namespace {

constexpr std::string_view kScheme = "http:";
constexpr std::string_view kSecureScheme = "https";  // and its ':'

// Bytes that end an address: the line feed, the ASCII characters that cannot
// stand in one, and (code page 932) the lead bytes of double-byte characters.
struct StopTable {
    std::array<bool, 256> stop{};
    constexpr StopTable() {
        for (unsigned char c : {'\n', '\\', '}', '{', '<', '>', '[', ']', '(', ')', '\'', '"', ' '})
            stop[c] = true;
    }
};
constexpr StopTable kAsciiStops;

// UTF-8: the first byte of every valid character of more than one byte stops
// too, except a half-width katakana; a byte that begins no valid character
// is data. cut: the bytes end inside a character that may stop the address.
const char* findUtf8Stop(const char* p, const char* end, bool& cut) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    cut = false;
    while (b < e) {
        const unsigned char c = *b;
        if (c < 0x80) {
            if (kAsciiStops.stop[c]) break;
            ++b;
            continue;
        }
        if (!utf8::mayBeginLong(c)) {
            ++b;
            continue;
        }
        const int n = utf8::charLength(b, e);
        if (n < 0) {
            cut = true;
            break;
        }
        if (n == 0) {
            ++b;
        } else if (n == 3 && utf8::isHalfWidthKana(b)) {
            b += 3;
        } else {
            break;
        }
    }
    return reinterpret_cast<const char*>(b);
}

// A UTF-8 character as wide as it is in code page 932: one unit for ASCII,
// half-width katakana and bytes that begin no character, two for the rest.
inline int units(const unsigned char* c, int length) {
    return length <= 1 || (length == 3 && utf8::isHalfWidthKana(c)) ? 1 : 2;
}

}  // namespace

void LineAssembler::configure(const Setting& setting, DocumentForm form, bool fileLineEnds) {
    m_links = setting.linkUrls == "1";
    m_https = setting.linkHttps == "1";
    m_utf8 = inputEncodingOf(setting) == InputEncoding::Utf8;
    const bool utf8Page = writesUtf8(setting);
    m_transcode = m_utf8 == utf8Page ? Transcode::None : utf8Page ? Transcode::ToUtf8 : Transcode::ToCp932;
    m_decoder.reset();
    m_encoder.reset();
    const bool widen = setting.widenKana == "1";
    m_widenEncoded = widen && m_transcode == Transcode::ToCp932;
    const EscapeFlags escape =
        EscapeFlags::from(setting.escapeQuote, setting.escapeAmp, setting.escapeLt, setting.escapeGt);
    const LineForm lineForm = lineFormFor(form, setting, fileLineEnds);
    if (!m_utf8) m_pass.configure({escape, m_links, m_https, widen, lineForm});
    m_lines.configure(escape, widen && !m_widenEncoded, lineForm);
    if (m_widenEncoded) {
        // The page's lines pass through as they are, their bytes widened.
        PassOptions widening;
        widening.widen = true;
        widening.form = {"", "\n", "\n"};
        m_widener.configure(widening);
    }
    m_state = State::Text;
    m_address.clear();
    m_undecided = 0;
}

// The line ends at lf; [start, lf) are its last bytes.
void LineAssembler::endLine(const char* start, const char* lf, std::string& out) {
    m_lines.text(start, lf, out);
    m_lines.endLine(out);
}

// q is an 'h'. An address starts when the bytes after it are "ttp:" (or
// "ttps:" with https links); those are four bytes of code page 932 text, so
// UTF-8 text reads characters worth four such bytes, and none of what is
// read starts another address. next: past the bytes read (NoAddress), past
// the scheme (Address), at the line feed that cut the reading (LineEnd).
LineAssembler::Window LineAssembler::examine(const char* q, const char* end, bool atEnd,
                                             const char*& next) const {
    const char* r = q + 1;
    for (int read = 0; read < 4;) {
        if (r == end) return atEnd ? (next = end, Window::NoAddress) : Window::More;
        if (*r == '\n') return next = r, Window::LineEnd;
        const auto* c = reinterpret_cast<const unsigned char*>(r);
        int n = utf8::charLength(c, reinterpret_cast<const unsigned char*>(end));
        if (n < 0) {
            if (!atEnd) return Window::More;
            n = 0;  // cut by the end of the source: bytes of data
        }
        read += units(c, n);
        r += n > 0 ? n : 1;
    }
    next = r;
    if (r - q != 5) return Window::NoAddress;
    if (std::memcmp(q, kScheme.data(), kScheme.size()) == 0) return Window::Address;
    if (!m_https || std::memcmp(q, kSecureScheme.data(), kSecureScheme.size()) != 0) return Window::NoAddress;
    if (r == end) return atEnd ? Window::NoAddress : Window::More;
    if (*r != ':') return Window::NoAddress;
    next = r + 1;
    return Window::Address;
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
        const char* next = nullptr;
        switch (examine(q, end, false, next)) {
            case Window::More:
                m_lines.text(start, q, out);
                m_address.assign(q, end);
                m_state = State::AfterH;
                return end;
            case Window::LineEnd:
                endLine(start, next, out);
                p = start = next + 1;
                continue;
            case Window::NoAddress:
                p = next;
                continue;
            case Window::Address:
                break;
        }
        m_lines.text(start, q, out);
        bool cut = false;
        const char* stop = findUtf8Stop(next, end, cut);
        if (stop == end || cut) {
            m_address.assign(q, end);
            m_undecided = static_cast<std::size_t>(end - stop);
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

// The bytes after an 'h' went on past a block: m_address holds them. Only
// the first few bytes of this block can decide.
const char* LineAssembler::afterH(const char* p, const char* end, std::string& out) {
    const std::size_t held = m_address.size();
    m_address.append(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), 16));
    const char* const joint = m_address.data();
    const char* next = nullptr;
    const Window window = examine(joint, joint + m_address.size(), false, next);
    if (window == Window::More) return p + (m_address.size() - held);
    // A character cut by the last block that turns out to be none can end
    // the window inside the bytes held: the rest of them (continuation
    // bytes, never an 'h') is text all the same.
    const std::size_t used = std::max(static_cast<std::size_t>(next - joint), held);
    const char* resume = p + (used - held);
    m_state = State::Text;
    if (window == Window::Address) {
        m_address.resize(used);
        m_state = State::Address;
        return resume;
    }
    m_lines.text(std::string_view(joint, used), out);
    m_address.clear();
    if (window == Window::LineEnd) {
        m_lines.endLine(out);
        ++resume;
    }
    return resume;
}

// The one unbounded state: the address is written twice, so it is kept
// until its end.
const char* LineAssembler::address(const char* p, const char* end, std::string& out) {
    if (m_undecided) {
        // A character cut by the last block's end: its first bytes end the
        // address, or are part of it.
        const std::size_t held = m_undecided;
        const utf8::JoinedCut joined = utf8::joinCut(
            reinterpret_cast<const unsigned char*>(m_address.data() + m_address.size() - held), held, p, end);
        const unsigned char* const joint = joined.joint;
        const int n = joined.length;
        if (n < 0) {
            m_address.append(p, joined.taken);
            m_undecided += joined.taken;
            return p + joined.taken;
        }
        m_undecided = 0;
        if (n > 0 && !(n == 3 && utf8::isHalfWidthKana(joint))) {
            m_address.resize(m_address.size() - held);
            m_lines.link(m_address, out);
            m_address.clear();
            m_state = State::Text;
            // The rest of the stop character follows as text.
            m_lines.text(std::string_view(reinterpret_cast<const char*>(joint), held), out);
            return p;
        }
        if (n > 0) {
            m_address.append(p, static_cast<std::size_t>(n) - held);
            p += static_cast<std::size_t>(n) - held;
        }
    }
    bool cut = false;
    const char* stop = findUtf8Stop(p, end, cut);
    if (stop == end || cut) {
        m_address.append(p, end);
        m_undecided = static_cast<std::size_t>(end - stop);
        return end;
    }
    m_address.append(p, stop);
    m_lines.link(m_address, out);
    m_address.clear();
    m_state = State::Text;
    if (*stop == '\n') {
        m_lines.endLine(out);
        return stop + 1;
    }
    return stop;
}

void LineAssembler::feedBytes(std::string_view block, std::string& out) {
    if (!m_utf8) return m_pass.feed(block.data(), block.data() + block.size(), out);
    const char* p = block.data();
    const char* const end = p + block.size();
    while (p < end) {
        switch (m_state) {
            case State::Text:
                p = feedText(p, end, out);
                break;
            case State::AfterH:
                p = afterH(p, end, out);
                break;
            case State::Address:
                p = address(p, end, out);
                break;
        }
    }
}

void LineAssembler::finishBytes(std::string& out) {
    if (!m_utf8) return m_pass.finish(out);
    if (m_state == State::AfterH) {
        const char* next = nullptr;
        const char* const joint = m_address.data();
        // Cut short by the end: an address only if its scheme is whole.
        if (examine(joint, joint + m_address.size(), true, next) == Window::Address) {
            m_lines.link(m_address, out);
        } else {
            m_lines.text(m_address, out);
        }
    } else if (m_state == State::Address) {
        m_lines.link(m_address, out);
    }
    m_address.clear();
    m_undecided = 0;
    m_state = State::Text;
    if (m_lines.lineStarted()) m_lines.endLine(out);
}

void LineAssembler::feed(std::string_view block, std::string& out) {
    switch (m_transcode) {
        case Transcode::None:
            return feedBytes(block, out);
        case Transcode::ToUtf8:
            m_raw.clear();
            feedBytes(block, m_raw);
            m_decoder.append(m_raw, out);
            return;
        case Transcode::ToCp932:
            m_raw.clear();
            feedBytes(block, m_raw);
            if (!m_widenEncoded) return m_encoder.append(m_raw, out);
            m_encoded.clear();
            m_encoder.append(m_raw, m_encoded);
            m_widener.feed(m_encoded.data(), m_encoded.data() + m_encoded.size(), out);
            return;
    }
}

void LineAssembler::finish(std::string& out) {
    if (m_transcode == Transcode::None) return finishBytes(out);
    m_raw.clear();
    finishBytes(m_raw);
    if (m_transcode == Transcode::ToUtf8) {
        m_decoder.append(m_raw, out);
        m_decoder.finish(out);
    } else if (!m_widenEncoded) {
        m_encoder.append(m_raw, out);
        m_encoder.finish(out);
    } else {
        m_encoded.clear();
        m_encoder.append(m_raw, m_encoded);
        m_encoder.finish(m_encoded);
        m_widener.feed(m_encoded.data(), m_encoded.data() + m_encoded.size(), out);
        m_widener.finish(out);
    }
}

void LineAssembler::trimBuffers(std::size_t keep) {
    if (m_address.capacity() > keep) std::string().swap(m_address);
    if (m_raw.capacity() > keep) std::string().swap(m_raw);
    if (m_encoded.capacity() > keep) std::string().swap(m_encoded);
    m_lines.trim(keep);
    m_pass.trim(keep);
}

}  // namespace korimbe
