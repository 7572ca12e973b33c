/*
 * Carries out the convert command, from the command line to the exit status. runConvert goes
 * through parseRequest, loadSetting, buildRows and run in that order, and a status returned by
 * either of the first two ends the command there. A ConvertRequest carries the checked choices
 * between them; buildRows moves its list rows out, while the list's line numbers stay behind for
 * the warnings. run makes the output folder, warns about page names and hands the rows to
 * convertRows, with ConsoleProgress reporting rows as they settle.
 */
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
#include "convert/page/file_title.h"
#include "convert/pass/encoding.h"
#include "convert/run/conversion.h"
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

// Size of a source for the progress bar's total. A size that cannot be had counts as zero and
// nothing is reported here. A row with a descriptor is measured through it, since its path is then
// only a name such as "stdin".
std::uint64_t sourceBytes(const ConversionItem& row) {
    if (row.sourceDescriptor >= 0) return system::regularFileSize(row.sourceDescriptor).value_or(0);
    std::error_code error;
    const auto size = std::filesystem::file_size(row.sourcePath, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The options and arguments of the convert command, in the user's language.
struct ConvertOptions {
    Option setting{{"s", "setting"},
                   say("Setting to convert with (default: ", "変換に使う設定 (既定: ") +
                       fromCp932(kDefaultSettingName) + ").",
                   "NAME"};
    Option output{
        {"o", "output"},
        say("Folder for the pages, made with its parents when missing (default: the current folder; "
            "standard output for a filter); '-' writes the page of the one source to standard output.",
            "ページを書くフォルダー。なければ親ごと作ります (既定: 今のフォルダー、フィルターでは標準出力)。"
            "'-' は一つのソースのページを標準出力に書きます。"),
        "FOLDER"};
    Option list{
        {"list"},
        say("Take the rows from FILE instead of FILE arguments: UTF-8, one row per line, \"source "
            "path<TAB>output file name<TAB>page title\" (LF or CR LF line ends), or a source path alone, "
            "named and titled as a FILE argument; empty lines are skipped, a line with another number "
            "of fields or longer than 64 KiB is refused; '-' reads the list from standard input.",
            "FILE 引数の代わりに FILE から行を読みます: UTF-8 で一行に一つ、\"ソースのパス<TAB>出力ファイル名"
            "<TAB>ページのタイトル\" (行末は LF か CR LF)、またはソースのパスだけ (FILE 引数と同じ名前と"
            "タイトル)。空の行は飛ばし、欄の数が違う行や 64 KiB を超える行は受け付けません。'-' "
            "は一覧を標準入力から読みます。"),
        "FILE"};
    Option jobs{{"j", "jobs"},
                say("Convert on N threads, one file each at a time (default: one thread per processor this "
                    "process may run on).",
                    "N 本のスレッドで、それぞれ一度に一つのファイルを変換します (既定: このプロセスが使える"
                    "プロセッサーごとに一本)。"),
                "N"};
    Option keepGoing{{"keep-going"},
                     say("Convert every row even after a failing one, and report every failure.",
                         "失敗した行の後もすべての行を変換し、失敗をすべて知らせます。"),
                     {}};
    Option quiet{{"q", "quiet"}, say("Show no progress bar.", "進み具合を表示しません。"), {}};
    Option inputEncoding{
        {"input-encoding"},
        say("Read the sources as sjis (Shift_JIS, code page 932), utf8, or auto (UTF-8 when a "
            "source starts with a byte-order mark, or is valid UTF-8 with a character of three "
            "or four bytes; else Shift_JIS), in place of the setting's choice for this run; "
            "--list-encodings names the other spellings (UTF-8, Shift_JIS, cp932, ...).",
            "この実行ではソースを設定の代わりに sjis (Shift_JIS、コードページ 932)、utf8、"
            "auto (バイト順マークで始まるか、3 バイトか 4 バイトの文字を含む正しい UTF-8 なら "
            "UTF-8、ほかは Shift_JIS) で読みます。ほかの書き方 (UTF-8、Shift_JIS、cp932 など) "
            "は --list-encodings で表示します。"),
        "ENCODING"};
    Option outputEncoding{
        {"output-encoding"},
        say("Write the pages as sjis (Shift_JIS) or utf8, in place of the setting's choice for "
            "this run. A UTF-8 page always declares its charset.",
            "この実行ではページを設定の代わりに sjis (Shift_JIS) か utf8 で書きます。UTF-8 "
            "のページはいつも charset を宣言します。"),
        "ENCODING"};

    // The options of this command alone, in the order in which they are registered and
    // convertSynopsis shows them. An option left out here is neither parsed nor shown. The
    // pointers lead into this object, so they are valid only as long as it lives.
    std::vector<const Option*> own() const {
        return {&setting, &output, &list, &jobs, &keepGoing, &quiet, &inputEncoding, &outputEncoding};
    }

    void addTo(OptionParser& parser, const CommonOptions& common) const {
        parser.setDescription(
            say("Converts each FILE into an HTML page in FOLDER, named after the file with the setting's\n"
                "extension (memo.txt -> memo.html), with the file's name without extension as its title.\n"
                "A source '-' reads standard input, named as a file \"stdin\" would be (stdin.html, title\n"
                "stdin) unless a --list line names it; standard input is read once: as one source, or as\n"
                "the list. With -o - the page of the one source goes to standard output. With no FILE and\n"
                "standard input not a terminal, standard input is converted to standard output (a filter).",
                "FILE をそれぞれ FOLDER の HTML ページにします。名前はファイル名に設定の拡張子\n"
                "(memo.txt -> memo.html)、タイトルは拡張子を除いたファイル名です。ソース '-' は\n"
                "標準入力を読み、--list の行が名付けなければ \"stdin\" というファイルと同じく\n"
                "stdin.html、タイトル stdin になります。標準入力は一度だけ、一つのソースか一覧と\n"
                "して読みます。-o - では一つのソースのページを標準出力に書きます。FILE がなく\n"
                "標準入力が端末でないときは、標準入力を標準出力に変換します (フィルター)。"));
        common.addTo(parser);
        for (const Option* option : own()) parser.addOption(*option);
        // The command word is registered as a positional of its own, so it comes back as the first
        // positional argument and parseRequest has to drop it.
        parser.addPositional("convert", say("The command.", "コマンド。"), "convert");
        parser.addPositional(
            "FILE",
            say("Text files to convert; '-' reads standard input (./- is a file of that name).",
                "変換するテキストファイル。'-' は標準入力を読みます (./- はその名前のファイル)。"),
            "[FILE...]");
    }
};

// What the command line asks for, once it is parsed and checked.
struct ConvertRequest {
    std::string settingName;  // cp932
    // Bytes for the file system: empty for the current folder, else ending in '/', because page
    // names are simply appended.
    std::string outputFolder;
    std::string settingsFolder;
    Arguments files;  // the FILE arguments, or empty with a list
    std::vector<ConversionItem> listRows;
    bool fromList = false;
    bool toStandardOutput = false;   // -o -, or a filter
    bool outputFolderGiven = false;  // -o FOLDER: made when missing
    std::string listName;
    // Line number of each list row, by the same index as the rows. rowName relies on this, so rows
    // must not be reordered or dropped.
    std::vector<int> listLines;
    bool quiet = false;
    RunOptions options;
    std::optional<std::string> inputEncoding;  // the setting's value in place of its own
    std::optional<std::string> outputEncoding;
};

// Standard input can be read once, and standard output takes one page.
std::optional<int> checkStandardStreams(const ConvertRequest& request, bool listFromInput) {
    // Counts the sources as they were given, while standard input is still written "-"; buildRows
    // later replaces that by a name and a descriptor. A filter has one such source by now and so
    // passes the check for a single page.
    const std::size_t sources = request.fromList ? request.listRows.size() : request.files.size();
    const auto fromInput =
        request.fromList ? std::count_if(request.listRows.begin(), request.listRows.end(),
                                         [](const ConversionItem& row) { return row.sourcePath == "-"; })
                         : std::count(request.files.begin(), request.files.end(), kStandardStream);
    if (fromInput > 1)
        return usageError(say(
            "standard input ('-') can be only one of the sources, not " + std::to_string(fromInput),
            "標準入力 ('-') はソースの一つにしかなれません (" + std::to_string(fromInput) + " 個あります)"));
    if (fromInput == 1 && listFromInput)
        return usageError(say("standard input cannot hold both the list (--list -) and a source ('-')",
                              "標準入力は一覧 (--list -) とソース ('-') を兼ねられません"));
    if (request.toStandardOutput && sources != 1)
        return usageError(
            say("-o - writes one page to standard output: give one source, not " + std::to_string(sources),
                "-o - は標準出力にページを一つ書きます: ソースは一つにしてください (" +
                    std::to_string(sources) + " 個あります)"));
    return std::nullopt;
}

// The value of an encoding option as the setting stores it, from the words
// of the field table ("sjis", "utf8", "auto").
std::optional<std::string> encodingValue(SettingMember field, const std::string& word) {
    // storedValue turns the typed spelling into the form the setting stores, and allows then
    // decides whether this field takes it. The rule belongs to the field, so a word may pass for
    // one option and fail for another.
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
        // Checked after each digit, so value never exceeds 21474836489 and cannot overflow,
        // however many digits follow. 2147483648 itself gets through, because with a minus sign it
        // is still an int; without one it is refused below.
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
    // Help wins over the checks that follow: "--help -j 0" prints the help and succeeds. What the
    // parser itself refuses is still reported first.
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
            return usageError(say(
                "-j needs a whole number of threads, 1 or more, not \"" + parser.value(options.jobs) + "\"",
                "-j にはスレッドの数を 1 以上の整数で指定してください (\"" + parser.value(options.jobs) +
                    "\" は使えません)"));
        request.options.jobs = static_cast<unsigned>(*jobs);
    }
    request.options.keepGoing = parser.isSet(options.keepGoing);
    request.quiet = parser.isSet(options.quiet);
    if (parser.isSet(options.inputEncoding)) {
        request.inputEncoding = encodingValue(&Setting::inputEncoding, parser.value(options.inputEncoding));
        if (!request.inputEncoding)
            return usageError(say(
                "--input-encoding takes sjis, utf8 or auto, not \"" + parser.value(options.inputEncoding) +
                    "\" (--list-encodings names them all)",
                "--input-encoding には sjis、utf8、auto のどれかを指定してください (\"" +
                    parser.value(options.inputEncoding) + "\" は使えません。名前の一覧は --list-encodings)"));
    }
    if (parser.isSet(options.outputEncoding)) {
        request.outputEncoding =
            encodingValue(&Setting::outputEncoding, parser.value(options.outputEncoding));
        if (!request.outputEncoding)
            return usageError(say("--output-encoding takes sjis or utf8, not \"" +
                                      parser.value(options.outputEncoding) +
                                      "\" (--list-encodings names them all)",
                                  "--output-encoding には sjis か utf8 を指定してください (\"" +
                                      parser.value(options.outputEncoding) +
                                      "\" は使えません。名前の一覧は --list-encodings)"));
    }
    request.fromList = parser.isSet(options.list);
    if (request.fromList && !request.files.empty())
        return usageError(say("give either FILE arguments or --list, not both",
                              "FILE と --list はどちらか一方だけを指定してください"));
    // With no FILE, a pipe or a file on standard input is the one source, and
    // the page goes where a filter's output goes.
    const bool filter = !request.fromList && request.files.empty();
    // A terminal is refused rather than read, so that a bare "convert" does not sit waiting for
    // typed text.
    if (filter && system::isTerminal(system::Stream::Input))
        return usageError(say("no files to convert", "変換するファイルがありません"));
    if (filter) request.files.emplace_back(kStandardStream);

    const std::string settingText =
        parser.isSet(options.setting) ? parser.value(options.setting) : fromCp932(kDefaultSettingName);
    const Encoded settingName = encodeForSetting(settingText, say("the setting name", "設定名"));
    if (!settingName.ok) return usageError(settingName.problem);
    request.settingName = settingName.bytes;

    // An explicit -o decides even when there is no FILE: "convert < memo.txt" writes to standard
    // output, while "convert -o out < memo.txt" writes a page named after stdin into out.
    request.toStandardOutput =
        parser.isSet(options.output) ? parser.value(options.output) == kStandardStream : filter;
    request.outputFolderGiven = parser.isSet(options.output) && !request.toStandardOutput;
    if (request.outputFolderGiven) {
        // The shell's bytes are taken, since the decoded folder name may have lost some. The slash
        // makes plain joining work: "out" becomes "out/", which with memo.html gives
        // out/memo.html. An empty name stays empty, for a lone slash would mean the root folder.
        request.outputFolder = raw.path(parser.value(options.output));
        if (!request.outputFolder.empty() && !request.outputFolder.ends_with('/'))
            request.outputFolder += '/';
    }
    const std::optional<std::string> settingsFolder = common.settingsFolder(parser, raw);
    if (!settingsFolder) return kExitFailure;
    request.settingsFolder = *settingsFolder;

    if (request.fromList) {
        const std::string listName = parser.value(options.list);
        // The list is read after the options have been checked, so a mistake in them is reported
        // before standard input or a file is consumed. raw.path supplies the shell's bytes; the
        // decoded name is kept for rowName.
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
    // Has to come last, since the number of sources is known only once the list is read.
    return checkStandardStreams(request, request.fromList && parser.value(options.list) == kStandardStream);
}

// The setting is read once for the whole run, and its options are read before
// any page is written. Unlike the window, a name no record carries is an
// error here: there are no values of an earlier run to fall back on.
std::optional<int> loadSetting(const ConvertRequest& request, Setting& setting, ConversionOptions& options) {
    setting.name = request.settingName;
    // Two outcomes are kept apart: a failed Result means that the lookup itself went wrong, and a
    // value of false that no setting bears the name.
    const Result<bool> found = loadRunSetting(request.settingsFolder, request.settingName, setting);
    if (!found) {
        printFailure(found.failure());
        return kExitFailure;
    }
    if (!found.value()) {
        printError(unknownSettingMessage(request.settingName));
        return kExitFailure;
    }
    // The encodings of the command line go in before conversionOptions reads the setting, or they
    // would have no effect on the options it returns.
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
        // Moves the rows out, so request.listRows must not be used after this; listName and
        // listLines remain intact for rowName.
        rows = std::move(request.listRows);
    } else {
        rows.reserve(request.files.size());
        for (const std::string& file : request.files) rows.push_back({raw.path(file), {}, {}});
    }
    for (ConversionItem& row : rows) {
        const bool named = !row.outputName.empty();  // a list line of three fields
        if (row.sourcePath == "-") {
            // The name is replaced before a title is derived from it, so an unnamed row gets the
            // title stdin. The descriptor tells where the bytes really come from.
            row.sourcePath = kStandardInputName;
            row.sourceDescriptor = kStandardInput;
        }
        if (!named) {
            // For memo.txt the title is memo and, with the extension html, the page is memo.html.
            // The title is still in the bytes of the file name, so the page title needs decoding,
            // while the output name is built from the bytes themselves.
            const std::string title = fileTitle(row.sourcePath);
            row.outputName = OutputFileName(title, setting.extension, setting.upperCaseExtension);
            row.pageTitle = pageTitleFromFileName(title);
        }
        // Comes last so that it also overrides a name given on a list line; the page title set
        // before stays.
        if (request.toStandardOutput) {
            row.outputName = kStandardOutputName;
            row.outputDescriptor = kStandardOutput;
        }
    }
    return rows;
}

// -o FOLDER that does not exist is made with its parents, as the window
// makes its folder; a file in its way is named. Japanese whatever the
// locale, like the other file messages.
std::optional<int> makeOutputFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path path = os::toFilesystemPath(folder);
    std::error_code error;
    if (fs::is_directory(path, error)) return std::nullopt;
    fs::create_directories(path, error);
    if (!error && fs::is_directory(path, error)) return std::nullopt;
    // Walks from the full path up through its ancestors and names the nearest part that exists but
    // is no folder. With a file at out/a, the path out/a/b is tried first, then out/a, which is
    // reported.
    for (fs::path part = path.lexically_normal(); !part.empty(); part = part.parent_path()) {
        // A separate code, because error still holds the reason of the failed creation for the
        // last message.
        std::error_code ignored;
        if (fs::exists(part, ignored) && !fs::is_directory(part, ignored)) {
            const std::string file = fromTerminal(os::fromFilesystemPath(part));
            printError(file + " はファイルでフォルダーではありません: " + fromTerminal(folder) +
                       " にページを書けません");
            return kExitFailure;
        }
        // The root is its own parent, so without this stop an absolute path could keep the loop
        // running for good; a relative one ends when its parent is empty.
        if (part == part.parent_path()) break;
    }
    printError("出力フォルダー " + fromTerminal(folder) + " を作れませんでした (" +
               systemReason(error.value()) + ")");
    return kExitFailure;
}

