#pragma once

#include <string>
#include <string_view>

namespace korimbe {

// The widening of UTF-8 text, as code page 932 text is widened: U+FF61..U+FF9F become the full-width
// characters of the same table, and a full-width katakana followed by U+309B
// or U+309C (or a half-width mark) is joined alike. Bytes that are not valid
// UTF-8 pass unchanged.
std::string WidenKanaUtf8(std::string_view line);

}  // namespace korimbe
