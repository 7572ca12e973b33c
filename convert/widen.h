#pragma once

#include <string>
#include <string_view>

namespace korimbe {

// Widens half-width katakana (0xA1..0xDF) to full width and joins a kana with
// a following sound mark into the voiced or semi-voiced character.
std::string WidenKana(std::string_view line);

// Appending form, for reusing one buffer across lines.
void WidenKanaInto(std::string& out, std::string_view line);

}  // namespace korimbe
