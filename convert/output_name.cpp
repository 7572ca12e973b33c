/*
 * Appends one of four suffixes to the title, chosen by two string flags.
 */
#include "convert/conversion.h"

namespace korimbe {

std::string OutputFileName(std::string_view fileTitle, std::string_view extension,
                           std::string_view upperCaseExtension) {
    const bool html = extension == "1";
    // Only "0" gives lower case: "1" with "0" yields .html, two empty strings .HTM.
    const bool lower = upperCaseExtension == "0";
    std::string name(fileTitle);
    name += html ? (lower ? ".html" : ".HTML") : (lower ? ".htm" : ".HTM");
    return name;
}

}  // namespace korimbe
