/*
 * Converts file names between their bytes on disk and readable text, and lists, tests and creates
 * folders. Names that are not valid UTF-8 are read as CP932, and fileNameBytes finds the way back
 * when a text has lost information. The folder functions hand their std::string paths to
 * std::filesystem unconverted, while text meant for people is UTF-8. listFolderFiles joins the two
 * sides: it matches names as bytes, sorts by the readable text and returns bytes again.
 */
#include "ui/platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cp932/qt/cp932_qt.h"
#include "ui/platform/qt/text.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// Decoding puts a replacement character for each invalid sequence, and that encodes to other
// bytes, so only valid input can survive the round trip unchanged.
bool validUtf8(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes;
}

// * any run of bytes, ? one byte; a byte is compared as it is.
bool matches(std::string_view name, std::string_view pattern) {
    // star remembers the latest '*' and resume the place in the name where its run ends. On a
    // mismatch the run grows by one byte and the pattern restarts behind the star. For "a.b.txt"
    // against "*.txt" the run first stops at "a", fails at 'b', and grows until it covers "a.b".
    std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The trailing stars skipped above stand for empty runs, so "a*" matches "a"; other pattern
    // bytes left over mean no match.
    return p == pattern.size();
}

QByteArray bytesOf(const fs::path& path) { return QByteArray::fromStdString(path.native()); }

}  // namespace

namespace qt {

QString fileNameText(const QByteArray& bytes) {
    // UTF-8 has to be tried first: bytes that form valid UTF-8 could often be read as CP932 too,
    // but as different characters.
    if (validUtf8(bytes)) return QString::fromUtf8(bytes);
    return korimbe::fromCp932(bytes.toStdString());
}

QByteArray fileNameBytes(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QByteArray direct = QFile::encodeName(absolute);
    // Without a replacement character nothing was lost in decoding, and Qt's own encoding is
    // enough.
    if (!absolute.contains(QChar::ReplacementCharacter)) return direct;
    // Component by component: a lossy one is the entry whose name reads the same.
    QByteArray built;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // This encoding stays in place when the folder cannot be read or no entry matches.
        QByteArray next = QFile::encodeName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            std::error_code error;
            // built holds the real bytes of the parents found so far, so each search looks into
            // the right folder; for the first component that is the root. With the error code, a
            // folder that cannot be opened gives an empty loop instead of an exception.
            for (const fs::directory_entry& entry : fs::directory_iterator(
                     fs::path((built.isEmpty() ? QByteArray("/") : built).toStdString()), error)) {
                const QByteArray name = bytesOf(entry.path().filename());
                // The text may have come from either decoder, so both readings are compared. If
                // several entries read the same, the first one met is taken.
                if (QFile::decodeName(name) == part || fileNameText(name) == part) {
                    next = name;
                    break;
                }
            }
        }
        built += '/';
        built += next;
    }
    return built.isEmpty() ? direct : built;
}

QByteArray fileNameBytes(const QUrl& url) {
    // The path's percent escapes are the name's bytes.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

}  // namespace qt

std::string fileNameText(const std::string& bytes) {
    return qt::utf8(qt::fileNameText(QByteArray::fromStdString(bytes)));
}

std::string fileNameBytes(const std::string& path) { return qt::fileNameBytes(qt::text(path)).toStdString(); }

std::string encodeName(const std::string& text) { return QFile::encodeName(qt::text(text)).toStdString(); }

std::string decodeName(const std::string& bytes) {
    return qt::utf8(QFile::decodeName(QByteArray::fromStdString(bytes)));
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

bool makeFolder(const std::string& path) {
    std::error_code error;
    // The return value is no use here, because it is false for a folder that already exists;
    // asking the disk afterwards covers both cases.
    fs::create_directories(fs::path(path), error);
    return isFolder(path);
}

bool endsWithSeparator(const std::string& text) {
    const QString folder = qt::text(text);
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator());
}

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::path(path), error);
}

// A run of semicolons and white space is one separator, so "*.txt; *.log" gives two patterns and a
// blank text gives none.
std::vector<std::string> splitPatterns(const std::string& text) {
    std::vector<std::string> out;
    for (const QString& part :
         qt::text(text).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        out.push_back(qt::utf8(part));
    return out;
}

FolderFiles listFolderFiles(const std::string& folder, const std::vector<std::string>& patterns,
                            bool subfolders) {
    std::vector<std::string> wanted;
    wanted.reserve(patterns.size());
    // matches compares bytes, so the patterns need the same encoding as the names on disk.
    for (const std::string& pattern : patterns) wanted.push_back(encodeName(pattern));
    struct Found {
        QString key;  // the path below the folder, as read
        QByteArray path;
    };
    std::vector<Found> found;
    FolderFiles result;
    const fs::path root(folder);
    std::error_code error;
    auto consider = [&](const fs::directory_entry& entry) {
        // An error of its own keeps one unreadable entry from ending the walk, which stops on the
        // outer error.
        std::error_code e;
        if (!entry.is_regular_file(e)) return;
        const std::string name = entry.path().filename().native();
        // With no patterns at all, none_of is true and every regular file is counted as skipped.
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const std::string& p) { return matches(name, p); })) {
            ++result.skipped;
            return;
        }
        const QByteArray relative = bytesOf(entry.path().lexically_relative(root));
        found.push_back({qt::fileNameText(relative), bytesOf(entry.path())});
    };
    if (subfolders) {
        // Subfolders without access are passed over. Another error ends the loop, and the files
        // found until then are still returned.
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            consider(*it);
    } else {
        for (auto it = fs::directory_iterator(root, error); !error && it != fs::directory_iterator();
             it.increment(error))
            consider(*it);
    }
    // Directory iteration has no defined order, so sorting is what makes the list repeatable.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    for (const Found& f : found) result.files.push_back(f.path.toStdString());
    return result;
}

// QTemporaryDir by default deletes the folder and its contents when it is destroyed.
struct TemporaryFolder::State {
    QTemporaryDir dir;
};

// Qt replaces the six X with random characters, which keeps folders with the same prefix apart. A
// failure to create the folder shows only in isValid.
TemporaryFolder::TemporaryFolder(const std::string& prefix)
    : m_state(new State{QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + qt::text(prefix) +
                                      QStringLiteral("XXXXXX"))}) {}
TemporaryFolder::~TemporaryFolder() = default;
bool TemporaryFolder::isValid() const { return m_state->dir.isValid(); }
std::string TemporaryFolder::path() const {
    // The closing slash lets callers append a file name directly.
    return QFile::encodeName(m_state->dir.path() + QLatin1Char('/')).toStdString();
}

}  // namespace plat
