// Between the window's UTF-8 strings and the Qt strings the tests compare.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string u8(const QString& text) { return text.toStdString(); }
// Lets a test wrap text in u8 whichever string type the window hands back.
inline std::string u8(const std::string& text) { return text; }
// An exact match for literals, which could otherwise convert equally to QString or std::string and
// leave the call ambiguous. text must not be null.
inline std::string u8(const char* text) { return text; }
inline QStringList qStrings(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts) out << QString::fromStdString(t);
    return out;
}
inline std::vector<std::string> u8(const QStringList& texts) {
    std::vector<std::string> out;
    for (const QString& t : texts) out.push_back(t.toStdString());
    return out;
}
