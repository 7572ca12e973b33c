/*
 * Moves text between three forms: Qt strings inside the commands, the locale's character set for
 * terminal and file names, and code page 932 for settings and core messages. Output functions
 * build a whole line of bytes and hand it to one writer. File names can hold bytes that are no
 * valid text, so failures and arguments carry paths as raw bytes beside the decoded text. The
 * locale's character set is looked up once and shared by all conversions, so QCoreApplication must
 * exist before the first of them.
 */
#include "cli/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cp932/qt/cp932_qt.h"

namespace korimbe::cli {

namespace {

// The character set of the locale. Qt takes every Unix terminal to be UTF-8;
// a Japanese locale in EUC-JP or Shift_JIS gets its own encoding here.
// Without a locale (C, POSIX) UTF-8 is used, as by most terminals.
QByteArray terminalCodeset() {
    // Fixed at the first call: a call before the locale is set would keep the wrong answer for the
    // whole process. An empty result stands for UTF-8.
    static const QByteArray codeset = [] {
        QByteArray name(::nl_langinfo(CODESET));  // QCoreApplication has called setlocale
        const QByteArray lower = name.toLower();
        // ANSI_X3.4-1968 is the name glibc gives for plain ASCII in the C locale.
        if (lower.isEmpty() || lower == "utf-8" || lower == "utf8" || lower == "ansi_x3.4-1968")
            return QByteArray();
        // A character set Qt has no converter for also falls back to UTF-8, so callers can build a
        // converter from any name returned.
        if (!QStringEncoder(name.constData()).isValid()) return QByteArray();
        return name;
    }();
    return codeset;
}

}  // namespace

QByteArray toTerminal(const QString& text) {
    const QByteArray codeset = terminalCodeset();
    if (codeset.isEmpty()) return text.toUtf8();
    QStringEncoder encoder(codeset.constData());
    return encoder.encode(text);
}

QString fromTerminal(const std::string& bytes, bool* valid) {
    const QByteArray codeset = terminalCodeset();
    QStringDecoder decoder =
        codeset.isEmpty() ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(codeset.constData());
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (valid) *valid = !decoder.hasError();
    return text;
}

std::string toFileName(const QString& text) {
    const QByteArray bytes = toTerminal(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

// Flushing at once keeps lines on standard output and standard error in the order they were
// written, also when output goes to a pipe.
void writeLine(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void printError(const QString& text) {
    writeLine(stderr, toTerminal(QStringLiteral("korimbe-cli: ") + text));
}

int usageError(const QString& text) {
    printError(text);
    writeLine(stderr, toTerminal(QStringLiteral("Try 'korimbe-cli --help' for more information.")));
    return kExitUsage;
}

void printLine(const QString& text) { writeLine(stdout, toTerminal(text)); }

void printCoreMessage(const std::string& message) { printError(fromCp932(message)); }

void printFailure(const Failure& failure) {
    QByteArray line =
        toTerminal(QStringLiteral("korimbe-cli: ") + fromCp932(std::string(failure.textBeforePath())));
    // The path skips every conversion, so a name that is not valid text still comes out byte for
    // byte.
    const std::string_view path = failure.path();
    line.append(path.data(), static_cast<qsizetype>(path.size()));
    line += toTerminal(fromCp932(std::string(failure.textAfterPath())));
    if (failure.error != 0) line += " (" + QByteArray(std::strerror(failure.error)) + ")";
    writeLine(stderr, line);
}

Encoded encodeForSetting(const QString& text, const QString& what) {
    Encoded result;
    if (auto bytes = toCp932(text)) {
        result.ok = true;
        result.bytes = std::move(*bytes);
    } else {
        // One arg call fills all three places in a single pass, so a "%3" typed by the user stays
        // as typed.
        result.problem = QStringLiteral("%1 \"%2\" has characters that code page 932 cannot hold: %3")
                             .arg(what, text, unencodableCharacters(text));
    }
    return result;
}

std::string pageTitle(const QString& text) { return toCp932WithReferences(text); }

std::string pageTitleFromFileName(const std::string& bytes) {
    bool valid = false;
    const QString text = fromTerminal(bytes, &valid);
    if (valid) return pageTitle(text);
    // Bytes that survive decoding and encoding unchanged are taken as code page 932. 0x83 0x41 is
    // invalid in UTF-8 but passes here and is kept. Anything else gets a title from the text with
    // its replacement characters.
    if (toCp932(fromCp932(bytes)) == bytes) return bytes;
    return pageTitle(text);
}

RawArguments::RawArguments(int argc, char** argv) {
    auto add = [this](const std::string& bytes) {
        const QString key = fromTerminal(bytes);
        // The first bytes seen for a decoded text are kept. In UTF-8, 0xFE and 0xFF both decode to
        // U+FFFD, so a second, different argument marks the entry ambiguous; a plain repeat does
        // not.
        const auto [it, inserted] = m_bytes.try_emplace(key, Bytes{bytes});
        if (!inserted && it->second.bytes != bytes) it->second.ambiguous = true;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string bytes = argv[i];
        m_arguments << fromTerminal(bytes);
        if (i == 0) continue;
        add(bytes);
        // For "--settings-dir=/x" the value "/x" becomes a key of its own, since the option parser
        // hands out the value without its name. The split is at the first '=', so later ones stay
        // in the value.
        if (const auto eq = bytes.find('='); bytes.starts_with("--") && eq != std::string::npos) {
            add(bytes.substr(eq + 1));
        }
    }
}

std::string RawArguments::path(const QString& argument) const {
    const auto it = m_bytes.find(argument);
    // Ambiguous bytes are not used, as they might name the other file; the text is encoded again
    // instead.
    if (it != m_bytes.end() && !it->second.ambiguous) return it->second.bytes;
    return toFileName(argument);
}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace korimbe::cli
