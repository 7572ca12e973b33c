#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/list_file.h"
#include "cli/progress_bar.h"
#include "convert/conversion.h"
#include "convert/encoding.h"
#include "convert/file_title.h"
#include "cp932/qt/cp932_qt.h"
#include "settings/messages.h"
#include "settings/program_folder.h"
#include "settings/settings_file.h"

namespace korimbe::cli {

namespace {

// How the standard streams are named in messages and titles, as a file would be.
constexpr char kStandardInputName[] = "stdin";
constexpr char kStandardOutputName[] = "stdout";
constexpr QStringView kStandardStream = u"-";

std::uint64_t sourceBytes(const ConversionItem& row) {
    if (row.sourceDescriptor >= 0) {
        struct stat info {};
        const bool sized = ::fstat(row.sourceDescriptor, &info) == 0 && S_ISREG(info.st_mode);
        return sized ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(row.sourcePath, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The options and arguments of the convert command.
struct ConvertOptions {
    QCommandLineOption setting{{QStringLiteral("s"), QStringLiteral("setting")},
                               QStringLiteral("Setting to convert with (default: %1).")
                                   .arg(fromCp932(std::string(kDefaultSettingName))),
                               QStringLiteral("NAME")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Folder for the pages (default: the current folder); '-' "
                                             "writes the page of the one source to standard output."),
                              QStringLiteral("FOLDER")};
    QCommandLineOption list{
        QStringLiteral("list"),
        QStringLiteral("Take the rows from FILE instead of FILE arguments: UTF-8, one row per line, "
                       "\"source path<TAB>output file name<TAB>page title\" (LF or CR LF line ends), or a "
                       "source path alone, named and titled as a FILE argument; empty lines are skipped, "
                       "a line with another number of fields is refused; '-' reads the list from "
                       "standard input."),
        QStringLiteral("FILE")};
    QCommandLineOption jobs{
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QStringLiteral("Convert on N threads, one file each at a time (default: one thread "
                       "per processor this process may run on)."),
        QStringLiteral("N")};
    QCommandLineOption keepGoing{
        QStringLiteral("keep-going"),
        QStringLiteral("Convert every row even after a failing one, and report every failure.")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("Show no progress bar.")};
    QCommandLineOption inputEncoding{
        QStringLiteral("input-encoding"),
        QStringLiteral("Read the sources as sjis (Shift_JIS, code page 932), utf8, or auto (UTF-8 when a "
                       "source starts with a byte-order mark, or is valid UTF-8 with a character of three "
                       "or four bytes; else Shift_JIS), in place of the setting's choice for this run."),
        QStringLiteral("ENCODING")};
    QCommandLineOption outputEncoding{
        QStringLiteral("output-encoding"),
        QStringLiteral("Write the pages as sjis (Shift_JIS) or utf8, in place of the setting's choice for "
                       "this run. A UTF-8 page always declares its charset."),
        QStringLiteral("ENCODING")};

    void addTo(QCommandLineParser& parser, const CommonOptions& common) const {
        parser.setApplicationDescription(QStringLiteral(
            "Converts each FILE into an HTML page in FOLDER, named after the file with the setting's\n"
            "extension (memo.txt -> memo.html), with the file's name without extension as its title.\n"
            "A source '-' reads standard input, named as a file \"stdin\" would be (stdin.html, title\n"
            "stdin) unless a --list line names it; standard input is read once: as one source, or as\n"
            "the list. With -o - the page of the one source goes to standard output."));
        common.addTo(parser);
        parser.addOptions({setting, output, list, jobs, keepGoing, quiet, inputEncoding, outputEncoding});
        parser.addPositionalArgument(QStringLiteral("convert"), QStringLiteral("The command."),
                                     QStringLiteral("convert"));
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("Text files to convert; '-' reads standard input "
                                                    "(./- is a file of that name)."),
                                     QStringLiteral("[FILE...]"));
    }
};

// What the command line asks for, once it is parsed and checked.
struct ConvertRequest {
    std::string settingName;  // cp932
    std::string outputFolder;
    std::string settingsFolder;
    QStringList files;  // the FILE arguments, or empty with a list
    std::vector<ConversionItem> listRows;
    bool fromList = false;
    bool toStandardOutput = false;  // -o -
    bool quiet = false;
    RunOptions options;
    std::optional<std::string> inputEncoding;  // the setting's value in place of its own
    std::optional<std::string> outputEncoding;
};

// Standard input can be read once, and standard output takes one page.
std::optional<int> checkStandardStreams(const ConvertRequest& request, bool listFromInput) {
    const auto sources =
        request.fromList ? static_cast<qsizetype>(request.listRows.size()) : request.files.size();
    const auto fromInput =
        request.fromList ? std::count_if(request.listRows.begin(), request.listRows.end(),
                                         [](const ConversionItem& row) { return row.sourcePath == "-"; })
                         : request.files.count(kStandardStream.toString());
    if (fromInput > 1)
        return usageError(
            QStringLiteral("standard input ('-') can be only one of the sources, not %1").arg(fromInput));
    if (fromInput == 1 && listFromInput)
        return usageError(
            QStringLiteral("standard input cannot hold both the list (--list -) and a source ('-')"));
    if (request.toStandardOutput && sources != 1) {
        return usageError(
            QStringLiteral("-o - writes one page to standard output: give one source, not %1").arg(sources));
    }
    return std::nullopt;
}

// The value of an encoding option as the setting stores it, from the words
// of the field table ("sjis", "utf8", "auto").
std::optional<std::string> encodingValue(SettingMember field, const QString& word) {
    const ValueRule& rule = fieldInfo(field).values;
    const std::string text = word.toStdString();
    const std::string_view stored = storedValue(rule, text);
    if (!allows(rule, stored)) return std::nullopt;
    return std::string(stored);
}

// The exit status of a usage error or an unreadable list, or nothing when the
// request is complete. Every usage error is found before a file is touched.
std::optional<int> parseRequest(const QStringList& arguments, const RawArguments& raw,
                                ConvertRequest& request) {
    QCommandLineParser parser;
    const CommonOptions common;
    const ConvertOptions options;
    options.addTo(parser, common);

    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(common.help)) {
        printLine(parser.helpText().trimmed());
        return kExitSuccess;
    }
    request.files = parser.positionalArguments();
    request.files.removeFirst();  // "convert"

    request.options.jobs = processorCount();
    if (parser.isSet(options.jobs)) {
        bool jobsOk = false;
        const int jobs = parser.value(options.jobs).toInt(&jobsOk);
        if (!jobsOk || jobs < 1) {
            return usageError(QStringLiteral("-j needs a whole number of threads, 1 or more, not \"%1\"")
                                  .arg(parser.value(options.jobs)));
        }
        request.options.jobs = static_cast<unsigned>(jobs);
    }
    request.options.keepGoing = parser.isSet(options.keepGoing);
    request.quiet = parser.isSet(options.quiet);
    if (parser.isSet(options.inputEncoding)) {
        request.inputEncoding = encodingValue(&Setting::inputEncoding, parser.value(options.inputEncoding));
        if (!request.inputEncoding)
            return usageError(QStringLiteral("--input-encoding takes sjis, utf8 or auto, not \"%1\"")
                                  .arg(parser.value(options.inputEncoding)));
    }
    if (parser.isSet(options.outputEncoding)) {
        request.outputEncoding =
            encodingValue(&Setting::outputEncoding, parser.value(options.outputEncoding));
        if (!request.outputEncoding)
            return usageError(QStringLiteral("--output-encoding takes sjis or utf8, not \"%1\"")
                                  .arg(parser.value(options.outputEncoding)));
    }
    request.fromList = parser.isSet(options.list);
    if (request.fromList && !request.files.isEmpty())
        return usageError(QStringLiteral("give either FILE arguments or --list, not both"));
    if (!request.fromList && request.files.isEmpty())
        return usageError(QStringLiteral("no files to convert"));

    const QString settingText = parser.isSet(options.setting) ? parser.value(options.setting)
                                                              : fromCp932(std::string(kDefaultSettingName));
    const Encoded settingName = encodeForSetting(settingText, QStringLiteral("the setting name"));
    if (!settingName.ok) return usageError(settingName.problem);
    request.settingName = settingName.bytes;

    request.toStandardOutput =
        parser.isSet(options.output) && parser.value(options.output) == kStandardStream;
    if (parser.isSet(options.output) && !request.toStandardOutput) {
        request.outputFolder = raw.path(parser.value(options.output));
        if (!request.outputFolder.empty() && !request.outputFolder.ends_with('/'))
            request.outputFolder += '/';
    }
    const std::optional<std::string> settingsFolder = common.settingsFolder(parser, raw);
    if (!settingsFolder) return kExitFailure;
    request.settingsFolder = *settingsFolder;

    if (request.fromList) {
        const QString listName = parser.value(options.list);
        ListFile list = readListFile(raw.path(listName), listName);
        if (!list.ok) {
            if (list.usage) return usageError(list.problem);
            printError(list.problem);
            return kExitFailure;
        }
        request.listRows = std::move(list.rows);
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

// A source that is read as code page 932 though it looks like UTF-8: valid
// UTF-8 as a whole, holding sequences code page 932 does not define. Only
// files are looked at: a pipe cannot be read twice.
void warnMisreadSources(InputEncoding input, const std::vector<ConversionItem>& rows) {
    if (input == InputEncoding::Utf8) return;
    for (const ConversionItem& row : rows) {
        if (row.sourceDescriptor >= 0) continue;
        std::error_code error;
        if (!std::filesystem::is_regular_file(row.sourcePath, error)) continue;
        SourceCheck check(true);
        if (!checkSource(row.sourcePath, check)) continue;  // the run reports it
        if (input == InputEncoding::Automatic && check.isUtf8()) continue;
        if (!check.looksMisread()) continue;
        printError(QStringLiteral("warning: %1 is read as Shift_JIS, but holds bytes Shift_JIS does not "
                                  "define and is valid UTF-8; --input-encoding utf8 reads it as UTF-8")
                       .arg(fromTerminal(row.sourcePath)));
    }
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
        rows.reserve(static_cast<std::size_t>(request.files.size()));
        for (const QString& file : request.files) rows.push_back({raw.path(file), {}, {}});
    }
    for (ConversionItem& row : rows) {
        const bool named = !row.outputName.empty();  // a list line of three fields
        if (row.sourcePath == "-") {
            row.sourcePath = kStandardInputName;
            row.sourceDescriptor = STDIN_FILENO;
        }
        if (!named) {
            const std::string title = fileTitle(row.sourcePath);
            row.outputName = OutputFileName(title, setting.extension, setting.upperCaseExtension);
            row.pageTitle = pageTitleFromFileName(title);
        }
        if (request.toStandardOutput) {
            row.outputName = kStandardOutputName;
            row.outputDescriptor = STDOUT_FILENO;
        }
    }
    return rows;
}

// The bar counts the bytes of the sources; failures are printed as the run
// settles them, in list order.
class ConsoleProgress : public ProgressReceiver {
public:
    ConsoleProgress(const std::vector<ConversionItem>& rows, bool shown) : m_sizes(rows.size()) {
        std::transform(rows.begin(), rows.end(), m_sizes.begin(), sourceBytes);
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
    void finish() { m_bar->clear(); }

private:
    std::vector<std::uint64_t> m_sizes;
    std::optional<ProgressBar> m_bar;
};

int run(const ConvertRequest& request, const ConversionOptions& options,
        const std::vector<ConversionItem>& rows) {
    // A page shown on the same terminal as the bar would be drawn over.
    const bool pageOnTerminal = request.toStandardOutput && ::isatty(STDOUT_FILENO) == 1;
    warnMisreadSources(options.input, rows);
    ConsoleProgress progress(rows, !request.quiet && !pageOnTerminal && stderrIsTerminal());
    const std::vector<RowFailure> failures =
        convertRows(options, request.outputFolder, rows, request.options, progress);
    progress.finish();
    return failures.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace

void announceInterruption(int signal) {
    if (stderrIsTerminal()) std::fputs("\r\x1b[K", stderr);  // in place of a progress bar
    printError(QStringLiteral("interrupted by %1; the pages being written were removed")
                   .arg(signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
}

int runConvert(const QStringList& arguments, const RawArguments& raw) {
    ConvertRequest request;
    if (const std::optional<int> exit = parseRequest(arguments, raw, request)) return *exit;
    Setting setting;
    ConversionOptions options;
    if (const std::optional<int> exit = loadSetting(request, setting, options)) return *exit;
    const std::vector<ConversionItem> rows = buildRows(request, raw, setting);
    return run(request, options, rows);
}

}  // namespace korimbe::cli
