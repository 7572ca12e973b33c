// The window program's start: its command line, the files it is given, the
// default output folder made at the first Create, Qt's own translations,
// and an interrupt ending it.
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "list_testing.h"
#include "modal_test.h"
#include "text_testing.h"
#include "ui/main_dialog.h"
#include "ui/platform/desktop.h"
#include "ui/platform/message_box.h"
#include "ui/platform/qt/widgets.h"
#include "ui/small_dialogs.h"
#include "ui/window_program.h"

using plat::ModalHook;

namespace {

// Encodes a path the way the file system spells it, which is the byte form the program's classes
// take for their settings and page folders.
std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Gives a test its own copy of the settings files that lie beside the test executable. QFile::copy
// refuses to overwrite, so call it once per folder. QVERIFY leaves the function with a plain
// return, which is why helpers using it must return void.
void copyInstalledSettings(const QTemporaryDir& dir) {
    for (const char* name : {"korim1.ini", "korim2.ini"})
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/" + name, dir.filePath(name)));
}

// Opened without QIODevice::Text, so the "\r\n" the tests pass reaches the disk unchanged. The
// file is flushed and closed when f goes out of scope, before the caller uses it.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// This executable run as the window program itself, which previews its
// first row as soon as the window lists it and prints the page's folder.
constexpr char kPreviewingProgram[] = "--as-previewing-window-program";
// Set by main before the application object is built, because the startup function reads it during
// that construction. It stays false in an ordinary test run.
bool g_previewing = false;

// Runs while the application object is being constructed, when no window exists yet, so it can
// only leave a timer behind. The timer ticks once the event loop runs and looks for a visible main
// dialog with at least one row; until then each tick does nothing.
void previewOnceListed() {
    if (!g_previewing) return;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<plat::qt::DialogWindow*>(w);
            auto* d = window ? dynamic_cast<CMainDlg*>(&window->dialog()) : nullptr;
            if (!d || !d->isVisible() || d->rowCount() == 0) continue;
            // Stopped before the preview is triggered, so that a later tick cannot start a second
            // one.
            poll->stop();
            // Stands in for the opener, so the page's folder goes to stdout instead of the page to
            // a viewer: "/tmp/x/preview1.html" prints "/tmp/x". The flush matters because stdout
            // is a pipe here and buffered; without it the waiting parent test would not see the
            // line while this process keeps running.
            plat::setFileOpener([](const std::string& pagePath) {
                const QUrl page = QUrl::fromLocalFile(QString::fromStdString(pagePath));
                std::printf("%s\n", QFile::encodeName(QFileInfo(page.toLocalFile()).path()).constData());
                std::fflush(stdout);
                return true;
            });
            setRowSelected(d->item<plat::qt::ListView>(1005), 0);
            d->previewAction()->trigger();
            return;
        }
    });
    poll->start(10);
}
// Registered for every application object this executable creates, the test run's own included,
// hence the flag check at the top of the function.
Q_COREAPP_STARTUP_FUNCTION(previewOnceListed)

}  // namespace

