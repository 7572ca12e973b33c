#pragma once

#include <string>
#include <string_view>

namespace korimbe {

// Widens half-width katakana (0xA1..0xDF) to full width and joins a kana with
// a following sound mark into the voiced or semi-voiced character.
std::string WidenKana(std::string_view line);

// Appending form, for reusing one buffer across lines.
void WidenKanaInto(std::string& out, std::string_view line);

// The widened line: the line itself when it holds no byte of 0x80 or above
// (nothing to widen or join then), else the contents of buffer (overwritten).
std::string_view widenLine(std::string_view line, std::string& buffer);

}  // namespace korimbe
