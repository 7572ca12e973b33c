#include "convert/pass/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cp932/isa.h"

#if defined(KORIMBE_ISA_WIDE)
#include <immintrin.h>
#endif

#include "base/text_stream.h"
#include "convert/pass/scan.h"

namespace korimbe {

namespace {

// Whether [p, end) is whole valid characters; hasLong set when one of them
// has three or four bytes.
bool validScalar(const unsigned char* p, const unsigned char* end, bool& hasLong) {
    while ((p = scan::findHigh(p, end)) != end) {
        const int n = utf8::charLength(p, end);
        if (n <= 0) return false;
        if (n >= 3) hasLong = true;
        p += n;
    }
    return true;
}

#if defined(KORIMBE_ISA_WIDE)
#define KORIMBE_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// The same 32 bytes at a time: three lookups by the nibbles of each byte
// and the one before it find every error of a two-byte window; a third or
// fourth byte that must continue a character is found from the bytes two and
// three before.
struct Utf8Windows {
    static constexpr char kTooShort = 1 << 0;   // a lead byte, then no continuation
    static constexpr char kTooLong = 1 << 1;    // ASCII, then a continuation
    static constexpr char kOverlong3 = 1 << 2;  // E0 80..9F
    static constexpr char kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
    static constexpr char kSurrogate = 1 << 4;  // ED A0..BF
    static constexpr char kOverlong2 = 1 << 5;  // C0, C1
    static constexpr char kTooLarge1000 = 1 << 6;
    static constexpr char kOverlong4 = 1 << 6;  // F0 80..8F
    static constexpr char kTwoConts = static_cast<char>(1 << 7);
    static constexpr char kCarry = kTooShort | kTooLong | kTwoConts;
    static constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
    static constexpr char kCont = kTooLong | kOverlong2 | kTwoConts;

    __m256i previous, incomplete, errors, longs;

    KORIMBE_AVX2_INLINE Utf8Windows()
        : previous(_mm256_setzero_si256()),
          incomplete(_mm256_setzero_si256()),
          errors(_mm256_setzero_si256()),
          longs(_mm256_setzero_si256()) {}

    KORIMBE_AVX2_INLINE static __m256i lookup(const char (&table)[16], __m256i index) {
        const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
        return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(half), index);
    }

    // ASCII: only a character cut by the window before can be wrong.
    KORIMBE_AVX2_INLINE void ascii(__m256i x) {
        errors = _mm256_or_si256(errors, incomplete);
        incomplete = _mm256_setzero_si256();
        previous = x;
    }

    KORIMBE_AVX2_INLINE void check(__m256i x) {
        static constexpr char byte1High[16] = {kTooLong,
                                               kTooLong,
                                               kTooLong,
                                               kTooLong,
                                               kTooLong,
                                               kTooLong,
                                               kTooLong,
                                               kTooLong,
                                               kTwoConts,
                                               kTwoConts,
                                               kTwoConts,
                                               kTwoConts,
                                               kTooShort | kOverlong2,
                                               kTooShort,
                                               kTooShort | kOverlong3 | kSurrogate,
                                               kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
        static constexpr char byte1Low[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                              kCarry | kOverlong2,
                                              kCarry,
                                              kCarry,
                                              kCarry | kTooLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge,
                                              kLarge | kSurrogate,
                                              kLarge,
                                              kLarge};
        static constexpr char byte2High[16] = {kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kCont | kOverlong3 | kTooLarge1000 | kOverlong4,
                                               kCont | kOverlong3 | kTooLarge,
                                               kCont | kSurrogate | kTooLarge,
                                               kCont | kSurrogate | kTooLarge,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort,
                                               kTooShort};
        // The last bytes of a window that begin a character it cannot hold.
        // Unsigned bytes: the table compiles alike whether char is signed or not.
        static constexpr unsigned char lastLeads[32] = {
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i joined = _mm256_permute2x128_si256(previous, x, 0x21);
        const __m256i prev1 = _mm256_alignr_epi8(x, joined, 15);
        const __m256i prev2 = _mm256_alignr_epi8(x, joined, 14);
        const __m256i prev3 = _mm256_alignr_epi8(x, joined, 13);
        const __m256i special = _mm256_and_si256(
            _mm256_and_si256(lookup(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                             lookup(byte1Low, _mm256_and_si256(prev1, nibble))),
            lookup(byte2High, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble)));
        // Only E0..FF two before, or F0..FF three before, reach 0x80.
        const __m256i mustContinue =
            _mm256_or_si256(_mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80))),
                            _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80))));
        const __m256i expected = _mm256_and_si256(mustContinue, _mm256_set1_epi8(static_cast<char>(0x80)));
        errors = _mm256_or_si256(errors, _mm256_xor_si256(expected, special));
        longs = _mm256_or_si256(longs, _mm256_subs_epu8(x, _mm256_set1_epi8(static_cast<char>(0xDF))));
        incomplete = _mm256_subs_epu8(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastLeads)));
        previous = x;
    }
};

