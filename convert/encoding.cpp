/*
 * Tests a source block by block for being well-formed UTF-8, and on request also for bytes that
 * code page 932 leaves undefined. Blocks go through feed in source order, which completes a
 * character cut by the previous block and hands the rest to scan; finish then judges what is still
 * waiting. The first malformed character ends both tests.
 */
#include "convert/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "convert/scan.h"
#include "settings/text_stream.h"

namespace korimbe {

void SourceCheck::scan(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        p = reinterpret_cast<const unsigned char*>(
            scan::findHigh(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)));
        if (p == end) return;
        const int n = utf8::charLength(p, end);
        if (n < 0) {
            // A character cut by the block's end is no error yet: its bytes wait in m_tail for the
            // next feed.
            m_tailSize = static_cast<std::size_t>(end - p);
            std::memcpy(m_tail, p, m_tailSize);
            return;
        }
        if (n == 0) {
            m_validUtf8 = false;
            return;
        }
        if (n >= 3) m_long = true;
        p += n;
    }
}

void SourceCheck::feed(std::string_view block) {
    // Blocks of 1 and 5 bytes compare 1 and then 2 bytes, and m_bom can turn true only at the
    // third.
    if (m_seen < utf8::kByteOrderMark.size()) {
        // The mark may come cut into blocks.
        const std::size_t part = std::min(utf8::kByteOrderMark.size() - m_seen, block.size());
        m_markSoFar = m_markSoFar && block.substr(0, part) == utf8::kByteOrderMark.substr(m_seen, part);
        m_seen += part;
        m_bom = m_markSoFar && m_seen == utf8::kByteOrderMark.size();
    }
    if (block.empty() || !m_validUtf8) return;
    auto p = reinterpret_cast<const unsigned char*>(block.data());
    const auto end = p + block.size();
    if (m_checkCp932 && !m_cp932Undefined) {
        m_scratch.clear();
        if (!m_decoder.append(block, m_scratch)) m_cp932Undefined = true;
    }
    if (m_tailSize) {
        // Complete the cut character with the first bytes of this block.
        const utf8::JoinedCut joined =
            utf8::joinCut(m_tail, m_tailSize, block.data(), block.data() + block.size());
        const int n = joined.length;
        if (n < 0) {
            std::memcpy(m_tail + m_tailSize, p, joined.taken);
            m_tailSize += joined.taken;
            return;
        }
        if (n == 0) {
            m_validUtf8 = false;
            return;
        }
        if (n >= 3) m_long = true;
        // Skips only this block's share: with 2 bytes waiting and a length of 3, p moves by 1.
        p += static_cast<std::size_t>(n) - m_tailSize;
        m_tailSize = 0;
    }
    scan(p, end);
}

void SourceCheck::finish() {
    // Must precede the code page test, which is skipped once the UTF-8 is malformed.
    if (m_tailSize) m_validUtf8 = false;
    m_tailSize = 0;
    if (m_checkCp932 && m_validUtf8) {
        m_scratch.clear();
        const std::size_t before = m_scratch.size();
        m_decoder.finish(m_scratch);
        if (m_scratch.size() != before) m_cp932Undefined = true;
    }
}

bool checkSource(const std::string& path, SourceCheck& check) {
    TextReader reader;
    if (!reader.open(path)) return false;
    for (std::string_view block; !check.settled() && !(block = reader.readBlock()).empty();)
        check.feed(block);
    const bool failed = reader.failed();
    const int error = reader.error();
    check.finish();
    // Set last, so that nothing called in between can overwrite the reader's error.
    if (failed) errno = error;
    return !failed;
}

}  // namespace korimbe
