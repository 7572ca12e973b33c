/*
 * Escapes HTML characters in code page 932 text by running it through a Cp932Pass with only the
 * escaping options set. The overload taking EscapeFlags does the work and appends to out; the
 * other two functions convert their strings to flags and lead to it. Each call has its own pass,
 * so no state carries over.
 */
#include "convert/escape.h"

#include "convert/cp932_pass.h"
#include "convert/detail/testing.h"

namespace korimbe {

EscapeFlags EscapeFlags::from(std::string_view escapeQuote, std::string_view escapeAmp,
                              std::string_view escapeLt, std::string_view escapeGt) {
    return {escapeQuote == "1", escapeAmp == "1", escapeLt == "1", escapeGt == "1"};
}

// Through the escaping of the code page 932 pass, its line feeds kept, as
// WidenKanaInto.
void EscapeHtmlInto(std::string& out, std::string_view line, EscapeFlags flags) {
    Cp932Pass pass;
    PassOptions options;
    options.escape = flags;
    options.form = {"", "\n", "\n"};
    pass.configure(options);
    const std::size_t before = out.size();
    pass.feed(line.data(), line.data() + line.size(), out);
    pass.finish(out);
    // finish ends an open last line with the form's LF, which is removed again here: "a" becomes
    // "a\n", then "a". The size test protects bytes that out held before the call.
    if (!line.empty() && line.back() != '\n' && out.size() > before) out.pop_back();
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

}  // namespace korimbe
