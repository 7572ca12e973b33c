#include "ui/window_program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/run/interrupt.h"
#include "cp932/isa.h"
#include "res/templates.h"
#include "settings/settings_folder.h"
#include "ui/main_dialog.h"
#include "ui/platform/message_box.h"
#include "ui/preview.h"

#ifndef KORIMBE_VERSION
#define KORIMBE_VERSION "0"
#endif

namespace {

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = (text.endsWith(u'\n') ? text : text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Help and version need no display, so they are answered before the window
// system is reached; a lone "--" ends the options.
bool asksOnlyForInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") return false;
        if (a == "-h" || a == "--help" || a == "-?" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

int answer(const WindowCommandLine& line) {
    switch (line.action) {
        case WindowCommandLine::Action::Help:
        case WindowCommandLine::Action::Version:
            print(stdout, line.text);
            return 0;
        case WindowCommandLine::Action::UsageError:
            print(stderr, QStringLiteral("korimbe: %1\nTry 'korimbe --help'.").arg(line.text));
            return 2;
        case WindowCommandLine::Action::Run:
            break;
    }
    return -1;
}

constexpr const char* kNoDisplay =
    "korimbe: no display to show the window on; korimbe-cli converts without one "
    "(korimbe-cli convert --help)\n";

// Without any display the window system's plug-in would abort the process;
// this says why instead, and ends with 1 like any other failure to start.
bool displayReachable() {
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(kNoDisplay, stderr);
        return false;
    }
#endif
    return true;
}

// A display that is named but cannot be reached ends in a fatal message of
// the plug-in's while the application starts.
void endWithoutADisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

namespace {

// The help speaks the desktop's language when it is Japanese, else English.
// Japanese lines are broken by hand: each character takes two columns.
struct HelpTexts {
    QString description, settingsDir, files;
    // Qt's own words in the help, and what they become.
    std::vector<std::pair<QString, QString>> qtWords;
};

HelpTexts helpTexts() {
    const QString userFolder = QString::fromUtf8(korimbe::kUserSettingsFolderShown);
    if (QLocale::system().language() == QLocale::Japanese) {
        return {
            QStringLiteral("Shift_JIS（コードページ 932）または UTF-8 のテキストファイルを\n"
                           "HTML 4.01 のページにします。FILE は「一覧に追加」と同じく一覧に\n"
                           "加わり、最初のものが一番上になります。"),
            QStringLiteral("korim1.ini、korim2.ini、korim3.ini のフォルダー\n（既定: $KORIMBE_SETTINGS_DIR、"
                           "なければ\n設定ファイルがあり書き込めるならプログラムの\nフォルダー、なければ ") +
                userFolder + QStringLiteral(" を\nインストールされた既定値から作ります）。"),
            QStringLiteral("一覧に加えるテキストファイル。"),
            {{QStringLiteral("Usage: "), QStringLiteral("使い方: ")},
             {QStringLiteral("[options]"), QStringLiteral("[オプション]")},
             {QStringLiteral("\nOptions:\n"), QStringLiteral("\nオプション:\n")},
             {QStringLiteral("\nArguments:\n"), QStringLiteral("\n引数:\n")},
             {QStringLiteral("Displays help on commandline options."),
              QStringLiteral("このヘルプを表示します。")},
             {QStringLiteral("Displays help including Qt specific options."),
              QStringLiteral("Qt の一般オプションも含めたヘルプを表示します。")},
             {QStringLiteral("Displays version information."), QStringLiteral("バージョンを表示します。")}}};
    }
    return {QStringLiteral(
                "Turns text files in Shift_JIS (code page 932) or UTF-8 into HTML 4.01 pages.\n"
                "Each FILE is added to the list as with \"一覧に追加\" (Add to list), the first\non top."),
            QStringLiteral(
                "Folder of korim1.ini, korim2.ini and korim3.ini (default: $KORIMBE_SETTINGS_DIR, else the "
                "program's folder when it holds them and may be written, else ") +
                userFolder + QStringLiteral(", made from the installed defaults)."),
            QStringLiteral("Text files to add to the list."),
            {}};
}

}  // namespace

WindowCommandLine parseWindowCommandLine(const QStringList& arguments) {
    const HelpTexts texts = helpTexts();
    QCommandLineParser parser;
    parser.setApplicationDescription(texts.description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption settingsDir(QStringLiteral("settings-dir"), texts.settingsDir,
                                         QStringLiteral("DIR"));
    parser.addOption(settingsDir);
    parser.addPositionalArgument(QStringLiteral("FILE"), texts.files, QStringLiteral("[FILE...]"));

    WindowCommandLine line;
    const bool parsed = parser.parse(arguments);
    // Help wins over the errors of other arguments, as with other programs.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.action = WindowCommandLine::Action::Help;
        line.text = parser.helpText();
        for (const auto& [word, translated] : texts.qtWords) line.text.replace(word, translated);
    } else if (parser.isSet(version)) {
        line.action = WindowCommandLine::Action::Version;
        line.text = QStringLiteral("korimbe " KORIMBE_VERSION);
    } else if (!parsed) {
        line.action = WindowCommandLine::Action::UsageError;
        line.text = parser.errorText();
    } else {
        if (parser.isSet(settingsDir)) line.settingsDir = parser.value(settingsDir);
        line.files = parser.positionalArguments();
    }
    return line;
}

bool loadQtTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        return true;
    }
    delete translator;
    return false;
}

int runWindowProgram(int argc, char** argv) {
    if (const auto error = korimbe::isa::useEnvironment()) {
        std::fprintf(stderr, "korimbe: %s\n", error->c_str());
        return 2;
    }
    // Before any thread exists: a Create interrupted by SIGINT or SIGTERM
    // leaves no temporary page behind.
    korimbe::endOnInterrupt([](int signal) {
        removePreviewPages();
        std::fprintf(stderr, "korimbe: interrupted by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    });
    QCoreApplication::setApplicationName(QStringLiteral("korimbe"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORIMBE_VERSION));
    if (asksOnlyForInformation(argc, argv)) {
        int status = -1;
        {
            const QCoreApplication probe(argc, argv);
            status = answer(parseWindowCommandLine(QCoreApplication::arguments()));
        }
        if (status >= 0) return status;  // else "-v" was an option's value
    }

    if (!displayReachable()) return 1;
    qInstallMessageHandler(endWithoutADisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    const WindowCommandLine line = parseWindowCommandLine(QCoreApplication::arguments());
    if (line.action != WindowCommandLine::Action::Run) return answer(line);
    loadQtTranslations();
    QApplication::setWindowIcon(res::loadIcon(res::kAppIcon));

    std::optional<std::string> dir;
    if (line.settingsDir) dir = QFile::encodeName(*line.settingsDir).toStdString();
    const korimbe::SettingsFolderInputs inputs = korimbe::SettingsFolderInputs::fromProcess(std::move(dir));
    const auto folder = korimbe::settingsFolderInUse(inputs);
    if (!folder) plat::fatal(folder.failure());

    std::vector<std::string> files;
    for (const QString& file : line.files) files.push_back(file.toStdString());
    CMainApp theApp({folder.value().path, korimbe::defaultOutputFolder(inputs)}, std::move(files));
    theApp.InitInstance();
    return 0;
}
