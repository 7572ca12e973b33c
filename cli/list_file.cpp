#include "cli/list_file.h"

#include <QFile>
#include <QStringDecoder>

#include "cli/console.h"

namespace korimbe::cli {

namespace {

std::string fileNameBytes(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

ListFile readListFile(const std::string& path, const QString& displayName) {
    QFile file;
    bool opened = false;
    if (path == "-") {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))));
        opened = file.open(QIODevice::ReadOnly);
    }
    ListFile result;
    if (!opened) {
        result.problem = QStringLiteral("%1: cannot be opened: %2").arg(displayName, file.errorString());
        return result;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.problem = QStringLiteral("%1: cannot be read: %2").arg(displayName, file.errorString());
        return result;
    }
    return parseListFile(content, displayName);
}

ListFile parseListFile(const QByteArray& content, const QString& displayName) {
    ListFile result;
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
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;

        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(line);
        if (decoder.hasError()) return refuse(lineNumber, QStringLiteral("the line is not UTF-8 text"));
        const QStringList fields = text.split(u'\t');
        if (fields.size() != 3) {
            return refuse(lineNumber, QStringLiteral("expected 3 fields separated by tabs (source path, output "
                                                     "file name, page title), found %1")
                                          .arg(fields.size()));
        }
        if (fields[0].isEmpty()) return refuse(lineNumber, QStringLiteral("the source path is empty"));
        if (fields[1].isEmpty()) return refuse(lineNumber, QStringLiteral("the output file name is empty"));
        result.rows.push_back({fileNameBytes(fields[0]), fileNameBytes(fields[1]), pageTitle(fields[2])});
    }
    result.ok = true;
    return result;
}

}  // namespace korimbe::cli