__attribute__((target("avx2"))) bool validAvx2(const unsigned char* p, const unsigned char* end,
                                               bool& hasLong) {
    Utf8Windows windows;
    for (unsigned window = 1; end - p >= 32; p += 32, ++window) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (_mm256_movemask_epi8(x) == 0)
            windows.ascii(x);
        else
            windows.check(x);
        // Text that is no UTF-8 (code page 932) is told within its first
        // windows: no need to read it all.
        if (window % 8 == 0 && !_mm256_testz_si256(windows.errors, windows.errors)) return false;
    }
    if (p < end) {
        // The rest padded with NULs, which end any character left open.
        alignas(32) unsigned char last[32] = {};
        std::memcpy(last, p, static_cast<std::size_t>(end - p));
        windows.check(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
    } else {
        windows.errors = _mm256_or_si256(windows.errors, windows.incomplete);
    }
    if (!_mm256_testz_si256(windows.longs, windows.longs)) hasLong = true;
    return _mm256_testz_si256(windows.errors, windows.errors) != 0;
}

#endif

bool validWhole(const unsigned char* p, const unsigned char* end, bool& hasLong) {
#if defined(KORIMBE_ISA_WIDE)
    if (isa::current() >= isa::Level::Avx2) return validAvx2(p, end, hasLong);
#endif
    return validScalar(p, end, hasLong);
}

// Where the character cut by end begins (end when none is): the last lead
// byte within reach of end whose character needs more bytes than are left.
const unsigned char* cutCharacter(const unsigned char* p, const unsigned char* end) {
    for (std::size_t back = 1; back <= 4 && back <= static_cast<std::size_t>(end - p); ++back) {
        const unsigned c = end[-static_cast<std::ptrdiff_t>(back)];
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return needs > back ? end - back : end;
    }
    return end;
}

}  // namespace

void SourceCheck::scan(const unsigned char* p, const unsigned char* end) {
    const unsigned char* cut = cutCharacter(p, end);
    if (!validWhole(p, cut, m_long)) {
        m_validUtf8 = false;
        return;
    }
    m_tailSize = static_cast<std::size_t>(end - cut);
    std::memcpy(m_tail, cut, m_tailSize);
}

void SourceCheck::feed(std::string_view block) {
    if (m_seen < utf8::kByteOrderMark.size()) {
        // The mark may come cut into blocks.
        const std::size_t part = std::min(utf8::kByteOrderMark.size() - m_seen, block.size());
        m_markSoFar = m_markSoFar && block.substr(0, part) == utf8::kByteOrderMark.substr(m_seen, part);
        m_seen += part;
        m_bom = m_markSoFar && m_seen == utf8::kByteOrderMark.size();
    }
    if (block.empty() || !m_validUtf8) return;
    feedUtf8(block);
    // Code page 932 is asked only about what is still valid UTF-8 (most
    // code page 932 text is not, within its first bytes).
    if (m_checkCp932 && m_validUtf8 && !m_cp932Undefined) {
        // ASCII holds nothing undefined: the ASCII a block starts with
        // is skipped, all but its first byte, which may complete a pair cut
        // by the block before.
        m_scratch.clear();
        const auto high = static_cast<std::size_t>(scan::findHigh(block.data(), block.data() + block.size()) -
                                                   block.data());
        const bool defined = high == 0 ? m_decoder.append(block, m_scratch)
                                       : m_decoder.append(block.substr(0, 1), m_scratch) &&
                                             m_decoder.append(block.substr(high), m_scratch);
        if (!defined) m_cp932Undefined = true;
    }
}

void SourceCheck::feedUtf8(std::string_view block) {
    auto p = reinterpret_cast<const unsigned char*>(block.data());
    const auto end = p + block.size();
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
        p += static_cast<std::size_t>(n) - m_tailSize;
        m_tailSize = 0;
    }
    scan(p, end);
}

void SourceCheck::finish() {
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
    if (failed) errno = error;
    return !failed;
}

}  // namespace korimbe
