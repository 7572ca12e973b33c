/*
 * Turns bytes of the terminal's encoding or of cp932 into UTF-8 on the way in, and text back into
 * the terminal's encoding on the way out. A text chosen by say goes through toTerminal and ends in
 * writeLine, which flushes after the line. printFailure leaves the path and the system's reason
 * unconverted, because both are in the outer encoding already. RawArguments keeps the decoded
 * arguments beside a map from decoded text to the shell's bytes, so that path can undo a lossy
 * decoding.
 */
#include "cli/console.h"

#include <cstdio>
#include <cstring>

#include "cli/system.h"
#include "cp932/cp932.h"

namespace korimbe::cli {

std::string validUtf8(std::string_view bytes, bool* valid) {
    std::string text;
    text.reserve(bytes.size());
    bool clean = true;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, min = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, min = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, min = 0x10000;
        }
        bool whole = length > 0 && i + length <= bytes.size();
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t code = length <= 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // The bytes can be well formed and the value still not allowed: E0 80 80 gives 0, below
        // the minimum 0x800, and ED A0 80 gives 0xD800, a surrogate.
        if (whole && length > 1 && (code < min || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)))
            whole = false;
        if (whole) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            text += "\xEF\xBF\xBD";
            clean = false;
            // One byte is skipped, not the whole expected length, so a valid character right after
            // a broken lead is still found: C3 41 becomes U+FFFD and "A".
            ++i;
        }
    }
    if (valid) *valid = clean;
    return text;
}

bool inJapanese() {
    // The locale is asked once; the answer holds for the rest of the process.
    static const bool japanese = system::japaneseLocale();
    return japanese;
}

std::string say(std::string_view english, std::string_view japanese) {
    return std::string(inJapanese() ? japanese : english);
}

std::string toTerminal(std::string_view text) {
    if (system::consoleIsUtf8()) return std::string(text);
    return system::toConsole(text);
}

std::string fromTerminal(std::string_view bytes, bool* valid) {
    bool clean = true;
    std::string text = system::consoleIsUtf8() ? validUtf8(bytes, &clean) : system::fromConsole(bytes, clean);
    // An initial byte order mark says nothing of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (valid) *valid = clean;
    return text;
}

std::string toFileName(std::string_view text) { return toTerminal(text); }

std::string fromCp932(std::string_view bytes) { return cp932::decode(bytes).utf8; }

namespace {

void writeLine(std::FILE* stream, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void printError(std::string_view text) { writeLine(stderr, toTerminal("korimbe-cli: " + std::string(text))); }

int usageError(std::string_view text, std::string_view help) {
    printError(text);
    const std::string command = "korimbe-cli " + std::string(help);
    writeLine(stderr, toTerminal(say("Try '" + command + "' for more information.",
                                     "詳しくは '" + command + "' を見てください。")));
    return kExitUsage;
}

void printLine(std::string_view text) { writeLine(stdout, toTerminal(text)); }

void printCoreMessage(const std::string& message) { printError(fromCp932(message)); }

std::string systemReason(int error) { return fromTerminal(std::strerror(error)); }

void printFailure(const Failure& failure) {
    std::string line = toTerminal("korimbe-cli: " + fromCp932(failure.textBeforePath()));
    // The path goes in as raw bytes: decoding and encoding it again could change a name that is
    // not valid text.
    line += failure.path();
    line += toTerminal(fromCp932(failure.textAfterPath()));
    if (failure.error != 0) line += " (" + std::string(std::strerror(failure.error)) + ")";
    writeLine(stderr, line);
}

Encoded encodeForSetting(std::string_view text, std::string_view what) {
    Encoded result;
    if (auto bytes = cp932::encode(text)) {
        result.ok = true;
        result.bytes = std::move(*bytes);
    } else {
        const std::string quoted = std::string(what) + " \"" + std::string(text) + "\"";
        result.problem = say(quoted + " has characters that code page 932 cannot hold: ",
                             quoted + " にはコードページ 932 にない文字があります: ") +
                         cp932::unencodable(text);
    }
    return result;
}

std::string pageTitle(std::string_view text) { return std::string(text); }

std::string pageTitleFromFileName(const std::string& bytes) {
    bool valid = false;
    std::string text = fromTerminal(bytes, &valid);
    if (valid) return text;
    std::string fromWindows = fromCp932(bytes);
    // Only text that encodes back to the very same bytes is taken as cp932; otherwise the first
    // decoding is kept.
    if (cp932::encode(fromWindows) == bytes) return fromWindows;
    return text;
}

RawArguments::RawArguments(int argc, char** argv) {
    auto add = [this](const std::string& bytes) {
        const std::string key = fromTerminal(bytes);
        const auto [it, inserted] = m_bytes.try_emplace(key, Bytes{bytes});
        // On a UTF-8 terminal the names a\xFF and a\xFE both decode to "a" and U+FFFD. path then
        // cannot tell which was meant and encodes the text instead.
        if (!inserted && it->second.bytes != bytes) it->second.ambiguous = true;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string bytes = argv[i];
        m_arguments.push_back(fromTerminal(bytes));
        // The program's own name stays in arguments() but is no candidate for path.
        if (i == 0) continue;
        add(bytes);
        if (const auto eq = bytes.find('='); bytes.starts_with("--") && eq != std::string::npos) {
            add(bytes.substr(eq + 1));
        }
    }
}

std::string RawArguments::path(const std::string& argument) const {
    const auto it = m_bytes.find(argument);
    if (it != m_bytes.end() && !it->second.ambiguous) return it->second.bytes;
    return toFileName(argument);
}

bool stderrIsTerminal() { return system::isTerminal(system::Stream::Error); }

}  // namespace korimbe::cli
