// Between the platform layer's UTF-8 text and Qt's strings, and the file
// names of Qt's own events. For the Qt backend and its tests only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <string>

namespace plat::qt {

inline QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string utf8(const QString& text) { return text.toStdString(); }

// The Qt forms of plat::fileNameText and plat::fileNameBytes (files.h).
QString fileNameText(const QByteArray& bytes);
QByteArray fileNameBytes(const QString& path);
// The bytes a dropped or linked file URL stands for.
QByteArray fileNameBytes(const QUrl& url);

}  // namespace plat::qt
