// QString <-> code page 932 for the Qt front ends, over the plain converter.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace korimbe {

// Undefined byte sequences become U+FFFD.
QString fromCp932(const std::string& bytes);

// Exact encoding, or nothing when some character has no cp932 form.
std::optional<std::string> toCp932(const QString& text);

// For page titles: characters cp932 cannot hold become numeric character
// references (&#x1F600;) so nothing is lost and the page stays valid.
std::string toCp932WithReferences(const QString& text);

// The characters of text that cp932 cannot hold, each once, for messages.
QString unencodableCharacters(const QString& text);

}  // namespace korimbe
