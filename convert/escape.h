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

}  // namespace korimbe
