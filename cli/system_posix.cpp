#include <iconv.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/system.h"

namespace korimbe::cli::system {

namespace {

// iconv_open's failure value.
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

// The locale's character set when it is not UTF-8 (a Japanese locale in
// EUC-JP or Shift_JIS) and the C library converts it; empty for UTF-8, and
// for no locale at all (C, POSIX), taken as UTF-8 as by most terminals.
const std::string& consoleCodeset() {
    static const std::string codeset = [] {
        std::string name = ::nl_langinfo(CODESET);
        std::string lower;
        for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower.empty() || lower == "utf-8" || lower == "utf8" || lower == "ansi_x3.4-1968")
            return std::string();
        const iconv_t probe = ::iconv_open("UTF-8", name.c_str());
        if (probe == kNoConversion) return std::string();
        ::iconv_close(probe);
        return name;
    }();
    return codeset;
}

// Converts with iconv, one unconvertible input unit at a time replaced: the
// replacement is written and skip bytes of input are passed over.
std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    std::size_t (*skip)(std::string_view rest), bool& valid) {
    valid = true;
    std::string out;
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == kNoConversion) return std::string(in);
    char buffer[4096];
    char* input = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
        char* output = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = ::iconv(cd, &input, &left, &output, &room);
        out.append(buffer, static_cast<std::size_t>(output - buffer));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off by the end.
        valid = false;
        out += replacement;
        const std::size_t passed = std::min(left, skip(std::string_view(input, left)));
        input += passed;
        left -= passed;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* output = buffer;
    std::size_t room = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &output, &room);
    out.append(buffer, static_cast<std::size_t>(output - buffer));
    ::iconv_close(cd);
    return out;
}

std::size_t oneByte(std::string_view) { return 1; }

// The length of the UTF-8 character at the start of rest (1 for a stray byte).
std::size_t utf8Character(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    for (std::size_t i = 1; i < length && i < rest.size(); ++i)
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return i;
    return length;
}

}  // namespace

void utf8Arguments(int&, char**&) {}

// Only the parts of the locale the program reads: its character set, the
// C library's error texts and the decimal point of the progress bar. Each
// other part is a file the C library would load at every start.
void startConsole() {
    for (const int category : {LC_CTYPE, LC_MESSAGES, LC_NUMERIC}) std::setlocale(category, "");
}

bool isTerminal(Stream stream) {
    const int descriptor = stream == Stream::Input    ? STDIN_FILENO
                           : stream == Stream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
    return ::isatty(descriptor) == 1;
}

std::optional<int> errorColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

bool consoleIsUtf8() { return consoleCodeset().empty(); }

bool japaneseLocale() {
    // The variables the C library reads for messages, in its order; a
    // Japanese locale that is not installed counts all the same.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string_view(value).starts_with("ja");
    }
    return false;
}

std::string toConsole(std::string_view utf8) {
    bool valid = true;
    return convert(consoleCodeset().c_str(), "UTF-8", utf8, "?", utf8Character, valid);
}

std::string fromConsole(std::string_view bytes, bool& valid) {
    return convert("UTF-8", consoleCodeset().c_str(), bytes, "\xEF\xBF\xBD", oneByte, valid);
}

std::optional<std::uint64_t> regularFileSize(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace korimbe::cli::system
