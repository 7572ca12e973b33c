#include "base/text_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/crash_point.h"
#include "cp932/isa.h"
#include "os/file.h"

#if defined(KORIMBE_ISA_SSE2)
#include <emmintrin.h>
#endif
// Processors that compress a vector's bytes take the text mode 64 bytes at
// a time.
#if defined(KORIMBE_ISA_WIDE)
#define KORIMBE_TEXT_MODE_AVX512 1
#include <immintrin.h>
#else
#define KORIMBE_TEXT_MODE_AVX512 0
#endif

namespace korimbe {

namespace {

constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
constexpr char kEndOfText = '\x1A';

bool syncToDevice(std::FILE* file) { return os::sync(file).ok(); }

// Moves [p, end) down to o (below p), each CR LF as LF, and returns where
// the bytes end. A CR that is the last byte stays. Each stretch up to the
// next CR LF moves by the CRs dropped so far.
char* compactLines(char* o, const char* p, const char* end) {
    for (const char* cr = p;
         (cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr))));) {
        const char* next = cr + 1;
        if (next == end) break;
        if (*next == '\n') {
            const auto n = static_cast<std::size_t>(cr - p);
            std::memmove(o, p, n);
            o += n;
            p = next;  // the LF starts the next stretch
        }
        cr = next;
    }
    const auto n = static_cast<std::size_t>(end - p);
    std::memmove(o, p, n);
    return o + n;
}

// The ways of one translation. find: the first CR or 0x1A in [p, end), or
// end. compact: compactLines up to the first 0x1A at or after p, which end
// becomes (left alone when there is none). The vector ways look for the
// 0x1A in the blocks they go through anyway, so that the bytes are read
// once; the portable way (no find) cuts the bytes at the 0x1A first.
struct Kernel {
    const char* (*find)(const char* p, const char* end);
    char* (*compact)(char* o, const char* p, const char*& end);
};

const char* endOfText(const char* p, const char* end) {
    const void* eot = std::memchr(p, kEndOfText, static_cast<std::size_t>(end - p));
    return eot ? static_cast<const char*>(eot) : end;
}

const char* findCr(const char* p, const char* end) {
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    return cr ? static_cast<const char*>(cr) : end;
}

// With the bytes already cut at the 0x1A.
char* compactCut(char* o, const char* p, const char*& end) { return compactLines(o, p, end); }

#if defined(KORIMBE_ISA_SSE2)
const char* findSse2(const char* p, const char* end) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i eot = _mm_set1_epi8(kEndOfText);
    for (; end - p >= 64; p += 64) {
        __m128i any = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            any = _mm_or_si128(any, _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, eot)));
        }
        if (_mm_movemask_epi8(any)) break;
    }
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, eot))))
            return p + __builtin_ctz(static_cast<unsigned>(m));
    }
    while (p < end && *p != '\r' && *p != kEndOfText) ++p;
    return p;
}

// For each k, the bytes of a block before k.
struct BytesBefore {
    alignas(16) unsigned char mask[17][16];
    constexpr BytesBefore() : mask{} {
        for (int k = 0; k <= 16; ++k)
            for (int i = 0; i < k; ++i) mask[k][i] = 0xFF;
    }
};
constexpr BytesBefore kBytesBefore;

// The block without its byte k, the bytes after it moved down by one.
inline __m128i withoutByte(__m128i block, int k) {
    const __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(kBytesBefore.mask[k]));
    return _mm_or_si128(_mm_and_si128(before, block), _mm_andnot_si128(before, _mm_srli_si128(block, 1)));
}

