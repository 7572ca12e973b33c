// Whole-line forms of escaping and widening, which the engine's tests hold
// the streaming forms against; the engine itself only streams.
#pragma once

#include <string>
#include <string_view>

#include "convert/escape.h"

namespace korimbe {

// Turns " & < > into entities where their flag is exactly "1"; link text
// starting with "<A HREF" passes through up to its second '>'.
std::string EscapeHtml(std::string_view line, std::string_view escapeQuote, std::string_view escapeAmp,
                       std::string_view escapeLt, std::string_view escapeGt);
// Appending forms, for reusing one buffer across lines.
void EscapeHtmlInto(std::string& out, std::string_view line, std::string_view escapeQuote,
                    std::string_view escapeAmp, std::string_view escapeLt, std::string_view escapeGt);
void EscapeHtmlInto(std::string& out, std::string_view line, EscapeFlags flags);

// Widens half-width katakana (0xA1..0xDF) to full width and joins a kana with
// a following sound mark into the voiced or semi-voiced character.
std::string WidenKana(std::string_view line);
void WidenKanaInto(std::string& out, std::string_view line);
// The widened line: the line itself when it holds no byte of 0x80 or above
// (nothing to widen or join then), else the contents of buffer (overwritten).
std::string_view widenLine(std::string_view line, std::string& buffer);

}  // namespace korimbe