// Qt Test runs each private slot as a test, with the matching _data slot supplying its rows. Some
// tests drive the dialogs in this process; those about displays, exit codes and signals start a
// child process, since they need a whole program to end.
class WindowProgramTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function, and around every data row of one.
    void init() { KORIMBE_START_PROMPTS(); }
    void cleanup() { KORIMBE_FINISH_PROMPTS(); }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("settingsDir");
        QTest::addColumn<QStringList>("files");
        using A = WindowCommandLine::Action;
        // The names are deliberately out of alphabetical order, so a parser that sorted them would
        // fail.
        QTest::newRow("files") << QStringList{"korimbe", "b.txt", "a.txt"} << int(A::Run) << QString()
                               << QStringList{"b.txt", "a.txt"};
        QTest::newRow("settings folder") << QStringList{"korimbe", "--settings-dir", "/s", "x.txt"}
                                         << int(A::Run) << "/s" << QStringList{"x.txt"};
        // After "--" everything counts as a file, even a word that is otherwise an option.
        QTest::newRow("a file named like an option")
            << QStringList{"korimbe", "--", "--help"} << int(A::Run) << QString() << QStringList{"--help"};
        QTest::newRow("help") << QStringList{"korimbe", "a.txt", "-h"} << int(A::Help) << QString()
                              << QStringList{};
        // Help wins over the error although the bad option comes first. In the rows that do not
        // run the window, folder and files are expected empty, even where a file was named.
        QTest::newRow("help despite a bad option")
            << QStringList{"korimbe", "--bogus", "--help"} << int(A::Help) << QString() << QStringList{};
        QTest::newRow("version") << QStringList{"korimbe", "--version"} << int(A::Version) << QString()
                                 << QStringList{};
        QTest::newRow("unknown option")
            << QStringList{"korimbe", "--bogus"} << int(A::UsageError) << QString() << QStringList{};
        QTest::newRow("missing value")
            << QStringList{"korimbe", "--settings-dir"} << int(A::UsageError) << QString() << QStringList{};
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, settingsDir);
        QFETCH(QStringList, files);
        const WindowCommandLine line = parseWindowCommandLine(u8(arguments));
        QCOMPARE(int(line.action), action);
        // A folder that was not given and an empty one compare alike here, both as an empty
        // string.
        QCOMPARE(q(line.settingsDir.value_or("")), settingsDir);
        QCOMPARE(line.files, u8(files));
    }

    // The program itself, with no display at all: help and version need none.
    void helpAndVersionPrintAndExitWithoutADisplay() {
        const QString program = QCoreApplication::applicationDirPath() + "/korimbe";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, because a test run may itself have set it and the child would
        // inherit a platform that needs no display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        struct Case {
            QStringList args;
            QString output;
        };
        const Case cases[] = {{{"--help"}, "--settings-dir <DIR>"},
                              {{"a.txt", "-h"}, "[FILE...]"},
                              {{"--version"}, "korimbe 3.01\n"}};
        for (const Case& c : cases) {
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(program, c.args);
            QVERIFY(child.waitForFinished(30000));
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QVERIFY2(out.contains(c.output), qPrintable(out));
        }
    }

    // Without a display, or with one that cannot be reached, the window
    // says why and ends with 1 instead of aborting.
    void withoutADisplayTheWindowSaysSoAndEndsWithOne() {
        const QString program = QCoreApplication::applicationDirPath() + "/korimbe";
        QTemporaryDir dir;
        // The first round sets nothing and so has no display; the second names an X display that
        // is expected not to answer.
        const QStringList unreachable = {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"};
        for (const QStringList& set : {QStringList{}, unreachable}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
            // Splits at the first equals sign: "DISPLAY=:97" becomes the name "DISPLAY" and the
            // value ":97".
            for (const QString& pair : set) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
            env.insert("KORIMBE_SETTINGS_DIR", dir.path());
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(program, {dir.filePath("a.txt")});
            QVERIFY(child.waitForFinished(30000));
            const QString err = QString::fromLocal8Bit(child.readAllStandardError());
            // An abort would be reported as CrashExit, so this check is what tells a clean end
            // from one.
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 1);
            QVERIFY2(err.contains("no display to show the window on"), qPrintable(err));
        }
    }

    void filesGivenAreListedInTheirOrder() {
        QTemporaryDir dir;
        copyInstalledSettings(dir);
        QDir(dir.path()).mkdir("folder");
        writeText(dir.filePath("folder/inner.txt"), "text\r\n");
        writeText(dir.filePath("folder/picture.png"), "png");
        // The three .txt files named directly are never written to disk, yet they are expected as
        // rows; only the folder's contents exist.
        const QStringList files = {dir.filePath("first.txt"), dir.filePath("second.txt"),
                                   dir.filePath("folder"), dir.filePath("third.txt")};
        QStringList rows;
        // The counts concern the folder alone: inner.txt is the one added and picture.png the one
        // left out.
        expectMessage(QStringLiteral(
            "1 個のファイルを追加しました\n*.txt;*.TXT に合わない 1 個のファイルは追加していません"));
        // The hook has to be in place before InitInstance, which does not return until the dialog
        // is closed. It copies the rows out while the dialog lives, and its last click closes it.
        ModalHook::expect<CMainDlg>([&](CMainDlg& d) {
            auto* list = d.item<plat::qt::ListView>(1005);
            for (int r = 0; r < list->rowCount(); ++r)
                rows << list->text(r, 0) + "|" + list->text(r, 1) + "|" + list->text(r, 2);
            QCOMPARE(q(d.text(1008)), dir.filePath("pages/"));
            QVERIFY(d.isItemEnabled(1006));
            d.clickButton(2);
        });
        CMainApp app({bytes(dir.path() + "/"), bytes(dir.filePath("pages/"))}, u8(files));
        QVERIFY(!app.InitInstance());
        // A folder gives its text files in its place.
        QCOMPARE(rows, (QStringList{dir.filePath("first.txt") + "|first.html|first",
                                    dir.filePath("second.txt") + "|second.html|second",
                                    dir.filePath("folder/inner.txt") + "|inner.html|inner",
                                    dir.filePath("third.txt") + "|third.html|third"}));
    }

    void createMakesTheMissingDefaultFolderButNotATypedOne() {
        QTemporaryDir dir;
        copyInstalledSettings(dir);
        writeText(dir.filePath("a.txt"), "text\r\n");
        // Neither "home" nor "YourBox" exists, so Create has to make both levels, and no question
        // is expected on the way.
        const QString defaultFolder = dir.filePath("home/YourBox/");
        CMainDlg d({bytes(dir.path() + "/"), bytes(defaultFolder)});
        d.Create();
        d.AddFilesInOrder(u8(QStringList{dir.filePath("a.txt")}));

        // Expectations are registered before the click, because the click itself brings up the
        // modal dialog they answer.
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        QVERIFY(QFile::exists(defaultFolder + "a.html"));

        // A typed folder that is missing is made only when the user says so.
        const QString typed = dir.path() + "/typed/";
        d.setText(1008, u8(typed));
        QString asked;
        ModalHook::expect<plat::QuestionPrompt>([&](plat::QuestionPrompt& q) {
            asked = QString::fromStdString(q.text());
            q.answer(false);
        });
        // Answering no must leave the disk untouched and the Create button enabled, so that the
        // same click can be repeated below.
        d.clickButton(1006);
        QVERIFY(asked.contains(typed));
        QVERIFY(!QFileInfo::exists(dir.filePath("typed")));
        QVERIFY(d.isItemEnabled(1006));

        // This time two prompts follow one click: the question, answered yes, and then the closing
        // dialog once the page is written.
        ModalHook::expect<plat::QuestionPrompt>([](plat::QuestionPrompt& q) { q.answer(true); });
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        QVERIFY(QFile::exists(typed + "a.html"));
    }

    // An interrupt ends the program with 128 + the signal and takes the
    // preview's temporary folder with it.
    void anInterruptRemovesThePreviewFolder_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void anInterruptRemovesThePreviewFolder() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        copyInstalledSettings(dir);
        writeText(dir.filePath("a.txt"), "previewed\r\n");
        QProcess child;
        // The child is this same test executable. The marker must be its first argument, as main
        // looks for it only there.
        child.start(QCoreApplication::applicationFilePath(),
                    {kPreviewingProgram, "--settings-dir", dir.path(), dir.filePath("a.txt")});
        QVERIFY(child.waitForStarted(30000));
        QByteArray printed;
        // A pipe may deliver the line in pieces, so reading goes on until the newline. The wait
        // returns false on a timeout or when the child ends, and the checks below then report what
        // it wrote to stderr.
        while (!printed.endsWith('\n') && child.waitForReadyRead(30000))
            printed += child.readAllStandardOutput();
        const QString folder = QFile::decodeName(printed.trimmed());
        QVERIFY2(!folder.isEmpty(), child.readAllStandardError().constData());
        QVERIFY2(QFileInfo(folder).fileName().startsWith("korimbe-preview-"), qPrintable(folder));
        // Seen to exist before the signal is sent, so that its absence afterwards proves a
        // removal.
        QVERIFY(QFile::exists(folder + "/preview1.html"));

        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(30000));
        // A process killed by the signal itself would count as CrashExit; NormalExit shows that
        // the program handled it and left by its own exit. SIGINT, 2, gives 130 and SIGTERM, 15,
        // gives 143.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 128 + signal);
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    }

    void qtsOwnTextsFollowTheLocale() {
        QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"),
                 "qtbase_ja.qm is missing: Debian package qt6-translations-l10n");
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        QVERIFY(plat::loadSystemTranslations());
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave later code with the Japanese locale.
        QLocale::setDefault(before);
        QCOMPARE(cancel, QStringLiteral("キャンセル"));
    }
};

// With the marker as first argument the process becomes the window program; otherwise it runs the
// tests, and the exit code comes from qExec.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kPreviewingProgram) == 0) {
        g_previewing = true;
        // Drops the marker by moving the program name over it: {test, marker, "--settings-dir",
        // "/s", "a.txt"} with a count of 5 is passed on as {test, "--settings-dir", "/s", "a.txt"}
        // with 4. No QApplication may exist yet on this path, so the one below is built only for
        // the tests.
        argv[1] = argv[0];
        return runWindowProgram(argc - 1, argv + 1);
    }
    QApplication app(argc, argv);
    WindowProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_program.moc"