char* compactSse2(char* o, const char* p, const char*& end) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eot = _mm_set1_epi8(kEndOfText);
    while (end - p >= 17) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(x, eot))) {
            end = p + __builtin_ctz(static_cast<unsigned>(m));
            break;
        }
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        unsigned pairs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(next, lf))));
        std::size_t kept = 16;
        // Line lengths vary too much for a branch on whether a block holds a
        // pair to be foreseen: one pair is taken out without one (none takes
        // out the byte at 16, that is nothing), and only more than one loops.
        if (pairs & (pairs - 1)) {
            // The last first, so that the places of the others stay.
            for (unsigned rest = pairs & (pairs - 1); rest != 0; --kept) {
                const int k = 31 - __builtin_clz(rest);
                rest &= ~(1u << k);
                x = withoutByte(x, k);
            }
            pairs ^= pairs & (pairs - 1);
        }
        x = withoutByte(x, __builtin_ctz(pairs | 0x10000u));
        kept -= pairs != 0 ? 1 : 0;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
        o += kept;
        p += 16;
    }
    // Fewer than 17 bytes are left.
    end = endOfText(p, end);
    return compactLines(o, p, end);
}
#endif

#if KORIMBE_TEXT_MODE_AVX512
__attribute__((target("avx512bw"))) const char* findAvx512(const char* p, const char* end) {
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i eot = _mm512_set1_epi8(kEndOfText);
    for (; end - p >= 64; p += 64) {
        const __m512i x = _mm512_loadu_si512(p);
        if (const __mmask64 m = _mm512_cmpeq_epi8_mask(x, cr) | _mm512_cmpeq_epi8_mask(x, eot))
            return p + __builtin_ctzll(m);
    }
    return findSse2(p, end);
}

// 64 bytes at a time, each block's pairs taken out by one compress.
__attribute__((target("avx512bw,avx512vbmi2,popcnt"))) char* compactAvx512(char* o, const char* p,
                                                                           const char*& end) {
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i eot = _mm512_set1_epi8(kEndOfText);
    while (end - p >= 65) {
        const __m512i x = _mm512_loadu_si512(p);
        if (const __mmask64 m = _mm512_cmpeq_epi8_mask(x, eot)) {
            end = p + __builtin_ctzll(m);
            break;
        }
        const __m512i next = _mm512_loadu_si512(p + 1);
        const __mmask64 pairs = _mm512_cmpeq_epi8_mask(x, cr) & _mm512_cmpeq_epi8_mask(next, lf);
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(~pairs, x));
        o += 64 - _mm_popcnt_u64(pairs);
        p += 64;
    }
    return compactSse2(o, p, end);
}
#endif

// The way the chosen level takes: AVX2 has no way of its own, and AVX-512
// compacts only where the processor compresses bytes too.
Kernel kernelFor(isa::Level level) {
#if KORIMBE_TEXT_MODE_AVX512
    if (level == isa::Level::Avx512 && isa::compresses()) return {findAvx512, compactAvx512};
#endif
#if defined(KORIMBE_ISA_SSE2)
    if (level != isa::Level::Scalar) return {findSse2, compactSse2};
#endif
    static_cast<void>(level);
    return {nullptr, compactCut};
}

std::size_t toTextModeWith(const Kernel& kernel, char* bytes, std::size_t size, std::size_t& stop) {
    stop = 0;
    if (size == 0) return 0;  // bytes may be null then, which memchr must not see
    char* p = bytes;
    const char* end = kernel.find ? bytes + size : endOfText(bytes, bytes + size);
    const auto find = kernel.find ? kernel.find : findCr;
    // Nothing moves before the first CR LF.
    for (;; ++p) {
        p = const_cast<char*>(find(p, end));
        if (p == end || *p == kEndOfText) {
            stop = static_cast<std::size_t>(p - bytes);
            return stop;
        }
        if (p + 1 != end && p[1] == '\n') break;
    }
    // From there on the bytes are compacted as they are read. A vector loop
    // stores a whole block at o, which never reaches the next block at p.
    char* const kept = kernel.compact(p, p + 1, end);
    stop = static_cast<std::size_t>(end - bytes);
    return static_cast<std::size_t>(kept - bytes);
}

}  // namespace

