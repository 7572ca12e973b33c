// File names as the file system holds them. On this platform a name is
// bytes; one that is no valid UTF-8 (an archive unpacked from a Shift_JIS
// system) is shown decoded as code page 932 and opened by its bytes.
//
//   const QByteArray path = plat::fileNameBytes(chooser.pathName());
//   list.setText(row, 0, plat::fileNameText(path));
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace plat {

// The text a person reads for a file name's bytes.
QString fileNameText(const QByteArray& bytes);
// The bytes of a path that a chooser, a drop or the command line gave as
// text: a name that could not be decoded without loss is found again among
// its folder's entries. Relative paths are made absolute.
QByteArray fileNameBytes(const QString& path);
// The bytes a dropped or linked file URL stands for.
QByteArray fileNameBytes(const QUrl& url);

bool isFolder(const QByteArray& path);
// Makes the folder and any missing above it; true when it is there afterwards.
bool makeFolder(const QByteArray& path);
// Whether a folder text ends with a path separator of this platform.
bool endsWithSeparator(const QString& folder);
bool isFile(const QByteArray& path);

// The files of a folder whose names match one of the patterns (* and ?,
// letter case as typed), with its subfolders' when asked, in name order of
// their paths below the folder; the files left out are counted.
struct FolderFiles {
    QList<QByteArray> files;
    int skipped = 0;
};
FolderFiles listFolderFiles(const QByteArray& folder, const QStringList& patterns, bool subfolders);
// "*.txt;*.TXT" as patterns: ';' or spaces between them, empty ones dropped.
QStringList splitPatterns(const QString& text);

}  // namespace plat
