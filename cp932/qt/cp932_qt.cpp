#include "cp932/qt/cp932_qt.h"

#include "cp932/cp932.h"

namespace korimbe {

namespace {

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString fromCp932(const std::string& bytes) { return QString::fromStdString(cp932::decode(bytes).utf8); }

std::optional<std::string> toCp932(const QString& text) { return cp932::encode(utf8(text)); }

std::string toCp932WithReferences(const QString& text) { return cp932::encodeWithReferences(utf8(text)); }

QString unencodableCharacters(const QString& text) {
    return QString::fromStdString(cp932::unencodable(utf8(text)));
}

}  // namespace korimbe
