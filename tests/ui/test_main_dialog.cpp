// The main window end to end over real settings files in a fresh folder per
// test: start-up, the list commands, the item edit dialog, Create, Delete,
// the keys, and the failures that end the program (in a child process).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "cp932/qt/cp932_qt.h"
#include "list_testing.h"
#include "modal_test.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "ui/main_dialog.h"
#include "ui/messages.h"
#include "ui/platform/desktop.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/message_box.h"
#include "ui/platform/qt/command.h"
#include "ui/platform/qt/widgets.h"
#include "ui/small_dialogs.h"

using plat::ModalHook;

namespace {

// The result of the conversion is dereferenced without a test, so pass only text that cp932 can
// represent.
QByteArray cp932(const char* utf8) {
    return QByteArray::fromStdString(*korimbe::toCp932(QString::fromUtf8(utf8)));
}

// The QVERIFY leaves this helper, not its caller: after a failed open the test is marked as failed
// but its next lines still run.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, the same as an empty file. Where absence itself
// matters, the tests ask QFile::exists or QFileInfo::exists instead.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The path in the file system's encoding, with the closing slash that QTemporaryDir::path() does
// not give. Code that takes a settings folder here is handed the slash with it.
std::string folderBytes(const QTemporaryDir& dir) {
    return QFile::encodeName(dir.path()).toStdString() + "/";
}

// The installed default record, as the base of every test setting.
korimbe::Setting defaultSetting() {
    // korim2.ini has to lie beside the test program, because the default record is looked up there
    // and not in the test's own folder.
    const std::string installed =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
    auto found = korimbe::SettingsFile(installed).find(korimbe::kDefaultSettingName);
    korimbe::Setting s;
    // When the lookup fails the setting keeps its constructed values and nothing is reported here.
    // The name is set afterwards either way, so a caller cannot tell the two cases apart from the
    // name.
    if (found) found.value().copyInto(s);
    s.name = std::string(korimbe::kDefaultSettingName);
    return s;
}

// The fields in which a test setting differs from the default record. Extension "1" gives html and
// "2" gives htm; upper "1" turns the ending into capitals, so {"E21", "2", "1"} names its pages
// .HTM.
struct Record {
    const char* name;
    const char* extension;
    const char* upper;
};

// A settings folder: korim1.ini with the given lines, korim2.ini with the
// default record and one record per entry of records.
void makeSettings(const QTemporaryDir& dir, const QStringList& names, const QList<Record>& records) {
    QByteArray list;
    // The order of names becomes the order of the box in the window. A name needs no entry in
    // records: it is then listed but has no record in korim2.ini, a state some tests want.
    for (const QString& n : names) list += QByteArray::fromStdString(*korimbe::toCp932(n)) + "\r\n";
    writeFile(dir.filePath("korim1.ini"), list);
    // The installed file is copied first because the records are appended to it afterwards.
    // Writing it later would wipe them out.
    writeFile(dir.filePath("korim2.ini"), readFile(QCoreApplication::applicationDirPath() + "/korim2.ini"));
    const korimbe::SettingsFile file(folderBytes(dir));
    for (const Record& r : records) {
        // Starting from the default record leaves name, extension and letter case as the sole
        // differences, so a changed result can be put down to one of these.
        korimbe::Setting s = defaultSetting();
        s.name = cp932(r.name).toStdString();
        s.extension = r.extension;
        s.upperCaseExtension = r.upper;
        QVERIFY2(file.appendRecord(s).ok(), r.name);
    }
}

const QString kDefault = QStringLiteral("コリンベDEFAULT");

QStringList comboEntries(const plat::qt::ComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// The columns in their order: source path, output name, page title.
QStringList row(const plat::qt::ListView* list, int r) {
    return {list->text(r, 0), list->text(r, 1), list->text(r, 2)};
}

// Queues the answer for the next file chooser. It must be called before the click that opens the
// chooser, since a modal dialog holds that click until it is closed. An empty path stands for
// cancel. The path is captured by value because the hook runs after this function has returned.
void answerChooser(const QString& path) {
    ModalHook::expect<plat::FileOpenDialog>([path](plat::FileOpenDialog& d) {
        if (path.isEmpty())
            d.cancel();
        else
            d.choose(u8(path));
    });
}

// Every file of a folder, hidden ones (a page's temporary file) included.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    // The map sorts by file name, so two folders compare equal whatever order the iterator met
    // their files in. Subfolders are not entered, which keeps the bare names unique.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QFileInfo(path).fileName()] = readFile(path);
    }
    return files;
}

// Leaves the folder existing and empty whether or not it was there before. Besides giving a clean
// comparison, this keeps old pages from raising the overwrite question on the next run.
void emptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
}

// Writes text into a FIFO once a reader has opened it; false while none has.
bool feedFifo(const QString& path, const QByteArray& text) {
    // With O_NONBLOCK, opening a FIFO for writing fails at once while no reader has it open;
    // without the flag the call would block the caller, which may be the window's own thread.
    // Callers therefore repeat the call until it succeeds.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    // The texts passed here are a few bytes, so they fit the pipe in one write. The close that
    // follows gives the reader its end of file, and with it the end of the source.
    const bool written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Counts the paint events that reach one widget. A test resets paints to zero, asks for an update
// and later sees whether the event loop got as far as delivering it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
};

// Lets a test call ConversionRun directly, without a window and its bar to report to.
struct NoProgress : korimbe::ProgressReceiver {
    void stepSize(int) override {}
    void stepDone() override {}
    void completed() override {}
};

// Remove, Create and Edit. They are enabled while the list has a row and disabled while it is
// empty.
constexpr int kListButtons[] = {1016, 1006, 1044};
// The nine controls that are disabled during a run and enabled again after it. The output folder
// box 1008 and the bar 1002 stay enabled and are left out on purpose. Tests compare against
// QList<bool>(9, false), so a change in the number of entries must be made there too.
constexpr int kRunControls[] = {1007, 1016, 1006, 1009, 1044, 1011, 2, 1005, 1010};

}  // namespace

class MainDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is also destroyed before it: the window works on files in
    // that folder.
    std::unique_ptr<CMainDlg> m_dlg;

    // A main window over the settings folder, initialised and shown.
    CMainDlg& open() {
        // On a second call the new window is built before the assignment destroys the old one.
        // References from the first open() dangle from then on, so read what you need from the old
        // window beforehand.
        m_dlg = std::make_unique<CMainDlg>(folderBytes(*m_dir));
        m_dlg->Create();
        m_dlg->show();
        return *m_dlg;
    }
    // This and the helpers after it go through m_dlg, so open() must have been called first.
    plat::qt::ListView* list() { return m_dlg->item<plat::qt::ListView>(1005); }
    plat::qt::ComboBox* combo() { return m_dlg->item<plat::qt::ComboBox>(1010); }
    void select(const QString& name) { combo()->setCurSel(entryIndex(combo(), name)); }
    // Adds one file the way a user does, with the chooser's answer queued before the click. The
    // file need not exist: adding lists the path and derives the names, and several tests never
    // write the file.
    QString addFile(const char* name) {
        const QString path = m_dir->filePath(QString::fromUtf8(name));
        answerChooser(path);
        m_dlg->clickButton(1007);
        return path;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees
    // files or queued answers of the one before.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        KORIMBE_START_PROMPTS();
    }
    // Runs after a failed test as well. The window goes first, while its folder still exists, then
    // the prompts are closed off, and the folder is removed last.
    void cleanup() {
        m_dlg.reset();
        KORIMBE_FINISH_PROMPTS();
        m_dir.reset();
    }

    void columnWidthsAreTruncatedShares() {
        // The shares are cut, not rounded, so they may fall short of the width: 155 + 133 + 111 is
        // 399 of the 400 pixels.
        const ColumnWidths w = listColumnWidths(400);
        QCOMPARE(QList<int>({w.source, w.output, w.title}), QList<int>({155, 133, 111}));
    }

    // The selection goes to the first entry that begins with the default name, without regard to
    // letter case. In the second row an entry with "2" appended at index 0 therefore wins over the
    // exact name at index 1. With no such entry the result is -1. An empty name is kept as an
    // entry of its own.
    void startUp_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("selected");
        QTest::newRow("file order") << QStringList{kDefault, "B", "A"} << 0;
        QTest::newRow("first that begins with it") << QStringList{kDefault + "2", kDefault, "", "x"} << 0;
        QTest::newRow("lower case still matches") << QStringList{"A", "コリンベdefault"} << 1;
        QTest::newRow("none matches") << QStringList{"A", "B"} << -1;
    }
    void startUp() {
        QFETCH(QStringList, names);
        QFETCH(int, selected);
        makeSettings(*m_dir, names, {});
        CMainDlg& d = open();
        QCOMPARE(plat::qt::window(d)->windowTitle(), QStringLiteral("コリンベ"));
        QCOMPARE(comboEntries(combo()), names);
        QCOMPARE(combo()->curSel(), selected);
        // With no saved window state, the output folder starts as YourBox below the settings
        // folder. The folder itself need not exist for that.
        QCOMPARE(q(d.text(1008)), m_dir->path() + "/YourBox/");
        // The list is still empty, so the buttons that work on rows are disabled while the other
        // controls are ready.
        for (int id : kListButtons) QVERIFY2(!d.isItemEnabled(id), qPrintable(QString::number(id)));
        for (int id : {1007, 1009, 1011, 2, 1005, 1010}) QVERIFY(d.isItemEnabled(id));
        QCOMPARE(plat::qt::window(d)->focusWidget(), d.item<QWidget>(1007));

        // The expected widths are computed from the list's real client width, since that depends
        // on style and font. The check on 200 pixels guards against comparing widths of a list
        // that was never laid out.
        const ColumnWidths w = listColumnWidths(list()->clientWidth());
        QVERIFY(list()->clientWidth() > 200);
        QCOMPARE(list()->columnCount(), 3);
        QCOMPARE(QList<int>({list()->columnWidth(0), list()->columnWidth(1), list()->columnWidth(2)}),
                 QList<int>({w.source, w.output, w.title}));
        QCOMPARE(list()->headerItem()->text(1), QStringLiteral("変換後のファイル名"));
        QCOMPARE(d.aboutAction()->name(), std::string("16"));
        QCOMPARE(q(d.aboutAction()->text()), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(コリンベ) (&A)..."));
    }

    // The first four rows go through both extensions in both letter cases. The remaining ones
    // cover a setting without a record and file names with several dots or none.
    void addNamesTheOutputByTheSelectedSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("title");
        QTest::newRow("1 0") << "E10"
                             << "memo.txt"
                             << "memo.html"
                             << "memo";
        QTest::newRow("2 1") << "E21"
                             << "memo.txt"
                             << "memo.HTM"
                             << "memo";
        QTest::newRow("1 1") << "E11"
                             << "memo.txt"
                             << "memo.HTML"
                             << "memo";
        QTest::newRow("2 0") << "E20"
                             << "memo.txt"
                             << "memo.htm"
                             << "memo";
        // The name is in korim1.ini but has no record in korim2.ini. Adding still works, and the
        // output gets .HTM, not the .html of the default record.
        QTest::newRow("no record yet") << "missing"
                                       << "memo.txt"
                                       << "memo.HTM"
                                       << "memo";
        // Only the last dot starts the extension: a.b.txt loses .txt and keeps a.b as title and as
        // stem of the output name.
        QTest::newRow("several dots") << "E10"
                                      << "a.b.txt"
                                      << "a.b.html"
                                      << "a.b";
        // Without a dot the whole name is the stem, and the extension is appended to it.
        QTest::newRow("no dot") << "E10"
                                << "日本語"
                                << "日本語.html"
                                << "日本語";
    }
    void addNamesTheOutputByTheSelectedSetting() {
        QFETCH(QString, setting);
        QFETCH(QString, file);
        QFETCH(QString, output);
        QFETCH(QString, title);
        // The same store serves each data row, so what varies is the selected setting and the file
        // name.
        makeSettings(*m_dir, {kDefault, "E10", "E21", "E11", "E20", "missing"},
                     {{"E10", "1", "0"}, {"E21", "2", "1"}, {"E11", "1", "1"}, {"E20", "2", "0"}});
        CMainDlg& d = open();
        select(setting);
        const QString path = addFile(file.toUtf8().constData());
        QCOMPARE(list()->rowCount(), 1);
        QCOMPARE(row(list(), 0), (QStringList{path, output, title}));
        for (int id : kListButtons) QVERIFY(d.isItemEnabled(id));
    }

    void addPutsNewRowsOnTopAndCancelChangesNothing() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        // The first cancel meets an empty list, the later one a filled list. Neither may change
        // the rows, and the first must leave the row buttons disabled.
        answerChooser({});
        d.clickButton(1007);
        QCOMPARE(list()->rowCount(), 0);
        for (int id : kListButtons) QVERIFY(!d.isItemEnabled(id));

        // Files added one at a time go in at index 0. After a, b and b again the rows read b, b,
        // a; the same file twice is two rows, not one.
        const QString a = addFile("a.txt");
        const QString b = addFile("b.txt");
        addFile("b.txt");
        answerChooser({});
        d.clickButton(1007);
        QCOMPARE(list()->rowCount(), 3);
        QCOMPARE(row(list(), 0), row(list(), 1));
        QCOMPARE(list()->text(1, 0), b);
        QCOMPARE(list()->text(2, 0), a);
        QCOMPARE(list()->text(2, 1), QStringLiteral("a.html"));  // the default setting: html, small letters
        for (int id : kListButtons) QVERIFY(d.isItemEnabled(id));
    }

    void droppedFilesAreAddedLikeAdd() {
        makeSettings(*m_dir, {kDefault, "E21"}, {{"E21", "2", "1"}});
        open();
        select("E21");
        const QString a = m_dir->filePath("a.txt"), b = m_dir->filePath("b.txt");
        writeFile(a, "a");
        writeFile(b, "b");
        // The folder holds one match, one file of another kind and one match in a subfolder. The
        // drop takes inner.txt, counts notes.md as not added, and neither adds nor counts
        // deeper.txt. That is where the two figures of 1 in the message come from.
        QDir(m_dir->path()).mkpath("drop/sub");
        const QString inner = m_dir->filePath("drop/inner.txt");
        writeFile(inner, "in");
        writeFile(m_dir->filePath("drop/notes.md"), "md");
        writeFile(m_dir->filePath("drop/sub/deeper.txt"), "not without subfolders");
        QMimeData data;
        // The folder stands between the two files so that the row order shows whether its contents
        // take its place or end up at one end.
        data.setUrls(
            {QUrl::fromLocalFile(a), QUrl::fromLocalFile(m_dir->filePath("drop")), QUrl::fromLocalFile(b)});
        // Queued before the events are sent, because the message is modal and appears while the
        // drop is still being handled.
        expectMessage(QStringLiteral(
            "1 個のファイルを追加しました\n*.txt;*.TXT に合わない 1 個のファイルは追加していません"));
        // The events go to the viewport, which is the widget of a scroll area that receives mouse
        // and drag events. The enter event comes first, as in a real drag, and has to be accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &drop);
        // In the order of the drop, the folder's text files in its place.
        QCOMPARE(list()->rowCount(), 3);
        QCOMPARE(row(list(), 0), (QStringList{a, "a.HTM", "a"}));
        QCOMPARE(row(list(), 1), (QStringList{inner, "inner.HTM", "inner"}));
        QCOMPARE(row(list(), 2), (QStringList{b, "b.HTM", "b"}));
        QVERIFY(m_dlg->isItemEnabled(1006));
    }

    void removeTakesEverySelectedRow() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        // Added from 4 down to 0 because new rows go on top: row i ends up holding i.txt.
        for (const char* f : {"4.txt", "3.txt", "2.txt", "1.txt", "0.txt"}) addFile(f);
        // The selection has a gap on purpose. Removing rows 0, 1 and 3 must leave 2 and 4; a loop
        // that ignored how removal shifts the later indices would take the wrong rows.
        selectRows(list(), {0, 1, 3});
        d.clickButton(1016);
        QCOMPARE(list()->rowCount(), 2);
        QCOMPARE(list()->text(0, 2), QStringLiteral("2"));
        QCOMPARE(list()->text(1, 2), QStringLiteral("4"));
        for (int id : kListButtons) QVERIFY(d.isItemEnabled(id));

        d.clickButton(1016);  // nothing selected: nothing happens
        QCOMPARE(list()->rowCount(), 2);

        setRowSelected(list(), 0, true);
        setRowSelected(list(), 1, true);
        // The Delete key must do what the Remove button does, including disabling the row buttons
        // once the last row is gone.
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(list()->rowCount(), 0);
        for (int id : kListButtons) QVERIFY(!d.isItemEnabled(id));
    }

    void editOpensOncePerSelectedRowFromTheTop() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        // Added in reverse so that row i holds i.txt.
        for (const char* f : {"2.txt", "1.txt", "0.txt"}) addFile(f);
        const QStringList before1 = row(list(), 1);
        // Two rows are selected, so one click on Edit opens two dialogs in turn. Both answers are
        // queued beforehand and are used in the order in which they were queued.
        setRowSelected(list(), 1, true);
        setRowSelected(list(), 2, true);
        QStringList shownPaths;
        ModalHook::expect<CmydlgEdit>([&](CmydlgEdit& e) {
            shownPaths << q(e.text(1017));
            e.setText(1013, "changed.html");
            // In this dialog 1016 is the cancel button; in the main window the same number is
            // Remove. Cancelling drops the changed name for this row but does not stop the dialog
            // for the next one.
            e.clickButton(1016);
        });
        ModalHook::expect<CmydlgEdit>([&](CmydlgEdit& e) {
            shownPaths << q(e.text(1017));
            QVERIFY(e.item<QLineEdit>(1017)->isReadOnly());
            QCOMPARE(q(e.text(1013)), QStringLiteral("2.html"));
            QCOMPARE(plat::qt::window(e)->focusWidget(), e.item<QWidget>(1013));
            // The box is read-only for the user, but code can still change its text. The row must
            // keep its source path all the same, which the comparison of row 2 shows.
            e.setText(1017, "not written back");
            e.setText(1013, "two.htm");
            e.item<QLineEdit>(1014)->setText("");  // an empty title is accepted
            // 1015 accepts: output name and title are written back to the row.
            e.clickButton(1015);
        });
        d.clickButton(1044);
        QCOMPARE(shownPaths, (QStringList{list()->text(1, 0), list()->text(2, 0)}));
        QCOMPARE(row(list(), 1), before1);
        QCOMPARE(row(list(), 2), (QStringList{m_dir->filePath("2.txt"), "two.htm", ""}));

        // A double-click edits the row it selects; Escape leaves the row as it was.
        const QStringList before0 = row(list(), 0);
        // Escape gives the result 2. It is read inside the hook, while the dialog still exists,
        // and checked after the double-click returns.
        int result = 0;
        ModalHook::expect<CmydlgEdit>([&](CmydlgEdit& e) {
            QCOMPARE(q(e.text(1017)), before0[0]);
            e.setText(1014, "x");
            QTest::keyClick(e.item<QWidget>(1014), Qt::Key_Escape);
            result = e.modalResult();
        });
        // The item rectangle is in viewport coordinates, which is what the click on the viewport
        // needs. Row 0 was not among the rows selected above, so the double-click has to select it
        // itself.
        const QPoint onRow0 = list()->visualItemRect(list()->topLevelItem(0)).center();
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, onRow0);
        QCOMPARE(result, 2);
        QCOMPARE(row(list(), 0), before0);
    }

    void editDialogRefusesAnEmptyOutputName() {
        // The dialog runs alone here, with its fields filled through its members. No main window
        // or settings folder is needed.
        CmydlgEdit e;
        e.m_sourcePath = "/d/memo.txt";
        e.m_outputName = "memo.html";
        e.m_pageTitle = "memo";
        ModalHook::expect<CmydlgEdit>([](CmydlgEdit& dlg) {
            // Return in either field must not end the dialog, although the output name is valid at
            // this point. Only the click on 1015 accepts.
            QTest::keyClick(dlg.item<QWidget>(1013), Qt::Key_Return);
            QTest::keyClick(dlg.item<QWidget>(1014), Qt::Key_Return);
            QVERIFY(!dlg.isEnded());
            // An empty output name brings the message and leaves the dialog open, with the title
            // as it was. A single blank is already enough: the check is for an empty text, and the
            // name is not trimmed.
            dlg.item<QLineEdit>(1013)->clear();
            expectMessage(QStringLiteral("変換後のファイル名を入力してください"));
            dlg.clickButton(1015);
            QVERIFY(!dlg.isEnded());
            QCOMPARE(q(dlg.text(1014)), QStringLiteral("memo"));
            dlg.setText(1013, " ");
            dlg.clickButton(1015);
        });
        // DoModal returns the number of the accepting button, and by then the output name has been
        // copied back into the member.
        QCOMPARE(e.DoModal(), 1015);
        QCOMPARE(q(e.m_outputName), QStringLiteral(" "));
    }

    void createConvertsEveryRowWithProgressAndCompletion() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        QDir(m_dir->path()).mkdir("out");
        const QByteArray texts[] = {cp932("一行目です\nｶﾀｶﾅ"), cp932("二つ目"), cp932("三つ目")};
        for (int i = 0; i < 3; ++i) writeFile(m_dir->filePath(QString("s%1.txt").arg(i)), texts[i]);
        // Added from the last to the first so that row i is s<i>.txt; the title changed next then
        // belongs to s0.
        for (int i = 2; i >= 0; --i) addFile(QString("s%1.txt").arg(i).toUtf8().constData());
        // The page must carry the character as a numeric reference. U+1F600 becomes &#x1F600;
        // after the cp932 bytes of the character before it, as checked at the end of the test.
        list()->setText(0, 2, QStringLiteral("題😀"));  // cp932 cannot hold the emoji
        d.setText(1008, u8(m_dir->path() + "/out/"));

        QList<int> values;
        QList<bool> enabledDuringRun;
        // valueChanged comes from within the run, so the first value is a moment at which the
        // controls must be disabled. Their state is sampled once there and compared after the run.
        connect(d.item<plat::qt::ProgressBar>(1002), &QProgressBar::valueChanged, this, [&](int v) {
            values << v;
            if (values.size() == 1)
                for (int id : kRunControls) enabledDuringRun << d.isItemEnabled(id);
        });
        bool folderAndBarEnabled = false;
        // While the completion box is open the bar still stands at 100; it goes back to 0 after
        // the box is closed. The folder box and the bar are sampled here too, because they are the
        // two items that stay enabled.
        ModalHook::expect<CmydlgDone>([&](CmydlgDone& done) {
            QCOMPARE(d.item<plat::qt::ProgressBar>(1002)->pos(), 100);
            QCOMPARE(plat::qt::window(done)->windowTitle(), QStringLiteral("コリンベ"));
            folderAndBarEnabled = d.isItemEnabled(1008) && d.isItemEnabled(1002);
            QTest::keyClick(plat::qt::window(done), Qt::Key_Return);
            QCOMPARE(done.modalResult(), 1);
        });
        d.clickButton(1006);
        // The step is 100 / 3 cut to 33, so three rows reach 99. The run then sets 100 for
        // completion and 0 once the box is closed.
        QCOMPARE(values, (QList<int>{33, 66, 99, 100, 0}));
        QCOMPARE(enabledDuringRun, QList<bool>(9, false));
        QVERIFY(folderAndBarEnabled);
        for (int id : kRunControls) QVERIFY(d.isItemEnabled(id));
        QCOMPARE(d.storedCopy().mode, std::string("1"));  // the run filled the stored copy

        for (int i = 0; i < 3; ++i) {
            const QByteArray page = readFile(m_dir->filePath(QString("out/s%1.html").arg(i)));
            // Only the first source line is looked for, since the rest of the page is laid out by
            // the converter.
            QVERIFY2(page.contains(texts[i].split('\n').first()), qPrintable(QString::number(i)));
        }
        QVERIFY(readFile(m_dir->filePath("out/s0.html")).contains(cp932("題") + "&#x1F600;"));
    }

    // After a run the button pressed keeps the focus (the output folder box
    // must not take it with its text selected), and the folder can be opened.
    void createLeavesTheFocusOnItsButtonAndOffersTheFolder() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        QDir(m_dir->path()).mkdir("out");
        writeFile(m_dir->filePath("a.txt"), "a");
        addFile("a.txt");
        d.setText(1008, u8(m_dir->path() + "/out/"));
        QList<QUrl> opened;
        // The opener is replaced by one that records the URL, so no file manager starts. The
        // previous one is kept and put back at the end, because the setting is global to the
        // process.
        const plat::FileOpener previous = plat::setFileOpener([&](const std::string& urlPath) {
            const QUrl url = QUrl::fromLocalFile(QString::fromStdString(urlPath));
            opened << url;
            return true;
        });
        // Before the first run there is no folder to offer, so the command is disabled. It is
        // enabled after the run and opens the folder the pages went to.
        QVERIFY(!d.openFolderAction()->isEnabled());
        QVERIFY(plat::qt::window(d)->actions().contains(plat::qt::action(*d.openFolderAction())));
        QCOMPARE(q(d.openFolderAction()->text()), QStringLiteral("出力フォルダを開く"));
        // Create is itself disabled during the run and so loses the focus, while the output folder
        // box stays enabled and could receive it. The focus has to be put back on Create after the
        // run.
        d.item<QWidget>(1006)->setFocus();
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        QCOMPARE(plat::qt::window(d)->focusWidget(), d.item<QWidget>(1006));
        QVERIFY(!d.item<QLineEdit>(1008)->hasSelectedText());
        QVERIFY(d.openFolderAction()->isEnabled());
        d.openFolderAction()->trigger();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir->path() + "/out/")});
        plat::setFileOpener(previous);
    }

    // The source column cuts long paths: its tooltip has the whole path, as
    // plain text, and the user can widen it.
    void listShowsWholeTextsAndColumnsCanBeWidened() {
        makeSettings(*m_dir, {kDefault}, {});
        open();
        // The name contains <P>, which a rich-text tooltip would take as a tag. Reading the
        // tooltip as HTML and back to plain text must give the exact path, so the characters have
        // to be escaped in it.
        const QString path = addFile("とても長い名前のファイル<P>です.txt");
        QTreeWidgetItem* item = list()->topLevelItem(0);
        QTextDocument tip;
        tip.setHtml(item->toolTip(0));
        QCOMPARE(tip.toPlainText(), path);

        QHeaderView* header = list()->header();
        const int before = header->sectionSize(0);
        // The last pixel of the first section, where a header lets the user grab the border
        // between two columns.
        const int edge = header->sectionViewportPosition(0) + before - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
        // The move is built by hand so that it carries the left button as held down; that is what
        // makes it a drag for the header.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 60, y),
                         header->viewport()->mapToGlobal(QPointF(edge + 60, y)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 60, y));
        // The drag covers 60 pixels; asking for more than 40 leaves room for the style and for the
        // distance at which the grab began.
        QVERIFY2(header->sectionSize(0) > before + 40, qPrintable(QString::number(header->sectionSize(0))));
    }

    // A failing row no longer ends the program: its message is shown and the
    // window is left as it was, with the pages before the failure complete.
    void createFailureShowsTheMessageAndKeepsTheWindow() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        QDir(m_dir->path()).mkdir("out");
        writeFile(m_dir->filePath("s0.txt"), "first");
        writeFile(m_dir->filePath("s2.txt"), "third");
        // A page from an earlier run for the row after the failing one. It makes the run ask about
        // one existing page, and it shows later that the third row was not converted.
        writeFile(m_dir->filePath("out/s2.html"), "the old third page");
        // New rows go on top, so the list reads s0, the missing file, s2: one row that converts,
        // one that fails, one that must not be reached.
        for (const char* name : {"s2.txt", "見つからない.txt", "s0.txt"}) addFile(name);
        d.setText(1008, u8(m_dir->path() + "/out/"));
        // Selecting the middle row gives the run a selection that it could lose.
        setRowSelected(list(), 1, true);
        select(QStringLiteral("コリンベDEFAULT"));
        QList<QStringList> rowsBefore;
        for (int r = 0; r < 3; ++r)
            rowsBefore << QStringList{list()->text(r, 0), list()->text(r, 1), list()->text(r, 2)};

        // The hooks are queued in the order of the run: the overwrite question comes before any
        // row is converted, the message once the second row cannot be opened.
        ModalHook::expect<plat::QuestionPrompt>([](plat::QuestionPrompt& q) {
            QVERIFY(QString::fromStdString(q.text()).contains(QStringLiteral(" 1 ページ")));
            q.answer(true);
        });
        expectMessage(QFileInfo(m_dir->filePath(QStringLiteral("見つからない.txt"))).filePath() +
                      QStringLiteral("がオープンできませんでした"));
        d.clickButton(1006);

        QList<QStringList> rowsAfter;
        for (int r = 0; r < 3; ++r)
            rowsAfter << QStringList{list()->text(r, 0), list()->text(r, 1), list()->text(r, 2)};
        QCOMPARE(rowsAfter, rowsBefore);
        QVERIFY(list()->isRowSelected(1));
        QVERIFY(!list()->isRowSelected(0) && !list()->isRowSelected(2));
        QCOMPARE(q(d.text(1008)), m_dir->path() + "/out/");
        QCOMPARE(combo()->curSel(), entryIndex(combo(), QStringLiteral("コリンベDEFAULT")));
        for (int id : kRunControls) QVERIFY(d.isItemEnabled(id));
        // After a failure the bar is back at 0, and no completion box was shown.
        QCOMPARE(d.item<plat::qt::ProgressBar>(1002)->pos(), 0);
        // The closing tag at the very end shows a finished page, not one cut off by the failure.
        // The failing row leaves no page, and the old third page keeps its content.
        QVERIFY(readFile(m_dir->filePath("out/s0.html")).endsWith("</HTML>\r\n"));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("out/見つからない.html"))));
        QCOMPARE(readFile(m_dir->filePath("out/s2.html")), QByteArray("the old third page"));
    }

    // 41 rows, among them one output name twice and a row that reads what an
    // earlier row wrote: the window's run on eight threads leaves exactly the
    // pages of a run on this one thread, the bar steps row by row, and of two
    // failing rows only the first is shown.
    void parallelCreateGivesThePagesOfOneThread_data() {
        QTest::addColumn<bool>("failing");
        QTest::newRow("every row converts") << false;
        QTest::newRow("rows 20 and 30 fail") << true;
    }
    void parallelCreateGivesThePagesOfOneThread() {
        QFETCH(bool, failing);
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QString out = m_dir->path() + "/out/";
        emptyFolder(out);
        QStringList paths;
        for (int i = 0; i < 41; ++i) {
            // Two digits keep the names in row order when they are sorted.
            const QString path = m_dir->filePath(QString("r%1.txt").arg(i, 2, 10, QLatin1Char('0')));
            paths << path;
            // The sources of rows 20 and 30 are not written, so these rows fail when they are
            // opened.
            if (failing && (i == 20 || i == 30)) continue;
            QByteArray text =
                "row " + QByteArray::number(i) + " <&> http://x/" + QByteArray::number(i) + "\n";
            writeFile(path, text.repeated(1 + i * 37 % 200) + cp932("ｶﾀｶﾅ"));
        }
        // In contrast to adding files one by one, this call keeps the given order, so row i
        // belongs to paths[i].
        d.AddFilesInOrder(u8(paths));
        QCOMPARE(d.rowCount(), 41);
        // Two traps for a parallel run. Rows 3 and 12 write the same page, and the later row must
        // win. Row 7 writes chain.txt into the output folder, and row 15 reads it, so row 15 must
        // not start on it too early.
        list()->setText(3, 1, "dup.html");
        list()->setText(12, 1, "dup.html");
        list()->setText(7, 1, "chain.txt");
        list()->setText(15, 0, out + "chain.txt");
        d.setText(1008, u8(out));

        std::vector<korimbe::ConversionItem> rows;
        for (int i = 0; i < d.rowCount(); ++i) rows.push_back(d.conversionItem(i));
        korimbe::Setting setting;
        NoProgress quiet;
        // The reference run is made without the window, into the same output folder, so that the
        // paths in the pages and the chained source are the same as in the window's run.
        const korimbe::Status one = korimbe::ConversionRun(std::string(korimbe::kDefaultSettingName),
                                                           QFile::encodeName(out).toStdString(), rows,
                                                           folderBytes(*m_dir), setting, quiet);
        QCOMPARE(one.ok(), !failing);
        const QMap<QString, QByteArray> expected = folderContents(out);
        // Without a failure 41 rows give 40 pages. With row 20 failing, rows 0 to 19 are converted
        // and give 19.
        QCOMPARE(expected.size(), failing ? 19 : 40);  // rows 3 and 12 share a name
        QVERIFY(expected.value("r15.html").contains("row 7 "));

        QList<int> expectedValues;
        // The step is 100 / 41 cut to 2, so the bar shows 2, 4 and so on up to 82, then 100 and 0.
        // In the failing case the 20 converted rows take it to 40, and it drops straight to 0.
        for (int row = 1; row <= (failing ? 20 : 41); ++row) expectedValues << 2 * row;
        expectedValues << (failing ? QList<int>{0} : QList<int>{100, 0});
        // Eight jobs are set explicitly so that the test does not depend on the number of
        // processors.
        d.setRunJobs(8);
        // Repeated because the timing of the threads differs from run to run; the pages and the
        // bar's steps must not.
        for (int round = 0; round < 3; ++round) {
            emptyFolder(out);
            QList<int> values;
            // The slot writes to values, which lives for one round only, so the connection is
            // taken down before the round ends.
            const auto connection = connect(d.item<plat::qt::ProgressBar>(1002), &QProgressBar::valueChanged,
                                            this, [&](int v) { values << v; });
            // Only the message for row 20 is expected. Row 30 may also have failed on another
            // thread, but it must not be shown.
            if (failing)
                expectMessage(QFileInfo(paths[20]).filePath() + QStringLiteral("がオープンできませんでした"));
            else
                ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
            d.clickButton(1006);
            disconnect(connection);
            QCOMPARE(values, expectedValues);
            QCOMPARE(folderContents(out), expected);
        }
    }

    // A row that waits for its source (a FIFO nobody writes yet) holds the
    // run: meanwhile the window repaints, and input reaches no control, the
    // output folder box and the close box included.
    void createRepaintsAndTakesNoInputWhileItRuns() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QString out = m_dir->path() + "/out/";
        emptyFolder(out);
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            paths << m_dir->filePath(QString("s%1.txt").arg(i));
            writeFile(paths.last(), "text " + QByteArray::number(i));
        }
        const QString fifo = m_dir->filePath("held.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The FIFO becomes row 3 of seven, with three ordinary rows above it and three below.
        paths.insert(3, fifo);
        d.AddFilesInOrder(u8(paths));
        d.setText(1008, u8(out));
        // Two jobs: while one is blocked on the FIFO, the other can still work on the remaining
        // rows.
        d.setRunJobs(2);
        auto* bar = d.item<plat::qt::ProgressBar>(1002);
        // A window's shortcuts work only while it is active; without this, F1 would do nothing for
        // the wrong reason.
        plat::qt::window(d)->activateWindow();  // for the window's shortcuts
        QVERIFY(QTest::qWaitForWindowActive(plat::qt::window(d)));

        // Should the run not let this thread in, the FIFO is fed from
        // another one, so that the test fails instead of hanging.
        std::atomic<bool> released{false};
        // Uses locals by reference, so it must be joined before the test function ends. It gives
        // up as soon as released is set; otherwise it starts feeding the FIFO after 30 seconds.
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!released && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (!released && !feedFifo(fifo, "late\n"))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });

        PaintCounter listPaints(list()->viewport());
        bool held = false, repainted = false, windowStayed = false;
        QList<bool> enabledWhileHeld;
        QString folderText;
        QTimer poll;
        poll.setInterval(10);
        // Runs on the window's thread, and only if the run lets events through. The first pass
        // after the bar stops sends the input; a later one waits for a paint and then feeds the
        // FIFO. They are separate because the requested paint can arrive only after this slot has
        // returned to the event loop.
        connect(&poll, &QTimer::timeout, this, [&] {
            // Seven rows give a step of 100 / 7 cut to 14. At 42 the three rows above the held one
            // are in, and the bar cannot pass the held row.
            if (bar->pos() < 3 * 14) return;  // the rows above the held one are not all in yet
            if (!held) {
                held = true;
                for (int id : kRunControls) enabledWhileHeld << d.isItemEnabled(id);
                // Reset before the update is asked for, so that paints from before the hold do not
                // count.
                listPaints.paints = 0;
                list()->viewport()->update();
                // Text, Escape, a shortcut, a double-click and a close request, each of which
                // would change or end something in an idle window. None may have an effect now; no
                // answer is queued for a dialog that one of them might open.
                QTest::keyClicks(d.item<QWidget>(1008), "typed");
                QTest::keyClick(d.item<QWidget>(1008), Qt::Key_Escape);
                QTest::keyClick(plat::qt::window(d), Qt::Key_F1);  // the About box
                QTest::mouseDClick(list()->viewport(), Qt::LeftButton);
                plat::qt::window(d)->close();
                return;
            }
            if (listPaints.paints == 0) return;
            repainted = true;
            windowStayed = d.isVisible() && !d.isEnded();
            folderText = q(d.text(1008));
            // No reader may have the FIFO open yet. In that case the call returns false, and the
            // next tick tries again.
            if (feedFifo(fifo, "held\n")) {
                released = true;
                poll.stop();
            }
        });
        poll.start();
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        // Set even if the slot never got that far, so that the join cannot wait for the full
        // deadline.
        poll.stop();
        released = true;
        watchdog.join();

        // The checks start after the join. A failing QVERIFY returns from the function, and
        // destroying a thread that is still joinable would end the whole program.
        QVERIFY(held);
        QCOMPARE(enabledWhileHeld, QList<bool>(9, false));
        QVERIFY(repainted);
        QVERIFY(windowStayed);
        // The unchanged text proves that the typed keys did not reach the box, although the box
        // itself is not disabled.
        QCOMPARE(folderText, out);
        QVERIFY(d.isVisible() && !d.isEnded());
        const QByteArray heldPage = readFile(out + "held.html");
        QVERIFY(heldPage.contains("held") && heldPage.endsWith("</HTML>\r\n"));
        // Seven pages for seven rows. Hidden files are counted too, so a temporary file left
        // behind would show up here.
        QCOMPARE(folderContents(out).size(), 7);
        for (int id : kRunControls) QVERIFY(d.isItemEnabled(id));
    }

    void deleteRemovesTheSettingAndSelectsTheEntryAbove() {
        makeSettings(*m_dir, {"A", kDefault, "B", "C"}, {{"A", "1", "0"}, {"B", "1", "0"}, {"C", "1", "0"}});
        CMainDlg& d = open();
        const korimbe::SettingsFile file(folderBytes(*m_dir));

        // The start-up selection is the default setting, which cannot be deleted. Both files must
        // stay byte for byte the same, not just the box.
        const QByteArray names = readFile(m_dir->filePath("korim1.ini"));
        const QByteArray records = readFile(m_dir->filePath("korim2.ini"));
        expectMessage(QStringLiteral("コリンベDEFAULT は削除できません"));
        d.clickButton(1011);
        QCOMPARE(readFile(m_dir->filePath("korim1.ini")), names);
        QCOMPARE(readFile(m_dir->filePath("korim2.ini")), records);
        QCOMPARE(combo()->count(), 4);

        // C is the last entry; after its removal the one above it, B, is selected. The name list
        // is rewritten with CR LF after each name.
        select("C");
        d.clickButton(1011);
        QCOMPARE(comboEntries(combo()), (QStringList{"A", kDefault, "B"}));
        QCOMPARE(combo()->currentText(), QStringLiteral("B"));
        QCOMPARE(readFile(m_dir->filePath("korim1.ini")),
                 QByteArray("A\r\n") + cp932("コリンベDEFAULT") + "\r\nB\r\n");
        // There are two layers: value() is the outcome of reading the file, and found tells
        // whether the record is in it.
        QVERIFY(!file.find("C").value().found);
        QVERIFY(file.find("B").value().found);

        // A is the first entry, so there is none above it to select, and the box is left with no
        // selection.
        select("A");
        d.clickButton(1011);
        QCOMPARE(combo()->curSel(), -1);
        QCOMPARE(comboEntries(combo()), (QStringList{kDefault, "B"}));
        QVERIFY(!file.find("A").value().found);

        // With nothing selected the files are rewritten unchanged and the box stays.
        d.clickButton(1011);
        QCOMPARE(comboEntries(combo()), (QStringList{kDefault, "B"}));
        QVERIFY(file.find("B").value().found);
    }

    // A store that cannot be rewritten (here a folder stands where the work
    // file goes) shows its message; the window and both files stay as they were.
    void deleteThatFailsKeepsTheWindowAsItWas_data() {
        QTest::addColumn<bool>("readOnlyOptions");
        QTest::newRow("a folder in the work file's way") << false;
        // korim3.ini is rewritten last: it stops the delete before korim2.ini.
        QTest::newRow("korim3.ini that nobody may write") << true;
    }

    void deleteThatFailsKeepsTheWindowAsItWas() {
        QFETCH(bool, readOnlyOptions);
        makeSettings(*m_dir, {"A", kDefault, "B"}, {{"A", "1", "0"}, {"B", "1", "0"}});
        CMainDlg& d = open();
        addFile("a.txt");
        select("B");
        if (readOnlyOptions) {
            // A small options file with an entry for B, readable but not writable. Rewriting it
            // fails, although the other files could still be written.
            writeFile(m_dir->filePath("korim3.ini"), "START\r\n//x\r\nB\r\n1\r\nEND\r\n");
            QVERIFY(
                QFile::setPermissions(m_dir->filePath("korim3.ini"), QFile::ReadOwner | QFile::ReadOther));
        } else {
            // The inner folder makes korimwork a folder that is not empty, so it can neither be
            // opened as a file nor be removed like an empty one.
            QVERIFY(QDir(m_dir->path()).mkpath("korimwork/kept"));
        }
        // Taken after the obstacle is in place and compared after the failed delete: neither the
        // name nor the record may have gone on its own.
        const QByteArray names = readFile(m_dir->filePath("korim1.ini"));
        const QByteArray records = readFile(m_dir->filePath("korim2.ini"));
        expectMessage();
        d.clickButton(1011);
        QVERIFY(!d.isEnded());
        QCOMPARE(comboEntries(combo()), (QStringList{"A", kDefault, "B"}));
        QCOMPARE(combo()->currentText(), QStringLiteral("B"));
        QCOMPARE(list()->rowCount(), 1);
        for (int id : {1007, 1016, 1006, 1009, 1044, 1011}) QVERIFY(d.isItemEnabled(id));
        QCOMPARE(readFile(m_dir->filePath("korim1.ini")), names);
        QCOMPARE(readFile(m_dir->filePath("korim2.ini")), records);
    }

    void enterLeavesTheWindowOpenAndEscapeClosesIt() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        addFile("a.txt");
        // The output folder box, the list and the setting box: in a dialog, Return in any of them
        // could press a default button, so each is tried with the focus on it.
        for (int id : {1008, 1005, 1010}) {
            d.item<QWidget>(id)->setFocus();
            QTest::keyClick(d.item<QWidget>(id), Qt::Key_Return);
        }
        // Key_Enter is the key on the number pad, which Qt reports separately from Key_Return.
        QTest::keyClick(plat::qt::window(d), Qt::Key_Enter);
        QVERIFY(d.isVisible());
        QVERIFY(!d.isEnded());
        QCOMPARE(list()->rowCount(), 1);
        // Escape ends the window with the result 2, the number of its close button, even when the
        // focus is in the edit field.
        QTest::keyClick(d.item<QWidget>(1008), Qt::Key_Escape);
        QVERIFY(d.isEnded());
        QCOMPARE(d.modalResult(), 2);
    }

    void aboutOpensFromItsItem() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        QString caption;
        // The caption is copied inside the hook, because the About box exists only while trigger()
        // is running.
        ModalHook::expect<CAboutDlg>([&](CAboutDlg& about) {
            caption = plat::qt::window(about)->windowTitle();
            about.clickButton(1);
        });
        d.aboutAction()->trigger();
        QCOMPARE(caption, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 コリンベ"));
    }

    // A setting that cannot be read when a file is added: its message, and
    // the list stays as it was (the file is not added).
    void addWithoutTheSettingsFileKeepsTheList() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        writeFile(m_dir->filePath("a.txt"), "a");
        addFile("a.txt");
        // The settings file was there for the first add and is gone for the second, so this shows
        // that the setting is read again for each add and not kept from start-up.
        QFile::remove(m_dir->filePath("korim2.ini"));
        expectMessage(QStringLiteral("korim2.ini がオープンできませんでした"));
        // No answer for a file chooser is queued: the message about the setting comes in place of
        // the chooser.
        d.clickButton(1007);
        QCOMPARE(list()->rowCount(), 1);
        QCOMPARE(list()->text(0, 0), m_dir->filePath("a.txt"));
        QVERIFY(d.isItemEnabled(1006));
    }

    void failuresEndTheProgramAfterTheirMessage_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name list") << "start"
                                      << "korim1.ini がオープンできませんでした";
    }
    void failuresEndTheProgramAfterTheirMessage() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        makeSettings(*m_dir, {kDefault}, {});
        if (scenario == "start") QFile::remove(m_dir->filePath("korim1.ini"));
        QProcess child;
        // The program starts itself again with --child, which main() hands to runChild. A failure
        // that calls exit() then ends the child and not the test run.
        child.start(QCoreApplication::applicationFilePath(), {"--child", scenario, m_dir->path()});
        QVERIFY(child.waitForFinished(30000));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // A crash would give CrashExit, so this separates the intended exit code 1 from a child
        // that was killed.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        // runChild prints this word only if Create() returns, that is, if the program went on
        // after its message.
        QVERIFY2(!err.contains("survived"), qPrintable(err));
    }

    // ---- The window as a batch tool

    void chooserAddsSeveralFilesInItsOrder() {
        makeSettings(*m_dir, {kDefault}, {});
        open();
        // Neither in name order nor in reverse, so the rows show that the chooser's own order is
        // kept and that new files are not put on top of each other one by one.
        const QStringList chosen = {m_dir->filePath("b.txt"), m_dir->filePath("a.txt"),
                                    m_dir->filePath("c.txt")};
        ModalHook::expect<plat::FileOpenDialog>([&](plat::FileOpenDialog& d) {
            QVERIFY(d.isMultiSelect());
            d.choose(u8(chosen));
        });
        m_dlg->clickButton(1007);
        QCOMPARE(list()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) QCOMPARE(list()->text(r, 0), chosen[r]);
    }

    void folderDialogAddsTheMatchingFilesInNameOrder_data() {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("skipped");
        // The folder holds b.txt, a.TXT, c.md and sub/d.txt. The skipped figure counts files that
        // were looked at and did not match: c.md here, while sub/d.txt is not looked at without
        // subfolders.
        QTest::newRow("default") << "*.txt;*.TXT" << false << QStringList{"a.TXT", "b.txt"} << 1;
        QTest::newRow("subfolders") << "*.txt;*.TXT" << true << QStringList{"a.TXT", "b.txt", "sub/d.txt"}
                                    << 1;
        // Patterns respect letter case. With *.txt alone, a.TXT does not match and is counted
        // beside c.md, which makes 2.
        QTest::newRow("letter case as typed") << "*.txt" << false << QStringList{"b.txt"} << 2;
        // A blank separates patterns as well as a semicolon does, and ? stands for one character.
        // Here b.txt is the one left out.
        QTest::newRow("other names") << "*.md ?.TXT" << false << QStringList{"a.TXT", "c.md"} << 1;
    }
    void folderDialogAddsTheMatchingFilesInNameOrder() {
        QFETCH(QString, patterns);
        QFETCH(bool, subfolders);
        QFETCH(QStringList, rows);
        QFETCH(int, skipped);
        makeSettings(*m_dir, {kDefault}, {});
        open();
        const QString folder = m_dir->filePath("texts");
        QVERIFY(QDir().mkpath(folder + "/sub"));
        // Written out of name order, so that sorted rows are not an accident of how the files were
        // created.
        for (const char* name : {"b.txt", "a.TXT", "c.md", "sub/d.txt"}) writeFile(folder + "/" + name, "x");
        QString shownPatterns;
        // Three prompts are queued before the command starts. Inside this hook the click on 1071
        // opens the folder chooser, which takes the second answer; the message comes after the
        // dialog has been accepted.
        ModalHook::expect<CmydlgFolder>([&](CmydlgFolder& d) {
            // Read before it is overwritten, to check the patterns the dialog offers at first.
            shownPatterns = q(d.text(1072));
            d.clickButton(1071);
            d.setText(1072, u8(patterns));
            d.checkButton(1073, subfolders ? 1 : 0);
            d.clickButton(1);
        });
        ModalHook::expect<plat::FolderDialog>([&](plat::FolderDialog& f) { f.choose(u8(folder)); });
        expectMessage(ui::msg::folderAdded(static_cast<int>(rows.size()), skipped, u8(patterns)));
        m_dlg->addFolderAction()->trigger();
        QCOMPARE(shownPatterns, QStringLiteral("*.txt;*.TXT"));
        QStringList listed;
        for (int r = 0; r < list()->rowCount(); ++r)
            listed << QDir(folder).relativeFilePath(list()->text(r, 0));
        QCOMPARE(listed, rows);
        QVERIFY(m_dlg->isItemEnabled(1006));
    }

    void folderDialogRefusesAFolderThatIsNotThere() {
        makeSettings(*m_dir, {kDefault}, {});
        open();
        const QString missing = m_dir->filePath("missing");
        ModalHook::expect<CmydlgFolder>([&](CmydlgFolder& d) {
            d.setText(1070, u8(missing));
            // Queued just before the click, inside the running dialog, because the message appears
            // while that click is handled. The dialog must then still be open and is left with 2,
            // its cancel button.
            expectMessage(ui::msg::noFolder(u8(missing)));
            d.clickButton(1);
            QVERIFY(!d.isEnded());
            d.clickButton(2);
        });
        m_dlg->addFolderAction()->trigger();
        QCOMPARE(list()->rowCount(), 0);
    }

    // A name in Shift_JIS bytes, as unpacked from an archive made on Windows,
    // reached by a drop and by the text the command line decodes.
    void shiftJisFileNamesShowDecodedAndConvertByTheirBytes() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QByteArray folder = QFile::encodeName(m_dir->path()) + "/";
        // The path is put together from bytes: the folder in the file system's encoding and the
        // name in cp932. Going through a QString could store the name in another encoding.
        const QByteArray name = cp932("日本語"), source = folder + name + ".txt";
        const int fd = ::open(source.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "text\n", 5), ssize_t(5));
        ::close(fd);
        QMimeData data;
        // The bytes are percent-encoded by hand, with the slashes left alone, so that the URL
        // carries the Shift_JIS bytes as a file manager would send them.
        data.setUrls({QUrl::fromEncoded("file://" + source.toPercentEncoding("/"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &drop);
        // The second way in: the bytes decoded by Qt and passed on as text. The same file must
        // come out as the same row.
        d.AddFilesInOrder(u8(QStringList{QFile::decodeName(source)}));
        QCOMPARE(list()->rowCount(), 2);
        // The row shows the decoded name, while the conversion item keeps the original bytes,
        // without which the file could not be opened.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(row(list(), r), (QStringList{m_dir->path() + QStringLiteral("/日本語.txt"),
                                                  QStringLiteral("日本語.html"), QStringLiteral("日本語")}));
            QCOMPARE(d.conversionItem(r).sourcePath, source.toStdString());
        }
        // Both rows would write the same page, so one is removed before the run.
        setRowSelected(list(), 1);
        d.clickButton(1016);
        d.setText(1008, u8(m_dir->path() + "/"));
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        // Opened by its bytes: the page's name is the source's in Shift_JIS.
        std::FILE* page = std::fopen((folder + name + ".html").constData(), "rb");
        QVERIFY(page);
        char text[4096];
        const std::size_t n = std::fread(text, 1, sizeof text, page);
        std::fclose(page);
        QVERIFY(QByteArray(text, static_cast<qsizetype>(n)).contains("text"));
    }

    void browseWritesTheChosenFolderWithItsSeparator() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QString out = m_dir->filePath("out");
        QVERIFY(QDir().mkpath(out));
        QString start;
        ModalHook::expect<plat::FolderDialog>([&](plat::FolderDialog& f) {
            // The chooser starts in the folder that the box shows at that moment, even though
            // YourBox has not been created here.
            start = QString::fromStdString(f.startFolder());
            f.choose(u8(out));
        });
        d.clickButton(1060);
        QCOMPARE(start, m_dir->path() + "/YourBox/");
        // The chosen path has no slash at its end; the box adds it. A cancelled chooser leaves the
        // text alone.
        QCOMPARE(q(d.text(1008)), out + "/");
        ModalHook::expect<plat::FolderDialog>([](plat::FolderDialog& f) { f.cancel(); });
        d.clickButton(1060);
        QCOMPARE(q(d.text(1008)), out + "/");
    }

    // A folder typed without its separator is written into; a text that
    // names no folder is still joined as typed.
    void outputFolderWithoutItsSeparator() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        writeFile(m_dir->filePath("a.txt"), "a");
        d.AddFilesInOrder(u8(QStringList{m_dir->filePath("a.txt")}));
        QVERIFY(QDir().mkpath(m_dir->filePath("out")));
        d.setText(1008, u8(m_dir->filePath("out")));
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        QVERIFY(QFileInfo::exists(m_dir->filePath("out/a.html")));
        // Without the added separator, folder and page name would run together as outa.html beside
        // the folder.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("outa.html")));
        // The separator is also put into the box, so the user sees where the pages went.
        QCOMPARE(q(d.text(1008)), m_dir->filePath("out") + "/");

        // No folder has this name, so the text is joined to the page name as it stands: prefix-
        // and a.html give prefix-a.html.
        d.setText(1008, u8(m_dir->filePath("prefix-")));
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        QVERIFY(QFileInfo::exists(m_dir->filePath("prefix-a.html")));
    }

    void overwriteIsAskedOnceForTheRun() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QString out = m_dir->path() + "/out/";
        emptyFolder(out);
        for (const char* name : {"a", "b", "c"}) writeFile(m_dir->filePath(QString(name) + ".txt"), name);
        d.AddFilesInOrder(
            u8(QStringList{m_dir->filePath("a.txt"), m_dir->filePath("b.txt"), m_dir->filePath("c.txt")}));
        d.setText(1008, u8(out));
        // Two of the three pages exist already, which gives the 2 in the question. One question
        // covers both.
        writeFile(out + "a.html", "old a");
        writeFile(out + "c.html", "old c");

        QString asked;
        ModalHook::expect<plat::QuestionPrompt>([&](plat::QuestionPrompt& q) {
            // The parameter q hides the helper of the same name inside the hook, so the text is
            // converted with fromStdString.
            asked = QString::fromStdString(q.text());
            // No stops the whole run, not just the pages that exist: b.html is not written either.
            // The ticked box is ignored with this answer, so the question stays turned on.
            q.answer(false, true);  // the check box counts only with yes
        });
        d.clickButton(1006);
        QCOMPARE(asked, q(ui::msg::pagesExist(2)));
        QCOMPARE(readFile(out + "a.html"), QByteArray("old a"));
        QVERIFY(!QFileInfo::exists(out + "b.html"));
        QVERIFY(d.overwriteQuestionAction()->isChecked());
        for (int id : kRunControls) QVERIFY(d.isItemEnabled(id));

        // Yes with the box ticked overwrites the pages and turns the question off for later runs,
        // which clears the mark on the menu item.
        ModalHook::expect<plat::QuestionPrompt>([](plat::QuestionPrompt& q) { q.answer(true, true); });
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        QVERIFY(readFile(out + "a.html").contains("<HTML>"));
        QVERIFY(!d.overwriteQuestionAction()->isChecked());

        // Turned off: no question any more.
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
    }

    // 中止 (or Escape in the progress window) while the second row waits
    // for its source: the first page stays, the others are not written, the
    // list stays, and the message counts the pages made.
    void stopKeepsTheCommittedPages_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("escape") << true;
    }
    void stopKeepsTheCommittedPages() {
        QFETCH(bool, escape);
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QString out = m_dir->path() + "/out/";
        emptyFolder(out);
        const QString fifo = m_dir->filePath("held.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        writeFile(m_dir->filePath("s0.txt"), "first");
        writeFile(m_dir->filePath("s2.txt"), "third");
        d.AddFilesInOrder(u8(QStringList{m_dir->filePath("s0.txt"), fifo, m_dir->filePath("s2.txt")}));
        d.setText(1008, u8(out));
        // One job, so the third row cannot be converted while the second waits for its source.
        d.setRunJobs(1);
        auto* bar = d.item<plat::qt::ProgressBar>(1002);
        plat::qt::window(d)->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(plat::qt::window(d)));
        // The focus has to be on Create at the start, because the test checks that it comes back
        // there after the stop.
        d.item<QWidget>(1006)->setFocus();

        std::atomic<bool> released{false};
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!released && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (!released && !feedFifo(fifo, "late\n"))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        bool pressed = false, folderBoxFocused = true;
        QString shownWhileRunning;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* window = findDialog<CmydlgProgress>(d);
            // The progress window may not be there or not be shown yet on early ticks. Three rows
            // give a step of 33, so from 33 on the first page is finished and the second row is
            // the one being waited for.
            if (!window || !window->isVisible() || bar->pos() < 33) return;
            if (!pressed) {
                pressed = true;
                shownWhileRunning = q(window->text(1080));
                folderBoxFocused = d.item<QWidget>(1008)->hasFocus();
                if (escape)
                    QTest::keyClick(plat::qt::window(*window), Qt::Key_Escape);
                else
                    QVERIFY(window->clickButton(2));
                return;
            }
            // Stopping does not wake a read that is waiting on the FIFO, so later ticks feed it to
            // let the run end. Its page must not be kept, even though its source did arrive after
            // the stop.
            if (feedFifo(fifo, "held\n")) {
                released = true;
                poll.stop();
            }
        });
        poll.start();
        expectMessage(ui::msg::stoppedAfter(1));
        d.clickButton(1006);
        poll.stop();
        released = true;
        watchdog.join();

        QVERIFY(pressed);
        QVERIFY(!folderBoxFocused);
        QCOMPARE(plat::qt::window(d)->focusWidget(), d.item<QWidget>(1006));
        QCOMPARE(shownWhileRunning, q(ui::msg::rowsDone(1, 3)));
        // Just the first page, and no temporary file of the stopped row, since hidden files are
        // listed as well.
        QCOMPARE(folderContents(out).keys(), QStringList{"s0.html"});
        QVERIFY(readFile(out + "s0.html").endsWith("</HTML>\r\n"));
        QCOMPARE(list()->rowCount(), 3);
        // A stopped run has made pages too, so their folder can be opened.
        QVERIFY(d.openFolderAction()->isEnabled());
        for (int id : kRunControls) QVERIFY(d.isItemEnabled(id));
    }

    // The progress window's bar follows the bytes read, so one long row moves
    // it before the row ends. The long row is a FIFO fed several chunks and
    // then held open; a FIFO has no size, so the bar's total is that of the
    // regular source after it, twice what the FIFO gets before the hold.
    void theBarMovesWithinOneLongRow() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        const QString out = m_dir->path() + "/out/";
        emptyFolder(out);
        const QByteArray line(63, 'x');
        // A line is 63 characters and a line feed, 64 bytes. Repeated 16384 times it makes 1 MiB,
        // which is four chunks of 256 KiB.
        const QByteArray held = QByteArray(line + '\n').repeated(4 * 256 * 1024 / 64);  // four chunks
        const QString fifo = m_dir->filePath("long.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // 2 MiB, the only size known in advance. With 1 MiB read from the FIFO the bar can stand
        // near the middle, but not at its end.
        writeFile(m_dir->filePath("after.txt"), held + held);
        d.AddFilesInOrder(u8(QStringList{fifo, m_dir->filePath("after.txt")}));
        d.setText(1008, u8(out));
        // With one job the second row cannot start, so movement of the bar before the hold ends
        // comes from the first row alone.
        d.setRunJobs(1);

        // Past the deadline the rest is fed anyway, so that the test fails
        // instead of hanging.
        std::atomic<bool> seen{false};
        std::thread feeder([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            int fd = -1;
            while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
                // Opened without blocking, so that the loop can watch the deadline while the run
                // has not opened the FIFO yet.
                fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (fd < 0) return;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // The descriptor has been switched back to blocking by now. A pipe holds far less than
            // 1 MiB, so the writes have to wait for the reader, and the loop carries on after a
            // partial write.
            auto feed = [fd](const QByteArray& bytes) {
                for (qsizetype at = 0; at < bytes.size();) {
                    const ssize_t n =
                        ::write(fd, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at));
                    if (n <= 0) return;
                    at += n;
                }
            };
            feed(held);
            // The FIFO stays open here, which keeps the row unfinished until the bar has been
            // sampled.
            while (!seen && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            feed("end\n");
            ::close(fd);
        });

        // The values stay at -1 if the slot never sees the bar move, and the check on shownMidRow
        // then fails.
        int shownMidRow = -1, windowBarMaximum = -1, mainBarMidRow = -1;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* window = findDialog<CmydlgProgress>(d);
            // Once a sample is taken, seen blocks further ones; it also tells the feeder to send
            // the rest.
            if (!window || seen) return;
            auto* bar = window->item<plat::qt::ProgressBar>(1081);
            if (bar->pos() <= 0) return;
            shownMidRow = bar->pos();
            windowBarMaximum = bar->maximum();
            // The main window's bar counts finished rows, so it must still be at 0 while the
            // progress window's bar has moved.
            mainBarMidRow = d.item<plat::qt::ProgressBar>(1002)->pos();
            seen = true;
        });
        poll.start();
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        poll.stop();
        // Releases the feeder if the run ended without a sample, so that the join does not wait
        // for the deadline.
        seen = true;
        feeder.join();

        QVERIFY2(shownMidRow > 0 && shownMidRow < windowBarMaximum,
                 qPrintable(QStringLiteral("%1 of %2").arg(shownMidRow).arg(windowBarMaximum)));
        QCOMPARE(mainBarMidRow, 0);  // no row had ended
        // The text fed after the hold is on the page, so the row was converted to its end and not
        // cut off at the pause.
        QVERIFY(readFile(out + "long.html").contains("end"));
    }

    // The box counts the pages, its texts stand centred, and the focus is
    // back on 作成, the output folder box untouched.
    void completionCountsThePagesAndFocusReturnsToCreate() {
        makeSettings(*m_dir, {kDefault}, {});
        CMainDlg& d = open();
        plat::qt::window(d)->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(plat::qt::window(d)));
        for (const char* name : {"a", "b"}) writeFile(m_dir->filePath(QString(name) + ".txt"), name);
        d.AddFilesInOrder(u8(QStringList{m_dir->filePath("a.txt"), m_dir->filePath("b.txt")}));
        d.setText(1008, u8(m_dir->path() + "/"));
        d.item<QWidget>(1006)->setFocus();
        QString count;
        // Starts out of range, so the check fails if the hook never runs.
        int offCentre = 100;
        ModalHook::expect<CmydlgDone>([&](CmydlgDone& done) {
            count = q(done.text(1090));
            offCentre = 0;
            // Only direct children, because their geometry is in the window's own coordinates and
            // can be compared with half its width. The largest distance counts, and 2 pixels are
            // allowed for rounding.
            for (QWidget* w :
                 plat::qt::window(done)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                offCentre = std::max(
                    offCentre, std::abs(w->geometry().center().x() - plat::qt::window(done)->width() / 2));
            done.clickButton(1);
        });
        d.clickButton(1006);
        QCOMPARE(count, QStringLiteral("2 ページ"));
        QVERIFY2(offCentre <= 2, qPrintable(QString::number(offCentre)));
        QCOMPARE(plat::qt::window(d)->focusWidget(), d.item<QWidget>(1006));
        QVERIFY(!d.item<QLineEdit>(1008)->hasSelectedText());
    }

    // Closed by Escape, the window comes back with its list, folder and
    // setting; the store's files are not touched.
    void theNextStartShowsWhatTheWindowHeld() {
        makeSettings(*m_dir, {kDefault, "A"}, {{"A", "2", "1"}});
        const QByteArray names = readFile(m_dir->filePath("korim1.ini"));
        const QByteArray records = readFile(m_dir->filePath("korim2.ini"));
        CMainDlg& d = open();
        select("A");
        // The blank and the percent sign in the second name are the characters the state file uses
        // between fields and for escapes, so they show whether names survive saving. Neither file
        // exists: rows come back without a look at their sources.
        d.AddFilesInOrder(u8(QStringList{m_dir->filePath("a.txt"), m_dir->filePath("b b%.txt")}));
        d.setText(1008, u8(m_dir->path() + "/pages/"));
        plat::qt::window(d)->move(40, 50);
        // Copied now, along with the rows below, because the next open() destroys this window.
        const plat::WindowPlace place = d.place();
        QTest::keyClick(plat::qt::window(d), Qt::Key_Escape);
        QVERIFY(d.isEnded());
        QList<QStringList> before;
        for (int r = 0; r < 2; ++r) before << row(list(), r);

        // The new window takes its contents from what the first one saved when it was closed.
        CMainDlg& again = open();
        QCOMPARE(list()->rowCount(), 2);
        for (int r = 0; r < 2; ++r) QCOMPARE(row(list(), r), before[r]);
        QCOMPARE(q(again.text(1008)), m_dir->path() + "/pages/");
        QCOMPARE(combo()->currentText(), QStringLiteral("A"));
        QCOMPARE(QPoint(again.place().x, again.place().y), QPoint(place.x, place.y));
        QVERIFY(again.isItemEnabled(1006));
        QCOMPARE(readFile(m_dir->filePath("korim1.ini")), names);
        QCOMPARE(readFile(m_dir->filePath("korim2.ini")), records);
    }

    // Each row damages the saved state in another way: no proper first line, a last line cut off,
    // an escape with one hex digit, a line of unknown kind, and no content at all.
    void aDamagedStateStartsEmptyWithoutAWord_data() {
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("not ours") << QByteArray("[window]\nrows=3\n");
        // The first row line is whole, but it is not used either: a state that is damaged anywhere
        // is dropped entirely.
        QTest::newRow("cut short") << QByteArray("korimbe window state 1\nrow /a.txt a.html a\nrow /b.t");
        QTest::newRow("bad escape") << QByteArray("korimbe window state 1\nrow /a%2.txt a.html a\n");
        QTest::newRow("unknown line") << QByteArray("korimbe window state 1\nrows 3\n");
        QTest::newRow("empty") << QByteArray();
    }
    void aDamagedStateStartsEmptyWithoutAWord() {
        QFETCH(QByteArray, state);
        makeSettings(*m_dir, {kDefault}, {});
        // Written before the window is opened, since the state is read at start-up. No message is
        // queued, so the start has to go through without one.
        writeFile(m_dir->filePath("korimbe-window.state"), state);
        CMainDlg& d = open();
        QCOMPARE(list()->rowCount(), 0);
        QCOMPARE(q(d.text(1008)), m_dir->path() + "/YourBox/");
        QVERIFY(!d.isItemEnabled(1006));
    }
};

// The child side of the failure tests: each scenario must end in exit(1).
static int runChild(const QString& scenario, const QString& folder) {
    // The child does not run init(), so the hooks are started here before the window can show its
    // message.
    ModalHook::start();
    expectMessage();
    CMainDlg d(QFile::encodeName(folder).toStdString() + "/");
    // Meant to end the process from within, with exit code 1. The line printed next and the return
    // value 0 are what the parent recognises as a failure to do so.
    d.Create();
    std::fprintf(stderr, "survived %s\n", qPrintable(scenario));
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Four arguments: the program, --child, the scenario and the folder. Anything else is left to
    // Qt Test, so its own options still work.
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(argv[2], QString::fromLocal8Bit(argv[3]));
    MainDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_dialog.moc"
