/*
 * Takes a program from argv to its run callback, whose return value becomes that of runProgram.
 * Requests for help or the version are parsed under a QCoreApplication, which needs no display;
 * everything else needs a reachable display and a QApplication. parseCommandLine reduces the
 * arguments to one action, and run receives the result for help, version and usage errors too. The
 * text for a missing display must be stored before the display is checked, since both the check
 * and the message handler read it from there.
 */
#include "ui/platform/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "res/templates.h"
#include "ui/platform/qt/text.h"

namespace plat {

namespace {

// Help and version need no display, so they are answered before the window
// system is reached; a lone "--" ends the options.
bool asksOnlyForInformation(int argc, char** argv) {
    // This is only a quick look at whole arguments. It also reports true for "--settings-dir -v",
    // where "-v" is a value, so the parser has the last word in runProgram.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") return false;
        if (a == "-h" || a == "--help" || a == "-?" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

std::string& noDisplayMessage() {
    // Qt's message handler is a plain function that cannot carry data, so the text has to live in
    // static storage. The reference serves for both setting and reading it.
    static std::string text;
    return text;
}

// Without any display the window system's plug-in would abort the process;
// this says why instead, and ends with 1 like any other failure to start.
bool displayReachable() {
#if defined(Q_OS_LINUX)
    // One non-empty variable is enough to go on; whether that display answers shows only when the
    // application starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(noDisplayMessage().c_str(), stderr);
        return false;
    }
#endif
    return true;
}

// A display that is named but cannot be reached ends in a fatal message of
// the plug-in's while the application starts.
void endWithoutADisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // An installed handler replaces Qt's own output, so lesser messages have to be printed here or
    // they would vanish.
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    std::fputs(noDisplayMessage().c_str(), stderr);
    std::fflush(stderr);
    // Returning from a fatal message would let Qt abort. _Exit ends the process without running
    // exit handlers or static destructors while the application is half built, hence the flush
    // before it.
    std::_Exit(1);
}

// Qt's own words in the help, and what they become in Japanese.
std::vector<std::pair<QString, QString>> qtWords() {
    if (!userLanguageIsJapanese()) return {};
    // The first text of each pair must equal Qt's wording exactly; a phrase that differs is simply
    // left untranslated in the help.
    return {
        {QStringLiteral("Usage: "), QStringLiteral("使い方: ")},
        {QStringLiteral("[options]"), QStringLiteral("[オプション]")},
        {QStringLiteral("\nOptions:\n"), QStringLiteral("\nオプション:\n")},
        {QStringLiteral("\nArguments:\n"), QStringLiteral("\n引数:\n")},
        {QStringLiteral("Displays help on commandline options."), QStringLiteral("このヘルプを表示します。")},
        {QStringLiteral("Displays help including Qt specific options."),
         QStringLiteral("Qt の一般オプションも含めたヘルプを表示します。")},
        {QStringLiteral("Displays version information."), QStringLiteral("バージョンを表示します。")}};
}

}  // namespace

bool userLanguageIsJapanese() { return QLocale::system().language() == QLocale::Japanese; }

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& info) {
    QCommandLineParser parser;
    parser.setApplicationDescription(qt::text(info.description));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption settingsDir(QStringLiteral("settings-dir"), qt::text(info.settingsDirHelp),
                                         QStringLiteral("DIR"));
    parser.addOption(settingsDir);
    parser.addPositionalArgument(QStringLiteral("FILE"), qt::text(info.filesHelp),
                                 QStringLiteral("[FILE...]"));

    QStringList args;
    for (const std::string& a : arguments) args << qt::text(a);
    CommandLine line;
    // parse only reports, whereas process would print and exit by itself. It skips the first
    // argument as the program's name, so the list must include that name.
    const bool parsed = parser.parse(args);
    // Help wins over the errors of other arguments, as with other programs.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.action = CommandLine::Action::Help;
        QString text = parser.helpText();
        for (const auto& [word, translated] : qtWords()) text.replace(word, translated);
        line.text = qt::utf8(text);
    } else if (parser.isSet(version)) {
        // Like help, the version is answered even if other arguments are wrong.
        line.action = CommandLine::Action::Version;
        line.text = info.name + " " + info.version;
    } else if (!parsed) {
        line.action = CommandLine::Action::UsageError;
        line.text = qt::utf8(parser.errorText());
    } else {
        // Without the option settingsDir keeps its initial value; files keep the order of the
        // command line.
        if (parser.isSet(settingsDir)) line.settingsDir = qt::utf8(parser.value(settingsDir));
        for (const QString& file : parser.positionalArguments()) line.files.push_back(qt::utf8(file));
    }
    return line;
}

bool loadSystemTranslations() {
    // The application owns the translator, which must stay alive as long as it is installed. An
    // application object therefore has to exist before this call.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The locale is added to the base name, so a Japanese user gets a file such as qtbase_ja.qm if
    // it is there.
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        return true;
    }
    // Nothing uses a translator that failed to load or install, so it goes now instead of staying
    // with the application until exit.
    delete translator;
    return false;
}

namespace {
std::vector<std::string> argumentsOfTheApplication() {
    std::vector<std::string> out;
    // QCoreApplication::arguments needs a living application object, so this is called only after
    // one was constructed.
    for (const QString& a : QCoreApplication::arguments()) out.push_back(qt::utf8(a));
    return out;
}
}  // namespace

int runProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<int(const CommandLine&)>& run) {
    noDisplayMessage() = info.noDisplay;
    QCoreApplication::setApplicationName(qt::text(info.name));
    QCoreApplication::setApplicationVersion(qt::text(info.version));
    if (asksOnlyForInformation(argc, argv)) {
        CommandLine line;
        {
            // Only one application object may exist at a time. The inner block destroys the probe
            // before QApplication is created below, and line is declared outside so that it
            // survives.
            const QCoreApplication probe(argc, argv);
            line = parseCommandLine(argumentsOfTheApplication(), info);
        }
        if (line.action != CommandLine::Action::Run) return run(line);  // else "-v" was an option's value
    }

    if (!displayReachable()) return 1;
    // The handler is in place just for the constructor, where an unreachable display turns fatal;
    // afterwards Qt's default handler returns.
    qInstallMessageHandler(endWithoutADisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    // The arguments are read afresh because QApplication has taken out the options meant for Qt
    // itself, which the parser would reject as unknown.
    const CommandLine line = parseCommandLine(argumentsOfTheApplication(), info);
    // Translations and the icon matter only to windows, so the other actions go straight to run.
    if (line.action == CommandLine::Action::Run) {
        loadSystemTranslations();
        QApplication::setWindowIcon(res::loadIcon(info.iconId));
    }
    return run(line);
}

}  // namespace plat
