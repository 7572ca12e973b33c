#pragma once

#include <string_view>

namespace korimbe {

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

}  // namespace korimbe
