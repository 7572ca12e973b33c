/*
 * Turns four escape settings into flags: exactly "1" switches one on, anything else, even "01",
 * leaves it off.
 */
#include "convert/pass/escape.h"

namespace korimbe {

EscapeFlags EscapeFlags::from(std::string_view escapeQuote, std::string_view escapeAmp,
                              std::string_view escapeLt, std::string_view escapeGt) {
    return {escapeQuote == "1", escapeAmp == "1", escapeLt == "1", escapeGt == "1"};
}

}  // namespace korimbe
