/*
 * Reads a tab-separated list in chunks, cuts it at line feeds and turns the accepted lines into
 * rows with their line numbers. readListFile holds the stream and joins lines that a chunk cut in
 * two; ListReader counts, checks and converts them and builds the result. The first refusal ends
 * the reading and empties the rows, so the caller gets the whole list or a problem text, not a
 * part. A refused line sets usage; a failure to open or read leaves it false.
 */
#include "cli/list_file.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "cli/console.h"
#include "os/file.h"

namespace korimbe::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The fields are views into line, which must outlive them. An empty line gives one empty field,
// and a tab at the end adds an empty last one.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

class ListReader {
public:
    explicit ListReader(const std::string& displayName) : m_name(displayName) {}

    // False once a line is refused.
    bool line(std::string_view line) {
        ++m_number;
        if (m_number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) return true;

        // A file name ends at a NUL byte: the name would be cut silently.
        if (line.find('\0') != std::string_view::npos)
            return refuse(say("the line holds a NUL byte", "行に NUL バイトがあります"));
        bool valid = false;
        // text must live until the row is built, as unmarked and fields are views into it.
        const std::string text = validUtf8(line, &valid);
        if (!valid) return refuse(say("the line is not UTF-8 text", "行が UTF-8 のテキストではありません"));
        // Lists joined from files that each began with a mark keep one on a line.
        std::string_view unmarked = text;
        if (unmarked.starts_with(kByteOrderMark)) unmarked.remove_prefix(kByteOrderMark.size());
        const std::vector<std::string_view> fields = splitFields(unmarked);
        if (fields.size() != 3 && fields.size() != 1) {
            const std::string found = std::to_string(fields.size());
            return refuse(
                say("expected 3 fields separated by tabs (source path, output file name, page title) or a "
                    "source path alone, found " +
                        found,
                    "タブで区切った 3 つの欄 (ソースのパス、出力ファイル名、ページのタイトル) か、ソースの"
                    "パスだけを書いてください (欄が " +
                        found + " 個あります)"));
        }
        if (fields[0].empty()) return refuse(say("the source path is empty", "ソースのパスが空です"));
        if (fields.size() == 1) {
            m_list.rows.push_back({toFileName(fields[0]), {}, {}});
        } else {
            if (fields[1].empty())
                return refuse(say("the output file name is empty", "出力ファイル名が空です"));
            m_list.rows.push_back({toFileName(fields[0]), toFileName(fields[1]), pageTitle(fields[2])});
        }
        m_list.lines.push_back(m_number);
        return true;
    }

    // Stands in for line() when a line is over the limit, so it has to count that line itself.
    bool tooLong() {
        ++m_number;
        const std::string limit = std::to_string(kMaxListLine);
        return refuse(
            say("the line is longer than " + limit + " bytes", "行が " + limit + " バイトを超えています"));
    }

    ListFile finish() {
        m_list.ok = true;
        return std::move(m_list);
    }
    ListFile refused() { return std::move(m_list); }

private:
    // Returns false so that a check can refuse and leave in one statement.
    bool refuse(const std::string& why) {
        m_list.usage = true;
        m_list.problem = m_name + ":" + std::to_string(m_number) + ": " + why;
        m_list.rows.clear();
        m_list.lines.clear();
        return false;
    }

    // A reference: the string given to the constructor must outlive the reader.
    const std::string& m_name;
    int m_number = 0;
    ListFile m_list;
};

}  // namespace

ListFile readListFile(const std::string& path, const std::string& displayName) {
    const bool standardInput = path == "-";
    // Through the seam: on Windows the path is UTF-8, which fopen would read
    // in the ANSI code page.
    os::Expected<std::FILE*> opened =
        standardInput ? os::Expected<std::FILE*>(stdin) : os::openStream(path, "rb");
    std::FILE* file = opened ? opened.value() : nullptr;
    if (!file) {
        ListFile result;
        result.problem = displayName + say(": cannot be opened: ", ": 開けません: ") + systemReason(errno);
        return result;
    }
    ListReader reader(displayName);
    std::string pending;  // the start of a line the buffer cut
    std::string buffer(64 * 1024, '\0');
    bool refused = false;
    std::size_t n = 0;
    while (!refused && (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        std::string_view rest(buffer.data(), n);
        for (std::size_t end; !refused && (end = rest.find('\n')) != std::string_view::npos;) {
            // Tested before the parts are joined: 60000 bytes in pending and 6000 before the line
            // feed make 66000, over the limit of 65536.
            if (pending.size() + end > kMaxListLine) {
                refused = !reader.tooLong();
            } else if (pending.empty()) {
                refused = !reader.line(rest.substr(0, end));
            } else {
                pending.append(rest.substr(0, end));
                refused = !reader.line(pending);
                pending.clear();
            }
            rest.remove_prefix(end + 1);
        }
        if (refused) break;
        // The rest after the last line feed waits in pending for the next chunk. This test bounds
        // pending even when no line feed ever comes.
        if (pending.size() + rest.size() > kMaxListLine) {
            refused = !reader.tooLong();
            break;
        }
        pending.append(rest);
    }
    const bool failed = !refused && std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    if (!standardInput) std::fclose(file);
    if (failed) {
        ListFile result;
        result.problem = displayName + say(": cannot be read: ", ": 読めません: ") + systemReason(error);
        return result;
    }
    if (refused) return reader.refused();
    // A last line without a line feed is still in pending; after a closing line feed pending is
    // empty and no further line is counted.
    if (!pending.empty() && !reader.line(pending)) return reader.refused();
    return reader.finish();
}

}  // namespace korimbe::cli
