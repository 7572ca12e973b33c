// Between the platform layer's UTF-8 text and Qt's strings, and the file
// names of Qt's own events. For the Qt backend and its tests only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <string>

namespace plat::qt {

inline QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
// An unpaired surrogate becomes U+FFFD, never the '?' of QString::toUtf8,
// which code page 932 would hold: text the user typed stays refusable.
inline std::string utf8(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), ucs4.size()).toStdString();
}

// The Qt forms of plat::fileNameText and plat::fileNameBytes (files.h).
QString fileNameText(const QByteArray& bytes);
QByteArray fileNameBytes(const QString& path);
// The bytes a dropped or linked file URL stands for.
QByteArray fileNameBytes(const QUrl& url);

}  // namespace plat::qt
