#include "convert/run/chunk_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/text_stream.h"
#include "convert/pass/encoding.h"
#include "convert/pass/escape.h"
#include "convert/pass/scan.h"

namespace korimbe {

namespace {

constexpr std::string_view kLinkStart = "<A HREF";

constexpr std::string_view kScheme = "http:";
constexpr std::size_t kReadSize = 64 * 1024;

// The ASCII bytes that end an address.
struct AddressStops {
    bool stop[128] = {};
    constexpr AddressStops() {
        for (const unsigned char c : scan::kAddressStops) stop[c] = true;
    }
};
constexpr AddressStops kAddressStops;

const char* findAddressStop(const char* p, const char* end) {
    while (p < end &&
           !(static_cast<unsigned char>(*p) < 128 && kAddressStops.stop[static_cast<unsigned char>(*p)]))
        ++p;
    return p;
}

// The last c in [begin, begin + size), or null: the C library's own search
// where it has one.
const void* findLastByte(const char* begin, char c, std::size_t size) {
#ifdef __GLIBC__
    return ::memrchr(begin, c, size);
#else
    const std::size_t at = std::string_view(begin, size).rfind(c);
    return at == std::string_view::npos ? nullptr : begin + at;
#endif
}

// The last "http:" in [begin, end), or null. Whether the engine takes it for
// an address does not matter: counting one too many only cuts less.
const char* lastScheme(const char* begin, const char* end) {
    for (const char* limit = end; const char* colon = static_cast<const char*>(
                                      findLastByte(begin, ':', static_cast<std::size_t>(limit - begin)));
         limit = colon) {
        if (colon - begin >= 4 && std::memcmp(colon - 4, kScheme.data(), 4) == 0) return colon - 4;
    }
    return nullptr;
}

const char* lastByte(const char* begin, const char* end, char c) {
    return static_cast<const char*>(findLastByte(begin, c, static_cast<std::size_t>(end - begin)));
}

// How many '>' lie in [p, end), counting up to two.
int greaterThans(const char* p, const char* end) {
    int count = 0;
    for (; count < 2 && (p = static_cast<const char*>(std::memchr(p, '>', end - p))); ++p) ++count;
    return count;
}

// The last link text start of the source bytes in [begin, end), or null.
const char* lastLinkStart(const char* begin, const char* end) {
    for (const char* limit = end; const char* lt = lastByte(begin, limit, '<'); limit = lt) {
        if (end - lt >= static_cast<std::ptrdiff_t>(kLinkStart.size()) &&
            std::memcmp(lt, kLinkStart.data(), kLinkStart.size()) == 0)
            return lt;
    }
    return nullptr;
}

}  // namespace

void Chunk::reserve(std::size_t bytes) {
    if (bytes <= capacity) return;
    bytes = std::max(bytes, 2 * capacity);
    std::unique_ptr<char[]> grown(new char[bytes]);
    if (size) std::memcpy(grown.get(), data.get(), size);
    data = std::move(grown);
    capacity = bytes;
}

void Chunk::release() {
    data.reset();
    size = capacity = 0;
}

CutRules CutRules::from(const ConversionOptions& options) {
    CutRules rules;
    rules.escape = options.escape.any();
    rules.widen = options.widen;
    rules.inside = options.input == InputEncoding::Cp932 && !options.https;
    return rules;
}

bool ChunkReader::next(Chunk& chunk) {
    chunk.size = 0;
    if (m_done) return false;
    chunk.startsInside = m_previous == ChunkEnd::Inside;
    chunk.continues = m_previous == ChunkEnd::Open;
    std::size_t goal = std::max(m_target, m_carry.size());
    if (!m_carry.empty()) {
        chunk.reserve(m_carry.size());
        std::memcpy(chunk.data.get(), m_carry.data(), m_carry.size());
    }
    chunk.size = m_carry.size();
    m_carry.clear();
    for (;;) {
        // Straight into the chunk: the bytes are copied out of the file once.
        while (!m_fileEnded && chunk.size < goal) {
            // Into the room the chunk has; where it must grow, a read at a
            // time, so that a small source never takes the room of a whole
            // chunk.
            const std::size_t want =
                std::min(goal - chunk.size, std::max(kReadSize, chunk.capacity - chunk.size));
            chunk.reserve(chunk.size + want);
            const std::size_t n = m_reader.readRaw(chunk.data.get() + chunk.size, want);
            chunk.size += n;
            if (n < want) m_fileEnded = true;
        }
        if (m_fileEnded) {
            chunk.end = ChunkEnd::Source;
            m_done = true;
            // An open line still needs its end, even with no byte left.
            return chunk.size > 0 || chunk.continues;
        }
        const char* const bytes = chunk.data.get();
        std::size_t cut;
        ChunkEnd end;
        if (const char* lf = lastByte(bytes, bytes + chunk.size, '\n')) {
            cut = static_cast<std::size_t>(lf - bytes) + 1;
            end = ChunkEnd::Line;
        } else if ((cut = insideCut(bytes, chunk.size)) != 0) {
            end = ChunkEnd::Inside;
        } else {
            // A CR goes with the bytes after it, which tell whether it is a
            // line end.
            cut = chunk.size - (bytes[chunk.size - 1] == '\r' ? 1 : 0);
            end = ChunkEnd::Open;
            if (cut == 0) {
                goal = chunk.size + 1;
                continue;
            }
        }
        m_carry.assign(bytes + cut, chunk.size - cut);
        chunk.size = cut;
        chunk.end = end;
        if (end == ChunkEnd::Line) {
            m_lessThan = false;
            m_greaterAfter = 0;
            m_inAddress = false;
        } else {
            scanLine(bytes, cut);
        }
        m_previous = end;
        return true;
    }
}

// Keeps what the cut of a later chunk of the same line needs to know of the
// link text starts before it.
void ChunkReader::scanLine(const char* bytes, std::size_t size) {
    const char* const end = bytes + size;
    // An address may run on from a scheme cut by the chunk's end, too.
    const std::size_t schemeTail = std::min(size, kScheme.size() - 1);
    if (std::memchr(end - schemeTail, 'h', schemeTail)) {
        m_inAddress = true;
    } else if (const char* scheme = lastScheme(bytes, end)) {
        m_inAddress = findAddressStop(scheme + kScheme.size(), end) == end;
    } else if (m_inAddress) {
        m_inAddress = findAddressStop(bytes, end) == end;
    }
    // A start may run on into the next chunk: count it as one.
    const std::size_t tail = std::min(size, kLinkStart.size() - 1);
    if (std::memchr(end - tail, '<', tail)) {
        m_lessThan = true;
        m_greaterAfter = 0;
    } else if (const char* start = lastLinkStart(bytes, end)) {
        m_lessThan = true;
        m_greaterAfter = greaterThans(start + 1, end);
    } else if (m_lessThan) {
        m_greaterAfter = std::min(2, m_greaterAfter + greaterThans(bytes, end));
    }
}

// A cut p in the second half of the chunk after which the character loop
// starts afresh as if a line began there, and before which it holds nothing
// back: the line's conversion is the two halves' conversions joined. 0 when
// there is none. The bytes before p hold no line feed, so any CR among them
// is a byte of the text.
std::size_t ChunkReader::insideCut(const char* bytes, std::size_t size) const {
    constexpr std::size_t kBefore = 8;  // bytes before p that decide
    if (!m_rules.inside || size <= kBefore) return 0;
    std::size_t low = std::max(size / 2, kBefore);
    if (m_rules.escape) {
        // Link text from a start in the source is copied through its second
        // '>': the cut comes after those of the last start.
        const char* from = bytes;
        int need = m_lessThan ? 2 - m_greaterAfter : 0;
        if (const char* start = lastLinkStart(bytes, bytes + size)) {
            from = start + 1;
            need = 2;
        }
        for (; need > 0; --need) {
            const char* gt = static_cast<const char*>(std::memchr(from, '>', bytes + size - from));
            if (!gt) return 0;
            from = gt + 1;
        }
        low = std::max(low, static_cast<std::size_t>(from - bytes));
    }
    // After an ASCII byte only an address may run on: from the first byte
    // that ends the last one, any ASCII byte will do.
    std::size_t asciiLow = low;
    {
        const char* const end = bytes + size;
        const char* scheme = lastScheme(bytes, end);
        if (scheme || m_inAddress) {
            const char* stop = findAddressStop(scheme ? scheme + kScheme.size() : bytes, end);
            asciiLow = stop == end ? size : std::max(low, static_cast<std::size_t>(stop - bytes) + 1);
        }
    }
    const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t p = size - 1; p >= low; --p) {
        const unsigned char next = byte(p);
        const unsigned char last = byte(p - 1);
        // The next part must start a line that is not empty.
        if (next == '\n' || next == '\r' || next == 0x1A) continue;
        // No 'h' whose four bytes run past p, and no link text start waiting.
        bool held = false;
        for (std::size_t k = 1; k <= 7 && !held; ++k) {
            const unsigned char c = byte(p - k);
            held = (k <= 5 && c == 'h') || (m_rules.escape && c == '<');
        }
        if (held) continue;
        // An ASCII character of its own (from 0x40 on it may be the second
        // byte of a double-byte character, below). A '>' may end link text,
        // and the byte after it is never taken for the start of more.
        const bool single = last < 0x40 || !m_rules.doubleByte || !scan::isLeadByte(byte(p - 2));
        if (p >= asciiLow && last < 0x80 && single && last != '\r' && last != '>') return p;
        // After a double-byte character: its first byte ended any address,
        // and a byte that is never a first byte leaves p at a character's
        // start. A sound mark at p may join the kana before it.
        if (m_rules.doubleByte && scan::isLeadByte(byte(p - 2)) && !scan::isLeadByte(last) && last != '\r' &&
            !(m_rules.widen && (next == 0x81 || next == 0xDE || next == 0xDF)))
            return p;
    }
    return 0;
}

