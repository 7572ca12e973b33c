#include "convert/widen.h"

#include "convert/cp932_pass.h"
#include "convert/detail/testing.h"
#include "convert/scan.h"
#include "convert/utf8_pass.h"

namespace korimbe {

// Through the widening of the code page 932 pass, its line feeds kept: the
// pass ends a last line without one with one of its own.
void WidenKanaInto(std::string& out, std::string_view line) {
    Cp932Pass pass;
    PassOptions options;
    options.widen = true;
    options.form = {"", "\n", "\n"};
    pass.configure(options);
    pass.feed(line.data(), line.data() + line.size(), out);
    pass.finish(out);
    if (!line.empty() && line.back() != '\n') out.pop_back();
}

std::string WidenKana(std::string_view line) {
    std::string out;
    WidenKanaInto(out, line);
    return out;
}

std::string_view widenLine(std::string_view line, std::string& buffer) {
    if (scan::findHigh(line.data(), line.data() + line.size()) == line.data() + line.size()) return line;
    buffer.clear();
    WidenKanaInto(buffer, line);
    return buffer;
}

// Through the widening of the UTF-8 pass, as WidenKanaInto.
std::string WidenKanaUtf8(std::string_view line) {
    Utf8Pass pass;
    PassOptions options;
    options.widen = true;
    options.form = {"", "\n", "\n"};
    pass.configure(options);
    std::string out;
    pass.feed(line.data(), line.data() + line.size(), out);
    pass.finish(out);
    if (!line.empty() && line.back() != '\n') out.pop_back();
    return out;
}

}  // namespace korimbe