// How a warning names a row: by its list line, or as the file was given.
std::string rowName(const ConvertRequest& request, const ConversionItem& row, std::size_t index) {
    // index must be the row's place in the whole list, as listLines runs parallel to the rows. The
    // result looks like pages.txt:12.
    if (request.fromList) return request.listName + ":" + std::to_string(request.listLines[index]);
    return fromTerminal(row.sourcePath);
}

void warnSamePage(const std::string& first, const std::string& later, const std::string& page) {
    printError(
        say("warning: " + first + " and " + later + " both write " + page + "; the later page is kept",
            "警告: " + first + " と " + later + " が同じ " + page + " を書きます。後のページが残ります"));
}

void warnOutside(const std::string& row, const std::string& page, const std::string& folder) {
    printError(
        say("warning: " + row + ": the page " + page + " lands outside the output folder " + folder,
            "警告: " + row + ": ページ " + page + " は出力フォルダー " + folder + " の外に書かれます"));
}

// Pages that overwrite each other, and list rows whose page lands outside
// the folder: the run does as told (the later page wins), but says so.
void warnAboutPages(const ConvertRequest& request, const std::vector<ConversionItem>& rows) {
    namespace fs = std::filesystem;
    // Folder and pages are normalised by their text alone, so they can be compared before any page
    // exists; symbolic links are not resolved. An empty folder means the current one, written as
    // "." here.
    const fs::path folder =
        os::toFilesystemPath(request.outputFolder.empty() ? "." : request.outputFolder).lexically_normal();
    std::unordered_map<std::string, std::size_t> writers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ConversionItem& row = rows[i];
        if (row.outputDescriptor >= 0) continue;
        const std::string joined = request.outputFolder + row.outputName;
        // Normalising makes different spellings meet: out/a/../memo.html and out/memo.html give
        // the same key.
        const fs::path page = os::toFilesystemPath(joined).lexically_normal();
        const auto [earlier, first] = writers.try_emplace(os::fromFilesystemPath(page), i);
        if (!first) {
            warnSamePage(rowName(request, rows[earlier->second], earlier->second), rowName(request, row, i),
                         fromTerminal(joined));
            // The latest writer is kept, so each warning pairs neighbours: with rows 1, 2 and 3 on
            // one page, 1 and 2 are named first, then 2 and 3.
            earlier->second = i;
        }
        // The other rows got their output names from buildRows, not from the user.
        if (!request.fromList) continue;
        // The path from the folder to the page. For the folder out and the name ../memo.html the
        // page is memo.html and the result ../memo.html, which begins with "..". The result is
        // empty when one is absolute and the other relative, as for /tmp/memo.html with the
        // current folder.
        const fs::path inside = page.lexically_relative(folder);
        if (inside.empty() || *inside.begin() == "..") {
            warnOutside(rowName(request, row, i), fromTerminal(joined),
                        fromTerminal(request.outputFolder.empty() ? "." : request.outputFolder));
        }
    }
}

