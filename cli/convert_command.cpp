#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/list_file.h"
#include "cli/progress_bar.h"
#include "cli/system.h"
#include "convert/conversion.h"
#include "convert/encoding.h"
#include "convert/file_title.h"
#include "os/path.h"
#include "settings/messages.h"
#include "settings/program_folder.h"
#include "settings/settings_file.h"

namespace korimbe::cli {

namespace {

// How the standard streams are named in messages and titles, as a file would be.
constexpr char kStandardInputName[] = "stdin";
constexpr char kStandardOutputName[] = "stdout";
constexpr std::string_view kStandardStream = "-";
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

std::uint64_t sourceBytes(const ConversionItem& row) {
    if (row.sourceDescriptor >= 0) return system::regularFileSize(row.sourceDescriptor).value_or(0);
    std::error_code error;
    const auto size = std::filesystem::file_size(row.sourcePath, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The options and arguments of the convert command.
struct ConvertOptions {
    Option setting{{"s", "setting"},
                   "Setting to convert with (default: " + fromCp932(kDefaultSettingName) + ").",
                   "NAME"};
    Option output{{"o", "output"},
                  "Folder for the pages, made with its parents when missing (default: the current folder; "
                  "standard output for a filter); '-' writes the page of the one source to standard output.",
                  "FOLDER"};
    Option list{{"list"},
                "Take the rows from FILE instead of FILE arguments: UTF-8, one row per line, \"source "
                "path<TAB>output file name<TAB>page title\" (LF or CR LF line ends), or a source path alone, "
                "named and titled as a FILE argument; empty lines are skipped, a line with another number "
                "of fields or longer than 64 KiB is refused; '-' reads the list from standard input.",
                "FILE"};
    Option jobs{{"j", "jobs"},
                "Convert on N threads, one file each at a time (default: one thread per processor this "
                "process may run on).",
                "N"};
    Option keepGoing{
        {"keep-going"}, "Convert every row even after a failing one, and report every failure.", {}};
    Option quiet{{"q", "quiet"}, "Show no progress bar.", {}};
    Option inputEncoding{{"input-encoding"},
                         "Read the sources as sjis (Shift_JIS, code page 932), utf8, or auto (UTF-8 when a "
                         "source starts with a byte-order mark, or is valid UTF-8 with a character of three "
                         "or four bytes; else Shift_JIS), in place of the setting's choice for this run; "
                         "--list-encodings names the other spellings (UTF-8, Shift_JIS, cp932, ...).",
                         "ENCODING"};
    Option outputEncoding{{"output-encoding"},
                          "Write the pages as sjis (Shift_JIS) or utf8, in place of the setting's choice for "
                          "this run. A UTF-8 page always declares its charset.",
                          "ENCODING"};

    std::vector<const Option*> own() const {
        return {&setting, &output, &list, &jobs, &keepGoing, &quiet, &inputEncoding, &outputEncoding};
    }

    void addTo(OptionParser& parser, const CommonOptions& common) const {
        parser.setDescription(
            "Converts each FILE into an HTML page in FOLDER, named after the file with the setting's\n"
            "extension (memo.txt -> memo.html), with the file's name without extension as its title.\n"
            "A source '-' reads standard input, named as a file \"stdin\" would be (stdin.html, title\n"
            "stdin) unless a --list line names it; standard input is read once: as one source, or as\n"
            "the list. With -o - the page of the one source goes to standard output. With no FILE and\n"
            "standard input not a terminal, standard input is converted to standard output (a filter).");
        common.addTo(parser);
        for (const Option* option : own()) parser.addOption(*option);
        parser.addPositional("convert", "The command.", "convert");
        parser.addPositional("FILE",
                             "Text files to convert; '-' reads standard input (./- is a file of that name).",
                             "[FILE...]");
    }
};

// What the command line asks for, once it is parsed and checked.
struct ConvertRequest {
    std::string settingName;  // cp932
    std::string outputFolder;
    std::string settingsFolder;
    Arguments files;  // the FILE arguments, or empty with a list
    std::vector<ConversionItem> listRows;
    bool fromList = false;
    bool toStandardOutput = false;   // -o -, or a filter
    bool outputFolderGiven = false;  // -o FOLDER: made when missing
    std::string listName;
    std::vector<int> listLines;
    bool quiet = false;
    RunOptions options;
    std::optional<std::string> inputEncoding;  // the setting's value in place of its own
    std::optional<std::string> outputEncoding;
};

// Standard input can be read once, and standard output takes one page.
std::optional<int> checkStandardStreams(const ConvertRequest& request, bool listFromInput) {
    const std::size_t sources = request.fromList ? request.listRows.size() : request.files.size();
    const auto fromInput =
        request.fromList ? std::count_if(request.listRows.begin(), request.listRows.end(),
                                         [](const ConversionItem& row) { return row.sourcePath == "-"; })
                         : std::count(request.files.begin(), request.files.end(), kStandardStream);
    if (fromInput > 1)
        return usageError("standard input ('-') can be only one of the sources, not " +
                          std::to_string(fromInput));
    if (fromInput == 1 && listFromInput)
        return usageError("standard input cannot hold both the list (--list -) and a source ('-')");
    if (request.toStandardOutput && sources != 1)
        return usageError("-o - writes one page to standard output: give one source, not " +
                          std::to_string(sources));
    return std::nullopt;
}

// The value of an encoding option as the setting stores it, from the words
// of the field table ("sjis", "utf8", "auto").
std::optional<std::string> encodingValue(SettingMember field, const std::string& word) {
    const ValueRule& rule = fieldInfo(field).values;
    const std::string_view stored = storedValue(rule, word);
    if (!allows(rule, stored)) return std::nullopt;
    return std::string(stored);
}

// A whole number as people type it: spaces around it and a sign are taken.
std::optional<int> wholeNumber(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

// The exit status of a usage error or an unreadable list, or nothing when the
// request is complete. Every usage error is found before a file is touched.
std::optional<int> parseRequest(const RawArguments& raw, ConvertRequest& request) {
    OptionParser parser;
    const CommonOptions common;
    const ConvertOptions options;
    options.addTo(parser, common);

    if (!parser.parse(raw.arguments())) return usageError(parser.errorText());
    if (parser.isSet(common.help)) {
        printLine(trimmedHelp(parser, raw));
        return kExitSuccess;
    }
    request.files = parser.positional();
    request.files.erase(request.files.begin());  // "convert"

    request.options.jobs = processorCount();
    if (parser.isSet(options.jobs)) {
        const std::optional<int> jobs = wholeNumber(parser.value(options.jobs));
        if (!jobs || *jobs < 1)
            return usageError("-j needs a whole number of threads, 1 or more, not \"" +
                              parser.value(options.jobs) + "\"");
        request.options.jobs = static_cast<unsigned>(*jobs);
    }
    request.options.keepGoing = parser.isSet(options.keepGoing);
    request.quiet = parser.isSet(options.quiet);
    if (parser.isSet(options.inputEncoding)) {
        request.inputEncoding = encodingValue(&Setting::inputEncoding, parser.value(options.inputEncoding));
        if (!request.inputEncoding)
            return usageError("--input-encoding takes sjis, utf8 or auto, not \"" +
                              parser.value(options.inputEncoding) + "\" (--list-encodings names them all)");
    }
    if (parser.isSet(options.outputEncoding)) {
        request.outputEncoding =
            encodingValue(&Setting::outputEncoding, parser.value(options.outputEncoding));
        if (!request.outputEncoding)
            return usageError("--output-encoding takes sjis or utf8, not \"" +
                              parser.value(options.outputEncoding) + "\" (--list-encodings names them all)");
    }
    request.fromList = parser.isSet(options.list);
    if (request.fromList && !request.files.empty())
        return usageError("give either FILE arguments or --list, not both");
    // With no FILE, a pipe or a file on standard input is the one source, and
    // the page goes where a filter's output goes.
    const bool filter = !request.fromList && request.files.empty();
    if (filter && system::isTerminal(system::Stream::Input)) return usageError("no files to convert");
    if (filter) request.files.emplace_back(kStandardStream);

    const std::string settingText =
        parser.isSet(options.setting) ? parser.value(options.setting) : fromCp932(kDefaultSettingName);
    const Encoded settingName = encodeForSetting(settingText, "the setting name");
    if (!settingName.ok) return usageError(settingName.problem);
    request.settingName = settingName.bytes;

    request.toStandardOutput =
        parser.isSet(options.output) ? parser.value(options.output) == kStandardStream : filter;
    request.outputFolderGiven = parser.isSet(options.output) && !request.toStandardOutput;
    if (request.outputFolderGiven) {
        request.outputFolder = raw.path(parser.value(options.output));
        if (!request.outputFolder.empty() && !request.outputFolder.ends_with('/'))
            request.outputFolder += '/';
    }
    const std::optional<std::string> settingsFolder = common.settingsFolder(parser, raw);
    if (!settingsFolder) return kExitFailure;
    request.settingsFolder = *settingsFolder;

    if (request.fromList) {
        const std::string listName = parser.value(options.list);
        ListFile list = readListFile(raw.path(listName), listName);
        if (!list.ok) {
            if (list.usage) return usageError(list.problem);
            printError(list.problem);
            return kExitFailure;
        }
        request.listRows = std::move(list.rows);
        request.listLines = std::move(list.lines);
        request.listName = listName;
    }
    return checkStandardStreams(request, request.fromList && parser.value(options.list) == kStandardStream);
}

// The setting is read once for the whole run, and its options are read before
// any page is written. Unlike the window, a name no record carries is an
// error here: there are no values of an earlier run to fall back on.
std::optional<int> loadSetting(const ConvertRequest& request, Setting& setting, ConversionOptions& options) {
    setting.name = request.settingName;
    const Result<bool> found = loadRunSetting(request.settingsFolder, request.settingName, setting);
    if (!found) {
        printFailure(found.failure());
        return kExitFailure;
    }
    if (!found.value()) {
        printError(unknownSettingMessage(request.settingName));
        return kExitFailure;
    }
    if (request.inputEncoding) setting.inputEncoding = *request.inputEncoding;
    if (request.outputEncoding) setting.outputEncoding = *request.outputEncoding;
    const Result<ConversionOptions> read = conversionOptions(setting, request.settingName);
    if (!read) {
        printFailure(read.failure());
        return kExitFailure;
    }
    options = read.value();
    return std::nullopt;
}

// FILE arguments, and list lines holding a path alone, become rows named and
// titled after the file, with the setting's extension; '-' reads standard
// input, named as a file "stdin" would be.
std::vector<ConversionItem> buildRows(ConvertRequest& request, const RawArguments& raw,
                                      const Setting& setting) {
    std::vector<ConversionItem> rows;
    if (request.fromList) {
        rows = std::move(request.listRows);
    } else {
        rows.reserve(request.files.size());
        for (const std::string& file : request.files) rows.push_back({raw.path(file), {}, {}});
    }
    for (ConversionItem& row : rows) {
        const bool named = !row.outputName.empty();  // a list line of three fields
        if (row.sourcePath == "-") {
            row.sourcePath = kStandardInputName;
            row.sourceDescriptor = kStandardInput;
        }
        if (!named) {
            const std::string title = fileTitle(row.sourcePath);
            row.outputName = OutputFileName(title, setting.extension, setting.upperCaseExtension);
            row.pageTitle = pageTitleFromFileName(title);
        }
        if (request.toStandardOutput) {
            row.outputName = kStandardOutputName;
            row.outputDescriptor = kStandardOutput;
        }
    }
    return rows;
}

// -o FOLDER that does not exist is made with its parents, as the window
// makes its folder; a file in its way is named.
std::optional<int> makeOutputFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path path = os::toFilesystemPath(folder);
    std::error_code error;
    if (fs::is_directory(path, error)) return std::nullopt;
    fs::create_directories(path, error);
    if (!error && fs::is_directory(path, error)) return std::nullopt;
    for (fs::path part = path.lexically_normal(); !part.empty(); part = part.parent_path()) {
        std::error_code ignored;
        if (fs::exists(part, ignored) && !fs::is_directory(part, ignored)) {
            printError(fromTerminal(os::fromFilesystemPath(part)) +
                       " is a file, not a folder: the pages cannot go into " + fromTerminal(folder));
            return kExitFailure;
        }
        if (part == part.parent_path()) break;
    }
    printError("the output folder " + fromTerminal(folder) + " cannot be made (" +
               systemReason(error.value()) + ")");
    return kExitFailure;
}

// How a warning names a row: by its list line, or as the file was given.
std::string rowName(const ConvertRequest& request, const ConversionItem& row, std::size_t index) {
    if (request.fromList) return request.listName + ":" + std::to_string(request.listLines[index]);
    return fromTerminal(row.sourcePath);
}

// Pages that overwrite each other, and list rows whose page lands outside
// the folder: the run does as told (the later page wins), but says so.
void warnAboutPages(const ConvertRequest& request, const std::vector<ConversionItem>& rows) {
    namespace fs = std::filesystem;
    const fs::path folder =
        os::toFilesystemPath(request.outputFolder.empty() ? "." : request.outputFolder).lexically_normal();
    std::unordered_map<std::string, std::size_t> writers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ConversionItem& row = rows[i];
        if (row.outputDescriptor >= 0) continue;
        const std::string joined = request.outputFolder + row.outputName;
        const fs::path page = os::toFilesystemPath(joined).lexically_normal();
        const auto [earlier, first] = writers.try_emplace(os::fromFilesystemPath(page), i);
        if (!first) {
            printError("warning: " + rowName(request, rows[earlier->second], earlier->second) + " and " +
                       rowName(request, row, i) + " both write " + fromTerminal(joined) +
                       "; the later page is kept");
            earlier->second = i;
        }
        if (!request.fromList) continue;
        const fs::path inside = page.lexically_relative(folder);
        if (inside.empty() || *inside.begin() == "..") {
            printError("warning: " + rowName(request, row, i) + ": the page " + fromTerminal(joined) +
                       " lands outside the output folder " +
                       fromTerminal(request.outputFolder.empty() ? "." : request.outputFolder));
        }
    }
}

// The bar counts the bytes of the sources; failures are printed as the run
// settles them, in list order.
class ConsoleProgress : public ProgressReceiver {
public:
    ConsoleProgress(const std::vector<ConversionItem>& rows, bool shown)
        : m_rows(rows), m_sizes(rows.size()) {
        if (shown) std::transform(rows.begin(), rows.end(), m_sizes.begin(), sourceBytes);
        m_bar.emplace(shown, rows.size(), std::accumulate(m_sizes.begin(), m_sizes.end(), std::uint64_t{0}));
    }
    void stepSize(int) override {}
    void stepDone() override {}
    void completed() override {}
    void rowSettled(std::size_t row, const Status& result) override {
        if (result) {
            m_bar->rowDone(m_sizes[row]);
            return;
        }
        m_bar->clear();
        printFailure(result.failure());
    }
    void sourceMisread(std::size_t row) override {
        m_bar->clear();
        printError("warning: " + fromTerminal(m_rows[row].sourcePath) +
                   " is read as Shift_JIS, but holds bytes Shift_JIS does not define and is valid UTF-8; "
                   "--input-encoding utf8 reads it as UTF-8");
    }
    void finish() { m_bar->clear(); }

private:
    const std::vector<ConversionItem>& m_rows;
    std::vector<std::uint64_t> m_sizes;  // zero while no bar is shown
    std::optional<ProgressBar> m_bar;
};

int run(const ConvertRequest& request, const ConversionOptions& options,
        const std::vector<ConversionItem>& rows) {
    // A page shown on the same terminal as the bar would be drawn over.
    const bool pageOnTerminal = request.toStandardOutput && system::isTerminal(system::Stream::Output);
    if (request.outputFolderGiven && !request.outputFolder.empty()) {
        if (const std::optional<int> exit = makeOutputFolder(request.outputFolder)) return *exit;
    }
    warnAboutPages(request, rows);
    ConsoleProgress progress(rows, !request.quiet && !pageOnTerminal && stderrIsTerminal());
    const std::vector<RowFailure> failures =
        convertRows(options, request.outputFolder, rows, request.options, progress);
    progress.finish();
    return failures.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace

std::string convertSynopsis(std::string_view indent, std::size_t width) {
    const ConvertOptions options;
    std::vector<std::string> words;
    for (const Option* option : options.own()) {
        const std::string& name = option->names.front();
        std::string word = "[" + std::string(name.size() == 1 ? "-" : "--") + name;
        if (!option->valueName.empty()) word += " " + option->valueName;
        words.push_back(word + "]");
    }
    words.emplace_back("[FILE...]");
    const std::string first = std::string(indent) + "convert";
    const std::string continued(first.size(), ' ');
    std::string text, line = first;
    for (const std::string& word : words) {
        if (line.size() + 1 + word.size() > width - 1) {
            text += line + "\n";
            line = continued;
        }
        line += " " + word;
    }
    return text + line + "\n";
}

void announceInterruption(int signal) {
    if (stderrIsTerminal()) std::fputs("\r\x1b[K", stderr);  // in place of a progress bar
    printError(std::string("interrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
               "; the pages being written were removed");
}

int runConvert(const RawArguments& raw) {
    ConvertRequest request;
    if (const std::optional<int> exit = parseRequest(raw, request)) return *exit;
    Setting setting;
    ConversionOptions options;
    if (const std::optional<int> exit = loadSetting(request, setting, options)) return *exit;
    const std::vector<ConversionItem> rows = buildRows(request, raw, setting);
    return run(request, options, rows);
}

}  // namespace korimbe::cli
