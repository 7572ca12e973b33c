// The text of the four document forms: head, the form of one finished line,
// and tail. Everything is appended to a byte buffer with LF line ends; the
// text-mode writer stores them as CR LF.
#pragma once

#include <string>
#include <string_view>

#include "convert/options.h"

namespace korimbe {

// How one finished line is written: prefix + line + suffix, or empty for an
// empty line.
struct LineForm {
    std::string_view prefix;
    std::string_view suffix;
    std::string_view empty;
};

// With fileLineEnds the forms end in CR LF, for writing unchanged to a file.
LineForm lineFormFor(const ConversionOptions& options, bool fileLineEnds = false);

// The head in the page's encoding: the setting's values are code page 932
// text, converted for a UTF-8 page. pageTitle is UTF-8 text: written as it
// is on a UTF-8 page, encoded on a Shift_JIS one (a character reference for
// what code page 932 lacks). A charset line follows <HEAD> when the options
// declare one.
void appendHead(std::string& out, const ConversionOptions& options, std::string_view pageTitle);

inline void appendLine(std::string& out, const LineForm& form, std::string_view line) {
    if (line.empty()) {
        out.append(form.empty);
        return;
    }
    out.append(form.prefix);
    out.append(line);
    out.append(form.suffix);
}

void appendTail(std::string& out, const ConversionOptions& options);

}  // namespace korimbe
