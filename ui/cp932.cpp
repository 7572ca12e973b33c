/*
 * Converts between QString and cp932 bytes through Qt's codecs. Strict encoding gives nothing when
 * any character has no cp932 form; the last two functions retry it per code point to replace or
 * list such characters.
 */
#include "ui/cp932.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

namespace korimbe {

namespace {
constexpr const char* kCodec = "windows-31j";
}

QString fromCp932(const std::string& bytes) {
    QStringDecoder decoder(kCodec);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::string> toCp932(const QString& text) {
    QStringEncoder encoder(kCodec);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string toCp932WithReferences(const QString& text) {
    if (auto whole = toCp932(text)) return *whole;
    std::string out;
    // Going by code point, not UTF-16 unit, turns a surrogate pair into one reference: U+1F600
    // gives &#x1F600;.
    for (const char32_t cp : text.toUcs4()) {
        const QString one = QString::fromUcs4(&cp, 1);
        if (auto bytes = toCp932(one)) {
            out += *bytes;
        } else {
            // Even eight hex digits need only 13 bytes with the terminator.
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(cp));
            out += ref;
        }
    }
    return out;
}

QString unencodableCharacters(const QString& text) {
    QString out;
    QSet<char32_t> seen;
    for (const char32_t cp : text.toUcs4()) {
        if (seen.contains(cp)) continue;
        const QString one = QString::fromUcs4(&cp, 1);
        if (!toCp932(one)) {
            // Only failures are remembered, so each is listed once, in order of first appearance.
            seen.insert(cp);
            out += one;
        }
    }
    return out;
}

}  // namespace korimbe
