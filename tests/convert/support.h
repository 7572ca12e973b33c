// Helpers shared by the engine tests: byte comparison with a hex dump, and a
// slow, literal rendering of the character loop, escaping and widening to
// compare the fast engine against (the model the fuzz target uses too).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/pass/cp932_pass.h"
#include "convert/pass/line_assembler.h"
#include "convert/pass/utf8_pass.h"
#include "convert/run/conversion.h"
#include "settings/setting.h"
#include "tests/support/convert_model.h"
#include "tests/support/engine_options.h"
#include "tests/support/isa.h"

namespace korimbe::testing {

// A line through the engine's own pass with only the escaping or the
// widening on, its line feeds kept: the pass ends a last line without one
// with one of its own, which is taken off again.
template <class Pass>
void passLine(Pass& pass, PassOptions options, std::string& out, std::string_view line) {
    options.form = {"", "\n", "\n"};
    pass.configure(options);
    const std::size_t before = out.size();
    pass.feed(line.data(), line.data() + line.size(), out);
    pass.finish(out);
    if (!line.empty() && line.back() != '\n' && out.size() > before) out.pop_back();
}

// The flags as the tests write them, "1" for on (the engine takes them from
// its options).
inline EscapeFlags escapeFlags(std::string_view quote, std::string_view amp, std::string_view lt,
                               std::string_view gt) {
    return {quote == "1", amp == "1", lt == "1", gt == "1"};
}

inline void EscapeHtmlInto(std::string& out, std::string_view line, EscapeFlags flags) {
    Cp932Pass pass;
    PassOptions options;
    options.escape = flags;
    passLine(pass, options, out, line);
}
inline void EscapeHtmlInto(std::string& out, std::string_view line, std::string_view quote,
                           std::string_view amp, std::string_view lt, std::string_view gt) {
    EscapeHtmlInto(out, line, escapeFlags(quote, amp, lt, gt));
}
inline std::string EscapeHtml(std::string_view line, std::string_view quote, std::string_view amp,
                              std::string_view lt, std::string_view gt) {
    std::string out;
    EscapeHtmlInto(out, line, quote, amp, lt, gt);
    return out;
}

inline void WidenKanaInto(std::string& out, std::string_view line) {
    Cp932Pass pass;
    PassOptions options;
    options.widen = true;
    passLine(pass, options, out, line);
}
inline std::string WidenKana(std::string_view line) {
    std::string out;
    WidenKanaInto(out, line);
    return out;
}
inline std::string WidenKanaUtf8(std::string_view line) {
    Utf8Pass pass;
    PassOptions options;
    options.widen = true;
    std::string out;
    passLine(pass, options, out, line);
    return out;
}

inline std::string hexDump(std::string_view bytes, std::size_t from, std::size_t count) {
    std::ostringstream os;
    const std::size_t to = std::min(bytes.size(), from + count);
    for (std::size_t i = from; i < to; ++i) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned char>(bytes[i]));
        os << cell << (i + 1 < to ? " " : "");
    }
    return os.str();
}

// Equal bytes, or the first difference with 16 bytes of context on each side.
inline ::testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t from = at < 16 ? 0 : at - 16;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << expected.size() << " bytes, got "
           << actual.size() << ")\n  expected @" << from << ": " << hexDump(expected, from, 48)
           << "\n  actual   @" << from << ": " << hexDump(actual, from, 48);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string fixture(const std::string& name) {
    return readFile(std::string(KORIMBE_TEST_DATA) + "/convert/" + name);
}

// A setting of the character loop's options: links "1"/"0", the four escape
// flags in the order " & < >, widening and https links.
inline Setting options(std::string links, std::string escapes = "0000", std::string widen = "0",
                       std::string https = "0") {
    Setting s;
    s.linkUrls = std::move(links);
    s.escapeQuote = escapes.substr(0, 1);
    s.escapeAmp = escapes.substr(1, 1);
    s.escapeLt = escapes.substr(2, 1);
    s.escapeGt = escapes.substr(3, 1);
    s.widenKana = std::move(widen);
    s.linkHttps = std::move(https);
    s.textAlign = "1";
    return s;
}

// The character loop over input cut into pieces of the given sizes (the
// rest in one piece).
inline std::string assemble(std::string_view input, const Setting& s, DocumentForm form,
                            const std::vector<std::size_t>& pieces = {}) {
    LineAssembler lines(engineOptions(s, form));
    std::string out;
    std::size_t at = 0;
    for (std::size_t size : pieces) {
        size = std::min(size, input.size() - at);
        lines.feed(input.substr(at, size), out);
        at += size;
    }
    lines.feed(input.substr(at), out);
    lines.finish(out);
    return out;
}

// The slow rendering the engine is compared against, with the flags as the
// tests pass them: a flag is on only when it is "1".
namespace reference {

inline std::string escape(const std::string& line, const std::string& q, const std::string& a,
                          const std::string& l, const std::string& g) {
    model::Options o;
    o.quote = q == "1", o.amp = a == "1", o.lt = l == "1", o.gt = g == "1";
    return model::escape(line, o);
}

inline std::string widen(const std::string& line) { return model::widen(line); }

// The character loop over already translated input.
inline std::string body(const std::string& input, const Setting& s, DocumentForm form) {
    return model::body(input, model::options(s, form));
}

}  // namespace reference

}  // namespace korimbe::testing
