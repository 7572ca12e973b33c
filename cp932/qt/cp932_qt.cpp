#include "cp932/qt/cp932_qt.h"

#include <QList>

#include "cp932/cp932.h"

namespace korimbe {

namespace {

// toUtf8 would write an unpaired surrogate as '?', which code page 932
// holds; as U+FFFD it stays what cannot be encoded.
std::string utf8(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), ucs4.size())
        .toUtf8()
        .toStdString();
}

}  // namespace

QString fromCp932(const std::string& bytes) { return QString::fromStdString(cp932::decode(bytes).utf8); }

std::optional<std::string> toCp932(const QString& text) { return cp932::encode(utf8(text)); }

std::string toCp932WithReferences(const QString& text) { return cp932::encodeWithReferences(utf8(text)); }

QString unencodableCharacters(const QString& text) {
    return QString::fromStdString(cp932::unencodable(utf8(text)));
}

}  // namespace korimbe
