#pragma once

namespace korimbe {

// The four flags, already tested against "1".
struct EscapeFlags {
    bool quote = false;
    bool amp = false;
    bool lt = false;
    bool gt = false;

    bool any() const { return quote || amp || lt || gt; }
};

}  // namespace korimbe