// The bar counts the bytes of the sources; failures are printed as the run
// settles them, in list order.
class ConsoleProgress : public ProgressReceiver {
public:
    // Sizes are collected only for a visible bar, which saves looking at every file when none is
    // drawn. The rows are held by reference and must outlive this object.
    ConsoleProgress(const std::vector<ConversionItem>& rows, bool shown)
        : m_rows(rows), m_sizes(rows.size()) {
        if (shown) std::transform(rows.begin(), rows.end(), m_sizes.begin(), sourceBytes);
        // Built here and not in the initialiser list, because the total needs the sizes filled in
        // above.
        m_bar.emplace(shown, rows.size(), std::accumulate(m_sizes.begin(), m_sizes.end(), std::uint64_t{0}));
    }
    void stepSize(int) override {}
    void stepDone() override {}
    void completed() override {}
    // A successful row advances the bar by the bytes of its source. A failed one does not; the bar
    // is cleared first so that the message does not share its line.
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
        const std::string source = fromTerminal(m_rows[row].sourcePath);
        printError(
            say("warning: " + source +
                    " is read as Shift_JIS, but holds bytes Shift_JIS does not define and is valid UTF-8; "
                    "--input-encoding utf8 reads it as UTF-8",
                "警告: " + source +
                    " を Shift_JIS として読みますが、Shift_JIS にないバイトを含む正しい UTF-8 です。"
                    "--input-encoding utf8 で UTF-8 として読めます"));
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
    // Made only now, after the setting has been read, so a wrong setting name leaves no new folder
    // behind. Without -o FOLDER nothing is made.
    if (request.outputFolderGiven && !request.outputFolder.empty()) {
        if (const std::optional<int> exit = makeOutputFolder(request.outputFolder)) return *exit;
    }
    warnAboutPages(request, rows);
    ConsoleProgress progress(rows, !request.quiet && !pageOnTerminal && stderrIsTerminal());
    const std::vector<RowFailure> failures =
        convertRows(options, request.outputFolder, rows, request.options, progress);
    progress.finish();
    // Failures were printed as their rows settled, so only their presence matters here.
    return failures.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace

// Builds the usage lines from the same options the parser gets, so the two cannot drift apart. A
// one-letter name takes one dash and a longer one two, as in [-s NAME] and [--list FILE]; an
// option without a value shows its name alone, as in [-q].
std::string convertSynopsis(std::string_view indent, std::size_t width) {
    const ConvertOptions options;
    std::vector<std::string> words;
    for (const Option* option : options.own()) {
        const std::string& name = option->names.front();
        std::string word(name.size() == 1 ? "[-" : "[--");
        word += name;
        if (!option->valueName.empty()) word += " " + option->valueName;
        words.push_back(word + "]");
    }
    words.emplace_back("[FILE...]");
    const std::string first = std::string(indent) + "convert";
    const std::string continued(first.size(), ' ');
    std::string text, line = first;
    for (const std::string& word : words) {
        // A line holds at most width - 1 characters. With an indent of two and a width of 80, the
        // first line is 72 long after [-q]; [--input-encoding ENCODING] would bring it to 100,
        // over 79, so it opens the second line. A word too long for a line is not cut.
        if (line.size() + 1 + word.size() > width - 1) {
            text += line + "\n";
            line = continued;
        }
        line += " " + word;
    }
    return text + line + "\n";
}

// Names SIGINT, and takes any other signal for SIGTERM. It allocates strings and writes through
// stdio, so it must be called from ordinary code and not inside a signal handler. The text reports
// the removal of unfinished pages as done, so that has to happen before the call.
void announceInterruption(int signal) {
    if (stderrIsTerminal()) std::fputs("\r\x1b[K", stderr);  // in place of a progress bar
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    printError(say("interrupted by " + name + "; the pages being written were removed",
                   name + " で中断しました。書きかけのページは消しました"));
}

// Each step needs the one before: the setting is looked up by the name in the request, and the
// rows take their extension from the setting. The rows live here until run returns, as
// ConsoleProgress refers to them.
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
