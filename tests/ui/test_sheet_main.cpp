// 設定の変更 end to end through the main window: the sheet opens on the
// selected setting, the saved setting appears selected, and the next Create
// converts with it.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "list_testing.h"
#include "modal_test.h"
#include "sheet_fixture.h"
#include "ui/dialog_save.h"
#include "ui/main_dialog.h"
#include "ui/platform/desktop.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/qt/widgets.h"
#include "ui/preview.h"
#include "ui/sheet.h"
#include "ui/small_dialogs.h"

using plat::ModalHook;
using sheet_test::cp;
using sheet_test::Folder;
using sheet_test::record;
using sheet_test::validValues;

namespace {

// Name of the built-in setting. init() lists it ahead of "A", and
// builtInSettingSavedUnderTheProposedName() relies on it being the selected entry when the window
// opens.
const QString kDefault = QStringLiteral("コリンベDEFAULT");

// Setting "A" is the valid record with three changes, so a test can tell which setting a result
// came from. The indexes count from 0 while the record's values count from 1: v[0] is value 1,
// v[10] is value 11 (font name) and v[16] is value 17 (top margin).
QStringList valuesOfA() {
    QStringList v = validValues();
    v[0] = QStringLiteral("1");  // style sheet mode
    v[10] = QStringLiteral("IPAMincho");
    v[16] = QStringLiteral("33");
    return v;
}

}  // namespace

// Each test gets a new folder holding the built-in setting and "A", and then opens a real main
// window on it. The dialogs are modal, so the click that opens one returns after it has closed.
// That is why the handlers and the expected messages are queued before the click, and the results
// are checked after it.
class SheetMainTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Folder> m_folder;
    // Declared after m_folder and therefore destroyed before it, so the window does not outlive
    // the folder it works in.
    std::unique_ptr<CMainDlg> m_dlg;

    // Call this first in a test: combo() reads m_dlg without a check. The window takes its folder
    // in the constructor, so the files written by init() are already in place.
    CMainDlg& open() {
        m_dlg = std::make_unique<CMainDlg>(m_folder->path());
        m_dlg->Create();
        m_dlg->show();
        return *m_dlg;
    }
    plat::qt::ComboBox* combo() { return m_dlg->item<plat::qt::ComboBox>(1010); }

