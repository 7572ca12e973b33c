#include "cli/list_file.h"

#include <cerrno>
#include <cstdio>

#include "cli/console.h"

namespace korimbe::cli {

ListFile readListFile(const std::string& path, const std::string& displayName) {
    ListFile result;
    const bool standardInput = path == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        result.problem = displayName + ": cannot be opened: " + systemReason(errno);
        return result;
    }
    std::string content;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    if (!standardInput) std::fclose(file);
    if (failed) {
        result.problem = displayName + ": cannot be read: " + systemReason(error);
        return result;
    }
    return parseListFile(content, displayName);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

}  // namespace

ListFile parseListFile(std::string_view content, const std::string& displayName) {
    ListFile result;
    auto refuse = [&](int lineNumber, std::string_view why) {
        result.usage = true;
        result.problem = displayName + ":" + std::to_string(lineNumber) + ": " + std::string(why);
        result.rows.clear();
        return result;
    };

    std::string_view rest = content;
    if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;

        // A file name ends at a NUL byte: the name would be cut silently.
        if (line.find('\0') != std::string_view::npos) return refuse(lineNumber, "the line holds a NUL byte");
        bool valid = false;
        const std::string text = validUtf8(line, &valid);
        if (!valid) return refuse(lineNumber, "the line is not UTF-8 text");
        // Lists joined from files that each began with a mark keep one on a line.
        const std::string_view unmarked =
            std::string_view(text).starts_with(kByteOrderMark) ? std::string_view(text).substr(3) : text;
        const std::vector<std::string_view> fields = splitFields(unmarked);
        if (fields.size() != 3 && fields.size() != 1) {
            return refuse(
                lineNumber,
                "expected 3 fields separated by tabs (source path, output file name, page title) or a "
                "source path alone, found " +
                    std::to_string(fields.size()));
        }
        if (fields[0].empty()) return refuse(lineNumber, "the source path is empty");
        if (fields.size() == 1) {
            result.rows.push_back({toFileName(fields[0]), {}, {}});
            continue;
        }
        if (fields[1].empty()) return refuse(lineNumber, "the output file name is empty");
        result.rows.push_back({toFileName(fields[0]), toFileName(fields[1]), pageTitle(fields[2])});
    }
    result.ok = true;
    return result;
}

}  // namespace korimbe::cli