std::size_t toTextMode(char* bytes, std::size_t size, std::size_t& stop) {
    return toTextModeWith(kernelFor(isa::current()), bytes, size, stop);
}

// ---------------------------------------------------------------- TextReader

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
    close();
    const os::Expected<std::FILE*> file = os::openStream(path, "rb");
    return start(file ? file.value() : nullptr);
}

bool TextReader::attach(int descriptor) {
    close();
    const os::Expected<std::FILE*> file = os::streamOf(descriptor, "rb");
    return start(file ? file.value() : nullptr);
}

bool TextReader::start(std::FILE* file) {
    if (!file) return false;
    // A directory opens for reading here but can never deliver a line.
    if (const os::Expected<bool> folder = os::isFolder(file); !folder || folder.value()) {
        const int error = folder ? EISDIR : folder.error().code;
        std::fclose(file);
        errno = error;  // the caller's reason
        return false;
    }
    m_file = file;
    // Every read is of a large block of the caller's: a buffer in stdio would
    // cost a copy, and a second system call for each block.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_outLen = 0;
    m_pos = 0;
    m_pendingCr = false;
    m_ended = false;
    m_failed = false;
    m_error = 0;
    m_stoppedAtEnd = false;
    m_afterEnd.clear();
    return true;
}

void TextReader::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_outLen = 0;
    m_pos = 0;
    m_pendingCr = false;
    m_ended = true;
}

bool TextReader::isOpen() const { return m_file != nullptr; }

bool TextReader::failed() const { return m_failed; }

bool TextReader::readAfterEnd(std::string& bytes) {
    bytes.clear();
    if (!m_stoppedAtEnd || !m_file) return !m_failed;
    bytes.swap(m_afterEnd);
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, m_file)) > 0) bytes.append(block, n);
    if (std::ferror(m_file)) m_failed = true;
    return !m_failed;
}

bool TextReader::fill() {
    // One byte more than a raw block: a CR held back from the previous
    // block. Made at the first block, as a reader of raw blocks needs none.
    if (m_out.size() != kBlockSize + 1) m_out.resize(kBlockSize + 1);
    // Byte 0 is for a CR held back from the previous block; the raw block
    // goes after it and is translated where it lies.
    char* const raw = m_out.data() + 1;
    m_pos = m_outLen = 0;
    while (m_outLen == 0) {
        if (m_ended || !m_file) return false;
        const std::size_t n = readRaw(raw, m_out.size() - 1);
        if (n < m_out.size() - 1) m_ended = true;
        const bool startsWithLf = n > 0 && raw[0] == '\n';
        std::size_t stop = n;
        std::size_t kept = toTextMode(raw, n, stop);
        if (stop < n) {
            m_afterEnd.assign(raw + stop, raw + n);
            m_stoppedAtEnd = true;
            m_ended = true;
        }
        m_pos = 1;
        if (m_pendingCr) {
            m_pendingCr = false;
            // A CR LF cut by the block's start is one LF, which raw holds.
            if (!startsWithLf) {
                m_out[0] = '\r';
                m_pos = 0;
            }
        }
        // Whether a last CR pairs with an LF is known only from the next block.
        if (!m_ended && kept > 0 && raw[kept - 1] == '\r') {
            m_pendingCr = true;
            --kept;
        }
        m_outLen = 1 + kept;
        if (m_pos == m_outLen) m_pos = m_outLen = 0;
    }
    return true;
}

