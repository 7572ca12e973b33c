/*
 * Turns a list into conversion rows or into one problem text. readListFile loads the whole file or
 * standard input into memory and passes the bytes to parseListFile, which cuts them into lines and
 * the lines into fields. A failure to read leaves usage false while refused content sets it, and
 * ok is set only once the last line has passed.
 */
#include "cli/list_file.h"

#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/console.h"

namespace korimbe::cli {

ListFile readListFile(const std::string& path, const QString& displayName) {
    ListFile result;
    const bool standardInput = path == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        result.problem = QStringLiteral("%1: cannot be opened: %2")
                             .arg(displayName, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    QByteArray content;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, static_cast<qsizetype>(n));
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    if (!standardInput) std::fclose(file);
    if (failed) {
        result.problem = QStringLiteral("%1: cannot be read: %2")
                             .arg(displayName, QString::fromLocal8Bit(std::strerror(error)));
        return result;
    }
    return parseListFile(content, displayName);
}

ListFile parseListFile(const QByteArray& content, const QString& displayName) {
    ListFile result;
    // The first bad line ends the parse and drops the rows gathered so far, so a caller does not
    // get half a list.
    auto refuse = [&](int lineNumber, const QString& why) {
        result.usage = true;
        result.problem = QStringLiteral("%1:%2: %3").arg(displayName).arg(lineNumber).arg(why);
        result.rows.clear();
        return result;
    };

    QByteArrayView rest(content);
    if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
    int lineNumber = 0;
    while (!rest.isEmpty()) {
        // Counted before empty lines are skipped, so the number in a message matches the line in
        // an editor.
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        // A last line without LF is taken whole and leaves rest empty, which ends the loop.
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;

        // A file name ends at a NUL byte: the name would be cut silently.
        if (line.contains('\0')) return refuse(lineNumber, QStringLiteral("the line holds a NUL byte"));
        // A new decoder for each line, so that no error or unfinished sequence carries over.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(line);
        if (decoder.hasError()) return refuse(lineNumber, QStringLiteral("the line is not UTF-8 text"));
        // split keeps empty parts: "a.txt<TAB><TAB>Title" has 3 fields and is refused below for
        // its empty name, while an empty title is accepted.
        const QStringList fields = text.split(u'\t');
        if (fields.size() != 3 && fields.size() != 1) {
            return refuse(lineNumber,
                          QStringLiteral("expected 3 fields separated by tabs (source path, output "
                                         "file name, page title) or a source path alone, found %1")
                              .arg(fields.size()));
        }
        if (fields[0].isEmpty()) return refuse(lineNumber, QStringLiteral("the source path is empty"));
        if (fields.size() == 1) {
            result.rows.push_back({toFileName(fields[0]), {}, {}});
            continue;
        }
        if (fields[1].isEmpty()) return refuse(lineNumber, QStringLiteral("the output file name is empty"));
        result.rows.push_back({toFileName(fields[0]), toFileName(fields[1]), pageTitle(fields[2])});
    }
    result.ok = true;
    return result;
}

}  // namespace korimbe::cli