private slots:
    // The two files must agree: both settings in the names list also get a record in the settings
    // file, in the same order.
    void init() {
        m_folder = std::make_unique<Folder>();
        m_folder->writeNames({kDefault, QStringLiteral("A")});
        m_folder->writeSettings(record(kDefault, validValues()) + record(QStringLiteral("A"), valuesOfA()));
        KORIMBE_START_PROMPTS();
    }
    // The window goes first, so its destruction still runs while the prompts are being watched.
    void cleanup() {
        m_dlg.reset();
        KORIMBE_FINISH_PROMPTS();
    }

    void newSettingIsSelectedAndUsedByTheNextCreate() {
        CMainDlg& d = open();
        combo()->setCurSel(entryIndex(combo(), QStringLiteral("A")));
        // This handler runs inside the click on 1009 further down. The name is checked on two
        // pages because each page carries its own copy of it.
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            QCOMPARE(s.m_pageMode.m_settingName, std::string("A"));
            QCOMPARE(s.m_pageKakkou.m_settingName, std::string("A"));
            s.m_pageMode.clickButton(1018);  // line breaks
            s.clickButton(1);
        });
        expectMessage();  // the plain-mode note
        // Queued for the dialog that follows OK on the sheet. It proposes the name of the setting
        // that was opened; typing another name makes a new setting instead of replacing "A".
        ModalHook::expect<CmydlgSave>([](CmydlgSave& save) {
            QCOMPARE(q(save.text(1045)), QStringLiteral("A"));
            save.setText(1045, "Ｂ改行");
            save.clickButton(1);
        });
        d.clickButton(1009);

        QCOMPARE(combo()->entryText(combo()->curSel()), QStringLiteral("Ｂ改行"));
        QCOMPARE(d.storedCopy().fontName, std::string("IPAMincho"));  // refreshed from "A"
        QCOMPARE(d.storedCopy().marginTop, std::string("33"));
        // The expected record is "A" with the clicked mode "2". Value 10 is expected as "0"
        // whatever "A" held there, although the handler touches nothing for it.
        QStringList saved = valuesOfA();
        saved[0] = QStringLiteral("2");
        saved[9] = QStringLiteral("0");
        QCOMPARE(m_folder->values(QStringLiteral("Ｂ改行")), saved);
        // Saving under a new name must leave the record the edit started from as it was.
        QCOMPARE(m_folder->values(QStringLiteral("A")), valuesOfA());

        // Create with it: the line-break document.
        QVERIFY(QDir(QString::fromStdString(m_folder->path())).mkdir(QStringLiteral("out")));
        m_folder->write("memo.txt", QStringLiteral("一行目\n二行目\n"));
        ModalHook::expect<plat::FileOpenDialog>(
            [this](plat::FileOpenDialog& f) { f.choose(u8(m_folder->file("memo.txt"))); });
        d.clickButton(1007);
        // The folder's path already ends with a slash, so "out/" can be appended directly.
        d.setText(1008, u8(QString::fromStdString(m_folder->path()) + QStringLiteral("out/")));
        ModalHook::expect<CmydlgDone>([](CmydlgDone& done) { done.clickButton(1); });
        d.clickButton(1006);
        // The mode gets into the stored copy through Create; the preview test below finds it still
        // empty because no Create has run there.
        QCOMPARE(d.storedCopy().mode, std::string("2"));
        QCOMPARE(d.item<plat::qt::ListView>(1005)->text(0, 1),
                 QStringLiteral("memo.HTM"));  // the extension of "A"
        QFile page(QString::fromStdString(m_folder->path()) + QStringLiteral("out/memo.HTM"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        // The source has bare LF line ends. In line-break mode each becomes <BR> followed by CR
        // LF, so the file is read without text translation and compared as bytes.
        QVERIFY(html.contains(QByteArray::fromStdString(cp(QStringLiteral("一行目<BR>\r\n")))));
        // "A" itself is in style sheet mode, so a missing <STYLE shows that the new setting was
        // used and not the old one.
        QVERIFY(!html.contains("<STYLE"));
    }

    // A preview converts one row into a page of its own and opens it; the
    // output folder, the settings files and the stored copy stay as they were.
    void previewOpensThePageOfARowWithoutWritingAnything() {
        CMainDlg& d = open();
        QList<QUrl> opened;
        // Stands in for the desktop and notes each address instead of opening it. The handler
        // writes to the local list, so the previous opener is put back at the end of the test.
        const plat::FileOpener previous = plat::setFileOpener([&](const std::string& urlPath) {
            const QUrl url = QUrl::fromLocalFile(QString::fromStdString(urlPath));
            opened << url;
            return true;
        });
        const QString out = QString::fromStdString(m_folder->path()) + QStringLiteral("out/");
        QVERIFY(QDir().mkdir(out));
        m_folder->write("memo.txt", QStringLiteral("一行目\n二行目\n"));
        ModalHook::expect<plat::FileOpenDialog>(
            [this](plat::FileOpenDialog& f) { f.choose(u8(m_folder->file("memo.txt"))); });
        d.clickButton(1007);
        d.setText(1008, u8(out));
        const QByteArray settings = m_folder->bytes("korim2.ini");
        // An index past the list gives an empty address and so an empty page. An empty page would
        // pass a check that something is absent, so the number of opened pages is compared before
        // a page is read.
        auto pageOf = [&](int i) {
            QFile f(opened.value(i).toLocalFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray firstLine = QByteArray::fromStdString(cp(QStringLiteral("一行目")));

        // From the list, with the selected setting "A" as the file holds it: the style-sheet page.
        combo()->setCurSel(entryIndex(combo(), QStringLiteral("A")));
        setRowSelected(d.item<plat::qt::ListView>(1005), 0, true);
        d.previewAction()->trigger();
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].isLocalFile());
        QVERIFY(pageOf(0).contains("<STYLE") && pageOf(0).contains(firstLine));

        // From the sheet, with an edit not saved: the line-break page; Cancel keeps the files.
        ModalHook::expect<Cmypsheet>([&](Cmypsheet& s) {
            s.m_pageMode.clickButton(1018);
            // The button is looked up by its object name in the sheet's Qt window. It is there
            // because a row is selected; the last part of this test deselects the row and expects
            // no button.
            auto* preview = plat::qt::window(s)->findChild<QPushButton*>(QStringLiteral("preview"));
            QVERIFY(preview && preview->isVisible());
            QCOMPARE(preview->text(), QStringLiteral("プレビュー"));
            // Clicked while the sheet is still open, so the preview has to take the unsaved mode
            // from the pages and not from the settings file.
            preview->click();
            s.clickButton(2);
        });
        expectMessage();  // the plain-mode note
        d.clickButton(1009);
        QCOMPARE(opened.size(), 2);
        // The second preview must not reuse the first address, as that page may still be open in
        // the browser.
        QVERIFY(opened[1] != opened[0]);
        QVERIFY(!pageOf(1).contains("<STYLE"));
        QVERIFY(pageOf(1).contains(firstLine + "<BR>\r\n"));

        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
        QCOMPARE(m_folder->bytes("korim2.ini"), settings);
        QCOMPARE(d.storedCopy().mode, std::string());  // no Create has run
        QVERIFY(!d.openFolderAction()->isEnabled());

        // Without a selected row the sheet offers no preview.
        setRowSelected(d.item<plat::qt::ListView>(1005), 0, false);
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            QVERIFY(!plat::qt::window(s)->findChild<QPushButton*>(QStringLiteral("preview")));
            s.clickButton(2);
        });
        d.clickButton(1009);
        plat::setFileOpener(previous);
    }

    // A large source is looked at by its beginning, cut after a line, and the
    // browser's title says so; an interrupt's clean-up takes the pages away.
    void previewOfALargeSourceShowsItsBeginning() {
        CMainDlg& d = open();
        QList<QUrl> opened;
        const plat::FileOpener previous = plat::setFileOpener([&](const std::string& urlPath) {
            const QUrl url = QUrl::fromLocalFile(QString::fromStdString(urlPath));
            opened << url;
            return true;
        });
        const QByteArray line =
            QByteArray::fromStdString(cp(QStringLiteral("長い行のテキスト"))) + "0123456789\r\n";
        // Whole lines are added until the size reaches 3 MB, so the source itself ends after a
        // line and the cut is the preview's doing.
        QByteArray big;
        while (big.size() < 3 * 1024 * 1024) big += line;
        QFile source(m_folder->file("big.txt"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(big);
        source.close();
        ModalHook::expect<plat::FileOpenDialog>(
            [this](plat::FileOpenDialog& f) { f.choose(u8(m_folder->file("big.txt"))); });
        d.clickButton(1007);
        setRowSelected(d.item<plat::qt::ListView>(1005), 0, true);
        d.previewAction()->trigger();
        // The page was handed to the opener during trigger(), so the previous opener can come back
        // before the checks.
        plat::setFileOpener(previous);
        QCOMPARE(opened.size(), 1);
        QFile page(opened[0].toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        page.close();
        const QByteArray text = QByteArray::fromStdString(cp(QStringLiteral("長い行のテキスト")));
        const qsizetype lines = html.count(text);
        // The integer division drops the part of a line that no longer fits, so the count is of
        // whole lines within kPreviewBytes. With a limit of 100 bytes and lines of 28, for
        // example, 3 lines would be expected.
        QCOMPARE(lines, qsizetype(kPreviewBytes / static_cast<std::size_t>(line.size())));
        QVERIFY(html.contains(
            QByteArray::fromStdString(cp(QStringLiteral("big（先頭の約 1 MB のみのプレビュー）")))));
        // The source is cut but the page is not: it still has its closing tag.
        QVERIFY(html.endsWith("</HTML>\r\n"));

        // The folder is noted before the clean-up, which must remove the folder as well as the
        // page in it.
        const QString folder = QFileInfo(opened[0].toLocalFile()).path();
        removePreviewPages();
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The desktop's own opener, failing only once it has run: its exit
    // status is told.
    void aPreviewTheDesktopCannotOpenIsTold() {
        CMainDlg& d = open();
        QTemporaryDir bin;
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // No opener is set in this test, so the preview goes through the real one and finds this
        // script. Starting it succeeds; the failure shows in the exit status 4.
        opener.write("#!/bin/sh\nexit 4\n");
        opener.close();
        // The script needs both rights: execute to be started, and read because the shell has to
        // read it.
        QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // The script's folder goes in front, so this xdg-open is found before one installed on the
        // system.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
        m_folder->write("memo.txt", QStringLiteral("一行目\n"));
        ModalHook::expect<plat::FileOpenDialog>(
            [this](plat::FileOpenDialog& f) { f.choose(u8(m_folder->file("memo.txt"))); });
        d.clickButton(1007);
        setRowSelected(d.item<plat::qt::ListView>(1005), 0, true);
        expectMessage(QStringLiteral("プレビューを開くことができませんでした"));
        d.previewAction()->trigger();
        // The message can come after trigger() has returned, since the exit status is known once
        // the process ends. The macro keeps the event loop running for up to 10 seconds, and PATH
        // is restored after that.
        QTRY_VERIFY_WITH_TIMEOUT(
            shownMessages().contains(QStringLiteral("プレビューを開くことができませんでした")), 10000);
        qputenv("PATH", path);
    }

    // The save dialog refuses the built-in name, so for this setting the proposal is a new name.
    // Accepting both dialogs unchanged must store a full record of 24 values and select it.
    void builtInSettingSavedUnderTheProposedName() {
        CMainDlg& d = open();
        QCOMPARE(combo()->entryText(combo()->curSel()), kDefault);
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) { s.clickButton(1); });
        ModalHook::expect<CmydlgSave>([](CmydlgSave& save) {
            QCOMPARE(q(save.text(1045)), QStringLiteral("新しい設定"));
            save.clickButton(1);
        });
        d.clickButton(1009);
        QCOMPARE(combo()->entryText(combo()->curSel()), QStringLiteral("新しい設定"));
        QVERIFY(d.UpdateData(true));
        QCOMPARE(combo()->currentText(), QStringLiteral("新しい設定"));
        QCOMPARE(m_folder->values(QStringLiteral("新しい設定")).size(), 24);
    }

    void replacedSettingStaysSelectedAndCancelKeepsEverything() {
        CMainDlg& d = open();
        combo()->setCurSel(entryIndex(combo(), QStringLiteral("A")));
        const QByteArray before = m_folder->bytes("korim2.ini");
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) { s.clickButton(2); });
        d.clickButton(1009);
        QCOMPARE(m_folder->bytes("korim2.ini"), before);

        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            s.m_pageMode.clickButton(1047);
            s.clickButton(1);
        });
        ModalHook::expect<CmydlgSave>([](CmydlgSave& save) { save.clickButton(1); });
        d.clickButton(1009);
        // Still two entries: saving under the proposed name "A" replaces the record and adds
        // nothing to the list.
        QCOMPARE(combo()->count(), 2);
        QCOMPARE(combo()->entryText(combo()->curSel()), QStringLiteral("A"));
        QCOMPARE(m_folder->values(QStringLiteral("A"))[1], QStringLiteral("2"));
    }

    // A save that fails changes no file: its message is shown and the sheet
    // comes back with the edits, to try again or cancel.
    void aSaveThatFailsBringsTheSheetBackWithItsEdits() {
        CMainDlg& d = open();
        combo()->setCurSel(entryIndex(combo(), QStringLiteral("A")));
        const QString settings = m_folder->file("korim2.ini");
        // Without the owner's write right the file can still be read, so the sheet loads normally
        // and the failure comes at the save.
        QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadOther));
        const QByteArray before = m_folder->bytes("korim2.ini");
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            s.m_pageMode.clickButton(1047);
            s.clickButton(1);
        });
        ModalHook::expect<CmydlgSave>([](CmydlgSave& save) { save.clickButton(1); });
        expectMessage(QStringLiteral("korim2.ini を更新中にエラーが発生しました"));
        // Starts as false, so the check after the click also fails if the sheet does not come
        // back.
        bool kept = false;
        // The second expectation for the same dialog class answers the sheet's return after the
        // message. It cancels, because another OK would lead into the same failing save.
        ModalHook::expect<Cmypsheet>([&kept](Cmypsheet& s) {
            kept = s.m_pageMode.item<QRadioButton>(1047)->isChecked();
            s.clickButton(2);
        });
        d.clickButton(1009);
        QVERIFY(kept);
        QCOMPARE(m_folder->bytes("korim2.ini"), before);
        QVERIFY(!QFile::exists(m_folder->file("korim3.ini")));
        QCOMPARE(combo()->entryText(combo()->curSel()), QStringLiteral("A"));
    }

    // An index of -1 clears the selection. The click must end in the message: no handler for a
    // sheet is queued here.
    void noSelectionAsksForASetting() {
        CMainDlg& d = open();
        combo()->setCurSel(-1);
        expectMessage(QStringLiteral("設定のリストから、変更する設定を選んでください"));
        d.clickButton(1009);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(SheetMainTest)
#include "test_sheet_main.moc"