std::size_t TextReader::readRaw(char* bytes, std::size_t capacity) {
    if (!m_file) return 0;
    const std::size_t n = std::fread(bytes, 1, capacity, m_file);
    if (n < capacity && std::ferror(m_file) && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
    return n;
}

std::string_view TextReader::readBlock() {
    if (m_pos == m_outLen && !fill()) return {};
    std::string_view block(m_out.data() + m_pos, m_outLen - m_pos);
    m_pos = m_outLen;
    return block;
}

bool TextReader::readLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (m_pos == m_outLen) {
            if (!fill()) return any;
        }
        const char* start = m_out.data() + m_pos;
        const std::size_t avail = m_outLen - m_pos;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
        if (lf) {
            line.append(start, lf - start);
            m_pos += (lf - start) + 1;
            return true;
        }
        line.append(start, avail);
        m_pos = m_outLen;
        any = true;
    }
}

// ---------------------------------------------------------------- TextWriter

TextWriter::~TextWriter() {
    if (m_file) std::fclose(m_file);
}

bool TextWriter::open(const std::string& path, Mode mode) {
    const os::Expected<std::FILE*> file = os::openStream(path, mode == Mode::Append ? "ab" : "wb");
    return start(file ? file.value() : nullptr);
}

bool TextWriter::attach(int descriptor) {
    const os::Expected<std::FILE*> file = os::streamOf(descriptor, "wb");
    return start(file ? file.value() : nullptr);
}

bool TextWriter::start(std::FILE* file) {
    if (m_file) std::fclose(m_file);
    m_file = file;
    m_failed = false;
    m_error = 0;
    m_used = 0;
    if (!m_file) return false;
    // Our own block buffer already batches the writes; a second copy in stdio
    // would only cost time.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    // Room for a full block plus the CR LF that may straddle its end.
    m_buffer.resize(kBlockSize + 2);
    return true;
}

bool TextWriter::isOpen() const { return m_file != nullptr; }

void TextWriter::write(std::string_view text) {
    if (m_failed || !m_file) {
        m_failed = true;
        return;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    char* const buf = m_buffer.data();
    while (p != end) {
        const std::size_t room = kBlockSize - m_used;
        const std::size_t take = std::min<std::size_t>(end - p, room);
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', take));
        if (lf) {
            const std::size_t n = lf - p;
            std::memcpy(buf + m_used, p, n);
            m_used += n;
            buf[m_used++] = '\r';
            buf[m_used++] = '\n';
            p = lf + 1;
        } else {
            std::memcpy(buf + m_used, p, take);
            m_used += take;
            p += take;
        }
        if (m_used >= kBlockSize) {
            drain();
            if (m_failed) return;
        }
    }
}

void TextWriter::writeLine(std::string_view text) {
    write(text);
    if (m_failed) return;
    m_buffer[m_used++] = '\r';
    m_buffer[m_used++] = '\n';
    if (m_used >= kBlockSize) drain();
}

void TextWriter::writeRaw(std::string_view bytes) {
    if (m_failed || !m_file) {
        m_failed = true;
        return;
    }
    if (m_used + bytes.size() < kBlockSize) {
        std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
        m_used += bytes.size();
        return;
    }
    drain();
    if (!m_failed && detail::writeBytes(bytes.data(), bytes.size(), m_file) != bytes.size()) fail();
}

void TextWriter::fail() {
    if (!m_failed) m_error = errno;
    m_failed = true;
}

void TextWriter::drain() {
    if (m_used == 0) return;
    if (!m_failed && detail::writeBytes(m_buffer.data(), m_used, m_file) != m_used) fail();
    m_used = 0;
}

bool TextWriter::flush(bool sync) {
    if (!m_file) {
        m_failed = true;
        return false;
    }
    drain();
    if (!m_failed && std::fflush(m_file) != 0) fail();
    if (!m_failed && sync && !syncToDevice(m_file)) fail();
    return !m_failed;
}

bool TextWriter::close(bool sync) {
    if (!m_file) return false;
    flush(sync);
    if (std::fclose(m_file) != 0) fail();
    m_file = nullptr;
    m_used = 0;
    // A closed writer may wait long before it is used again (a page waiting
    // for its turn to be committed): its block goes back now.
    std::string().swap(m_buffer);
    return !m_failed;
}

}  // namespace korimbe