bool convertChunk(Chunk& chunk, LineAssembler& lines, const ConversionOptions& options,
                  const LineForm& lineForm, std::string& out, std::size_t& skip, std::size_t& unskipped,
                  std::string_view* held) {
    std::size_t stop = chunk.size;
    const std::size_t length = toTextMode(chunk.data.get(), chunk.size, stop);
    const bool ended = stop < chunk.size;
    if (!chunk.continues) lines.configure(options, true);
    const std::size_t begin = out.size();
    lines.feed(std::string_view(chunk.data.get(), length), out);
    if (ended || chunk.end != ChunkEnd::Open) lines.finish(out);
    std::string_view page = held ? lines.held() : std::string_view();
    if (!page.empty() && out.size() > begin) {
        // Some of it went to out: all of it goes there.
        out.append(page);
        lines.dropHeld();
        page = {};
    }
    const std::size_t produced = page.empty() ? out.size() - begin : page.size();
    // A part of a line cut Inside is converted as a line of its own: its
    // opening or its end belongs to the chunk beside it. The opening comes
    // first whenever it comes, in a later chunk too when an address holds it
    // back past an Open cut.
    if (chunk.startsInside) unskipped = lineForm.prefix.size();
    skip = std::min(unskipped, produced);
    unskipped -= skip;
    if (!ended && chunk.end == ChunkEnd::Inside) {
        if (page.empty()) {
            out.resize(out.size() - lineForm.suffix.size());
        } else {
            page.remove_suffix(lineForm.suffix.size());
        }
    }
    if (held) *held = page;
    return ended;
}

}  // namespace korimbe
