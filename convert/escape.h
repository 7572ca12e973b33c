#pragma once

#include <string>
#include <string_view>

namespace korimbe {

// Turns " & < > into entities where their flag is exactly "1"; link text
// starting with "<A HREF" passes through up to its second '>'.
std::string EscapeHtml(std::string_view line, std::string_view escapeQuote, std::string_view escapeAmp,
                       std::string_view escapeLt, std::string_view escapeGt);

// Appending form, for reusing one buffer across lines.
void EscapeHtmlInto(std::string& out, std::string_view line, std::string_view escapeQuote,
                    std::string_view escapeAmp, std::string_view escapeLt, std::string_view escapeGt);

// The four flags, already tested against "1".
struct EscapeFlags {
    bool quote = false;
    bool amp = false;
    bool lt = false;
    bool gt = false;

    static EscapeFlags from(std::string_view escapeQuote, std::string_view escapeAmp,
                            std::string_view escapeLt, std::string_view escapeGt);
    bool any() const { return quote || amp || lt || gt; }
};

void EscapeHtmlInto(std::string& out, std::string_view line, EscapeFlags flags);

// The escaped line: the line itself when escaping cannot change it, else the
// contents of buffer (which is overwritten).
std::string_view escapeLine(std::string_view line, EscapeFlags flags, std::string& buffer);

}  // namespace korimbe
