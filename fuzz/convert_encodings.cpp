// The character loop on any source in every pair of source and page
// encodings.
//
// Input: byte 0 the flags (bits 0..6: linkUrls, linkHttps, widenKana,
// escapeQuote, escapeAmp, escapeLt, escapeGt are "1"), byte 1 the encodings
// (bits 0..1: inputEncoding "1".."3", bit 2: outputEncoding "2"),
// byte 2 how the source is cut into blocks; the rest is the source.
//
// Checked:
// - the same body whether the source comes in one block or in blocks of
//   varying size;
// - a UTF-8 page is valid UTF-8 wherever the source was;
// - a UTF-8 source gives the body of the plain UTF-8 model, on a UTF-8
//   page as it is and on a Shift_JIS page encoded with references;
// - where the source is UTF-8 that code page 932 holds and gives back, its
//   UTF-8 body is the UTF-8 form of the body of its code page 932 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/pass/encoding.h"
#include "convert/pass/line_assembler.h"
#include "convert/run/conversion.h"
#include "cp932/cp932.h"
#include "fuzz_support.h"
#include "tests/support/convert_model_utf8.h"
#include "tests/support/engine_options.h"

using namespace korimbe;
using namespace korimbe::fuzz;
using korimbe::testing::engineOptions;

namespace {

bool validUtf8(std::string_view text) {
    SourceCheck check;
    check.feed(text);
    check.finish();
    return check.validUtf8();
}

std::string body(std::string_view text, const Setting& s, std::uint8_t cut) {
    LineAssembler lines(engineOptions(s, DocumentForm::Divisions));
    std::string out;
    std::uint32_t state = cut | 1u;
    for (std::size_t at = 0; at < text.size();) {
        state = state * 1103515245u + 12345u;
        const std::size_t len =
            cut == 0 ? text.size() : std::min<std::size_t>(text.size() - at, 1 + (state >> 16) % 13);
        lines.feed(text.substr(at, len), out);
        at += len;
    }
    lines.finish(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    Setting s;
    std::string* flags[] = {&s.linkUrls,  &s.linkHttps, &s.widenKana, &s.escapeQuote,
                            &s.escapeAmp, &s.escapeLt,  &s.escapeGt};
    for (int bit = 0; bit < 7; ++bit) *flags[bit] = (data[0] >> bit) & 1 ? "1" : "0";
    // The engine refuses any other value before it converts.
    const char* const inputs[] = {"1", "2", "3"};
    s.inputEncoding = inputs[(data[1] & 3) % 3];
    s.outputEncoding = data[1] & 4 ? "2" : "1";
    const std::uint8_t cut = data[2] | 1;
    const std::string_view source(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::string text;
    for (char c : source) {
        if (c == '\x1A') break;
        text += c;  // a lone CR is data; the loop sees LF-only text
    }

    const std::string whole = body(text, s, 0);
    FUZZ_CHECK(body(text, s, cut) == whole, "blocks of varying size give the same body");
    const bool utf8In = s.inputEncoding == "2";
    if (utf8In) {
        const std::string modelled = model::utf8::body(text, model::options(s, DocumentForm::Divisions),
                                                       s.linkUrls == "1" && s.linkHttps == "1");
        FUZZ_CHECK(whole == (s.outputEncoding == "2" ? modelled : cp932::encodeWithReferences(modelled)),
                   "a UTF-8 source gives the body of the UTF-8 model");
    }
    if (s.outputEncoding == "2" && (!utf8In || validUtf8(text)))
        FUZZ_CHECK(validUtf8(whole), "a UTF-8 page of a valid source is valid UTF-8");
    if (utf8In && s.outputEncoding == "2") {
        const auto bytes = cp932::encode(text);
        if (bytes && cp932::decode(*bytes).utf8 == text) {
            Setting sjis = s;
            sjis.inputEncoding = sjis.outputEncoding = "1";
            FUZZ_CHECK(whole == cp932::decode(body(*bytes, sjis, 0)).utf8,
                       "the UTF-8 body is the UTF-8 form of the code page 932 body");
        }
    }
    return 0;
}
