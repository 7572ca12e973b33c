#include <QCommandLineParser>
#include <algorithm>
#include <filesystem>
#include <numeric>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/list_file.h"
#include "cli/progress_bar.h"
#include "cli/row_runner.h"
#include "convert/conversion.h"
#include "convert/file_title.h"
#include "cp932/qt/cp932_qt.h"
#include "settings/messages.h"
#include "settings/program_folder.h"
#include "settings/settings_file.h"

namespace korimbe::cli {

namespace {

std::uint64_t sourceBytes(const ConversionItem& row) {
    std::error_code error;
    const auto size = std::filesystem::file_size(row.sourcePath, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

int runConvert(const QStringList& arguments, const RawArguments& raw) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts each FILE into an HTML page in FOLDER, named after the file with the setting's\n"
        "extension (memo.txt -> memo.html), with the file's name without extension as its title."));
    const CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption settingOption({QStringLiteral("s"), QStringLiteral("setting")},
                                           QStringLiteral("Setting to convert with (default: %1).")
                                               .arg(fromCp932(std::string(kDefaultSettingName))),
                                           QStringLiteral("NAME"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Folder for the pages (default: the current folder)."), QStringLiteral("FOLDER"));
    const QCommandLineOption listOption(
        QStringLiteral("list"),
        QStringLiteral("Take the rows from FILE instead of FILE arguments: UTF-8, one row per line, "
                       "\"source path<TAB>output file name<TAB>page title\" (LF or CR LF line ends); empty "
                       "lines are skipped, a line with another number of fields is refused; "
                       "'-' reads standard input."),
        QStringLiteral("FILE"));
    const QCommandLineOption jobsOption({QStringLiteral("j"), QStringLiteral("jobs")},
                                        QStringLiteral("Convert on N threads (default: 1)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption quietOption({QStringLiteral("q"), QStringLiteral("quiet")},
                                         QStringLiteral("Show no progress bar."));
    parser.addOptions({settingOption, outputOption, listOption, jobsOption, quietOption});
    parser.addPositionalArgument(QStringLiteral("convert"), QStringLiteral("The command."),
                                 QStringLiteral("convert"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Text files to convert."),
                                 QStringLiteral("[FILE...]"));

    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(common.help)) {
        printLine(parser.helpText().trimmed());
        return kExitSuccess;
    }
    QStringList files = parser.positionalArguments();
    files.removeFirst();  // "convert"

    bool jobsOk = false;
    const int jobs = parser.value(jobsOption).toInt(&jobsOk);
    if (!jobsOk || jobs < 1) {
        return usageError(QStringLiteral("-j needs a whole number of threads, 1 or more, not \"%1\"")
                              .arg(parser.value(jobsOption)));
    }
    const bool fromList = parser.isSet(listOption);
    if (fromList && !files.isEmpty())
        return usageError(QStringLiteral("give either FILE arguments or --list, not both"));
    if (!fromList && files.isEmpty()) return usageError(QStringLiteral("no files to convert"));

    const QString settingText = parser.isSet(settingOption) ? parser.value(settingOption)
                                                            : fromCp932(std::string(kDefaultSettingName));
    const Encoded settingName = encodeForSetting(settingText, QStringLiteral("the setting name"));
    if (!settingName.ok) return usageError(settingName.problem);

    std::string outputFolder;
    if (parser.isSet(outputOption)) {
        outputFolder = raw.path(parser.value(outputOption));
        if (!outputFolder.empty() && !outputFolder.ends_with('/')) outputFolder += '/';
    }

    // Every usage error is found before a file is touched.
    std::vector<ConversionItem> rows;
    if (fromList) {
        const QString listName = parser.value(listOption);
        ListFile list = readListFile(raw.path(listName), listName);
        if (!list.ok) {
            if (list.usage) return usageError(list.problem);
            printError(list.problem);
            return kExitFailure;
        }
        rows = std::move(list.rows);
    }

    // The setting is read once for the whole run, and the mode is checked
    // before any page is written.
    const std::optional<std::string> settingsFolder = common.settingsFolder(parser, raw);
    if (!settingsFolder) return kExitFailure;
    const Result<Lookup> lookup = SettingsFile(*settingsFolder).find(settingName.bytes);
    if (!lookup) {
        printFailure(lookup.failure());
        return kExitFailure;
    }
    if (!lookup.value().found) {
        printError(unknownSettingMessage(settingName.bytes));
        return kExitFailure;
    }
    Setting setting;
    setting.name = settingName.bytes;
    lookup.value().copyInto(setting);
    const Result<DocumentForm> form = chooseDocumentForm(setting.mode);
    if (!form) {
        printFailure(form.failure());
        return kExitFailure;
    }

    if (!fromList) {
        rows.reserve(static_cast<std::size_t>(files.size()));
        for (const QString& file : files) {
            const std::string path = raw.path(file);
            const std::string title = fileTitle(path);
            rows.push_back({path, OutputFileName(title, setting.extension, setting.upperCaseExtension),
                            pageTitleFromFileName(title)});
        }
    }

    std::vector<std::uint64_t> sizes(rows.size());
    std::transform(rows.begin(), rows.end(), sizes.begin(), sourceBytes);
    ProgressBar bar(!parser.isSet(quietOption) && stderrIsTerminal(), rows.size(),
                    std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0}));

    const std::optional<RowFailure> failure = convertRows(setting, form.value(), outputFolder, rows, jobs,
                                                          [&](std::size_t row) { bar.rowDone(sizes[row]); });
    bar.clear();
    if (failure) {
        printFailure(failure->failure);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace korimbe::cli
