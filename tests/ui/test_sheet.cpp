// The settings sheet as a whole and the Change-settings command: which pages
// load when, what OK and Cancel hand back, the name to save under, what is
// written, how the list of names follows, and how a failure ends the
// command while the window stays.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <cstring>
#include <memory>

#include "list_testing.h"
#include "modal_test.h"
#include "res/templates.h"
#include "settings/messages.h"
#include "sheet_fixture.h"
#include "ui/change_settings.h"
#include "ui/dialog_save.h"
#include "ui/platform/choosers.h"
#include "ui/platform/qt/widgets.h"
#include "ui/sheet.h"

using plat::ModalHook;
using sheet_test::cp;
using sheet_test::Folder;
using sheet_test::record;
using sheet_test::validValues;

namespace {

// The built-in setting's name. The command treats it apart from user names: saving it proposes
// 新しい設定 instead of the name itself.
const QString kDefault = QStringLiteral("コリンベDEFAULT");
// Expected when the user picks mode 4 with button 1021. Stored mode 3 and a change to mode 1 pass
// without it in the tests below.
const QString kPlainModeMessage = QStringLiteral(
    "<BR>モード、<P>モード、<DIV>モード では\n「フォントと色」、「書式」の設定は無効になります ");

// The main window as the command sees it: a sorted combo box of names.
class Host : public SettingsCommandHost {
public:
    // Lets a test pass its Folder directly. The string form below serves the test that builds the
    // host from a bare path.
    Host(const Folder& folder, const QStringList& names, const QString& selected)
        : Host(folder.path(), names, selected) {}
    Host(std::string folder, const QStringList& names, const QString& selected)
        : m_folder(std::move(folder)) {
        // Index -1 appends, so the names keep the order the test gives them, even where that is
        // not sorted. The cp() bytes go in with each entry, because the command works with encoded
        // names and not with the displayed text.
        for (const QString& n : names) m_combo.insertString(-1, n, QByteArray::fromStdString(cp(n)));
        m_combo.setCurSel(entryIndex(&m_combo, selected));
    }
    // Copies the selected entry's bytes to m_name, as a main window does when it reads its
    // controls. It returns true in every case, so this host is never the reason for a command to
    // stop.
    bool fetchData() override {
        m_name = comboEntryBytes(settingCombo(), m_combo.curSel());
        return true;
    }
    const std::string& currentSettingName() const override { return m_name; }
    void setCurrentSettingName(const std::string& name) override { m_name = name; }
    plat::ComboBox settingCombo() override { return m_window.comboBox(1010); }
    // Hands out a reference, so whatever the command reloads from the file lands in m_stored,
    // where a test can look at it afterwards.
    korimbe::Setting& storedCopy() override { return m_stored; }
    std::string settingsFolder() const override { return m_folder; }

    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < m_combo.count(); ++i) out << m_combo.entryText(i);
        return out;
    }
    QString selected() const { return m_combo.entryText(m_combo.curSel()); }

    std::string m_folder;
    // The setting list of a main window that is never shown.
    plat::CDialog m_window{res::kMainDialog};
    // Refers to the same control 1010 that settingCombo() returns. It must stay declared below
    // m_window: members are initialised in declaration order, and the reference is taken from the
    // finished dialog.
    plat::qt::ComboBox& m_combo = *m_window.item<plat::qt::ComboBox>(1010);
    korimbe::Setting m_stored;
    std::string m_name;
};

// Values of "A": every one differs from validValues() where it may.
QStringList valuesOfA() {
    // The 24 values in record order. Indexes the tests rely on: 0 mode, 7 link, 9 reserved, 10
    // font name, 12 size, 16 top margin, 17 left margin. So "11" is the top margin and "12" the
    // left one.
    return {"3",  "1",      "0",      "1", "0",  "1",  "0",  "1",  "0", "0",  "IPAMincho", "斜体",
            "20", "0000FF", "FFFF00", "2", "11", "12", "13", "14", "7", "em", "3",         "px"};
}

// Options of "A", none of them the default.
QStringList optionsOfA() { return {"3", "2", "1", "1"}; }
// What a setting without a record in korim3.ini is expected to have. Each of the four differs from
// optionsOfA(), so a test can tell options that were kept from options that fell back to the
// default.
const QStringList kDefaultOptions = {"1", "1", "0", "0"};

// korim1.ini and korim2.ini with the built-in setting and "A", korim3.ini
// with the options of "A" only.
void writeStore(const Folder& folder) {
    folder.writeNames({kDefault, QStringLiteral("A")});
    folder.writeSettings(record(kDefault, validValues()) + record(QStringLiteral("A"), valuesOfA()));
    // The built-in setting gets no options record on purpose: a copy saved from it has to come out
    // with kDefaultOptions.
    folder.writeOptions(sheet_test::optionsRecord(QStringLiteral("A"), optionsOfA()));
}

// Turns the values a record held before a save into those expected after it. valuesOfA() already
// has "0" at index 9, so for "A" nothing changes and some tests compare with valuesOfA() directly.
QStringList expectedAfterSave(QStringList values) {
    values[9] = QStringLiteral("0");  // the reserved value is always written as 0
    return values;
}

// Queues the answer to the save dialog: checks the name it proposes in edit 1045, types another
// and presses OK. Call it before ChangeSettings() and in the order the prompts will come. The
// lambda copies both strings because it runs after this function has returned.
void answerSave(const QString& expectedProposal, const QString& name) {
    ModalHook::expect<CmydlgSave>([=](CmydlgSave& d) {
        QCOMPARE(q(d.text(1045)), expectedProposal);
        d.setText(1045, u8(name));
        d.clickButton(1);
    });
}

}  // namespace

// The tests share one pattern: fill a folder of its own, queue a handler for each prompt in order
// of appearance, run the sheet or the command, then compare files, list and selection. Modal calls
// block, so everything done inside a dialog has to sit in its handler.
class SheetTest : public QObject {
    Q_OBJECT
private slots:
    void init() { KORIMBE_START_PROMPTS(); }
    // Qt Test runs cleanup() also after a failed QCOMPARE has left the test function early, so the
    // prompt bookkeeping is closed once per test.
    void cleanup() { KORIMBE_FINISH_PROMPTS(); }

    // ---- The sheet

    void sheetShowsFourTabsModeFirstWithOkAndCancel() {
        Folder folder;
        writeStore(folder);
        Cmypsheet sheet(std::string("設定"));
        // Only the Mode page is told where to read. That is enough, because a page loads when it
        // is first shown and this test never leaves the first one.
        sheet.m_pageMode.m_folder = folder.path();
        sheet.m_pageMode.m_settingName = "A";
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            QCOMPARE(plat::qt::window(s)->windowTitle(), QStringLiteral("設定"));
            QCOMPARE(plat::qt::window(s)->tabBar()->count(), 4);
            QCOMPARE(plat::qt::window(s)->tabBar()->tabText(0), QStringLiteral("動作モード"));
            QCOMPARE(plat::qt::window(s)->tabBar()->tabText(1), QStringLiteral("フォントと色"));
            QCOMPARE(plat::qt::window(s)->tabBar()->tabText(2), QStringLiteral("書式"));
            QCOMPARE(plat::qt::window(s)->tabBar()->tabText(3), QStringLiteral("文字コード"));
            QCOMPARE(s.GetActivePage(), &s.m_pageMode);
            QVERIFY(s.m_pageMode.isVisible());
            QStringList buttons;
            // Direct children only: the search would otherwise go down into the pages and add
            // their own buttons to the list.
            for (auto* b :
                 plat::qt::window(s)->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
                buttons << b->text();
            QCOMPARE(buttons, (QStringList{"OK", "キャンセル"}));
            s.clickButton(1);
        });
        // DoModal() returns the id of the button that ended the sheet, 1 for OK and 2 for Cancel.
        QCOMPARE(sheet.DoModal(), 1);
        // Never shown: nothing loaded, empty texts handed back.
        QVERIFY(!sheet.m_pageDesign.isCreated() && !sheet.m_pageKakkou.isCreated() &&
                !sheet.m_pageEncoding.isCreated());
        QVERIFY(sheet.m_pageDesign.m_values.fontName.empty() &&
                sheet.m_pageKakkou.m_values.marginTop.empty() &&
                sheet.m_pageEncoding.m_values.outputEncoding.empty());
        QCOMPARE(sheet.m_pageMode.m_values.mode, std::string("3"));
    }

    // Leaving a page reads its controls; coming back shows its members; Enter
    // in a page's edit is the sheet's OK.
    void pagesExchangeAtEveryActivationAndKeysGoToTheSheet() {
        Folder folder;
        writeStore(folder);
        auto sheet = std::make_unique<Cmypsheet>(std::string("設定"));
        // The Encoding page is left out because this test does not turn to it.
        for (auto* p :
             {&sheet->m_pageDesign.m_folder, &sheet->m_pageKakkou.m_folder, &sheet->m_pageMode.m_folder})
            *p = folder.path();
        sheet->m_pageMode.m_settingName = sheet->m_pageDesign.m_settingName =
            sheet->m_pageKakkou.m_settingName = "A";
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            CmypageKakkou& format = s.m_pageKakkou;
            QVERIFY(s.SetActivePage(2));
            QVERIFY(format.isVisible() && !s.m_pageMode.isVisible());
            // Typing changes the control only. The member keeps "11" from the file until the page
            // is left, and then becomes "77".
            format.setText(1037, "77");
            QCOMPARE(format.m_values.marginTop, std::string("11"));  // still the loaded text
            plat::qt::window(s)->tabBar()->setCurrentIndex(1);       // as a click on the tab
            QCOMPARE(format.m_values.marginTop, std::string("77"));
            // Set while the page is hidden. When the page is shown again its edit must read "88",
            // which proves that activation copies the members to the controls instead of keeping
            // the old "77" or loading the file again.
            format.m_values.marginTop = "88";
            plat::qt::window(s)->tabBar()->setCurrentIndex(2);
            QCOMPARE(q(format.text(1037)), QStringLiteral("88"));

            s.SetActivePage(1);
            s.SetActivePage(2);
            auto* left = format.item<QLineEdit>(1039);
            left->setFocus();
            left->setText(QStringLiteral("99"));
            // The left margin has been typed but its page not left, so OK itself must read the
            // active page for "99" to reach marginLeft.
            QTest::keyClick(left, Qt::Key_Return);
            QVERIFY(s.isEnded());
        });
        QCOMPARE(sheet->DoModal(), 1);
        QCOMPARE(sheet->m_pageKakkou.m_values.marginLeft, std::string("99"));
        // Page 1 was passed on the way, so it has loaded its font name, and its values outlive the
        // sheet's window.
        QCOMPARE(sheet->m_pageDesign.m_values.fontName, std::string("IPAMincho"));
    }

    void ctrlTabAndCtrlPageKeysTurnThePages() {
        Folder folder;
        writeStore(folder);
        auto sheet = std::make_unique<Cmypsheet>(std::string("設定"));
        // The keys below reach all four pages, so each needs a folder and a name. A page without
        // them would have nothing to load when it is turned to.
        for (auto* p : {&sheet->m_pageDesign.m_folder, &sheet->m_pageKakkou.m_folder,
                        &sheet->m_pageMode.m_folder, &sheet->m_pageEncoding.m_folder})
            *p = folder.path();
        sheet->m_pageMode.m_settingName = sheet->m_pageDesign.m_settingName =
            sheet->m_pageKakkou.m_settingName = sheet->m_pageEncoding.m_settingName = "A";
        QList<int> pages;
        ModalHook::expect<Cmypsheet>([&](Cmypsheet& s) {
            // QApplication::focusWidget() is null while no window of the program is active, so the
            // window has to be active before focus and keys mean anything.
            plat::qt::window(s)->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(plat::qt::window(s)));
            s.m_pageMode.item<QWidget>(1048)->setFocus();
            const Qt::KeyboardModifiers ctrl = Qt::ControlModifier,
                                        ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
            // Starting at page 0 the steps give 1, 2, 1, 0, then 3 by wrapping backwards and 0 by
            // wrapping forwards. Shift+Tab is sent as Key_Backtab, which is how Qt reports that
            // key.
            const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
                {Qt::Key_Tab, ctrl},          {Qt::Key_PageDown, ctrl},     {Qt::Key_PageUp, ctrl},
                {Qt::Key_Backtab, ctrlShift}, {Qt::Key_Backtab, ctrlShift}, {Qt::Key_Tab, ctrl}};
            for (const auto& [key, modifiers] : keys) {
                // Looked up again for each key, because turning a page hides the control that had
                // the focus. With no focused control the key goes to the sheet's window.
                QWidget* target =
                    QApplication::focusWidget() ? QApplication::focusWidget() : plat::qt::window(s);
                QTest::keyClick(target, key, modifiers);
                pages << plat::qt::window(s)->tabBar()->currentIndex();
            }
            s.clickButton(2);
        });
        sheet->DoModal();
        QCOMPARE(pages, (QList<int>{1, 2, 1, 0, 3, 0}));
    }

    void escapeCancelsTheSheet() {
        Folder folder;
        writeStore(folder);
        Cmypsheet sheet(std::string("設定"));
        sheet.m_pageMode.m_folder = folder.path();
        sheet.m_pageMode.m_settingName = "A";
        // Escape is sent to a control inside the page and not to the sheet, so the test also
        // covers the key's way up to the sheet.
        ModalHook::expect<Cmypsheet>(
            [](Cmypsheet& s) { QTest::keyClick(s.m_pageMode.item<QWidget>(1048), Qt::Key_Escape); });
        QCOMPARE(sheet.DoModal(), 2);
    }

    // ---- The command

    void onlyModePageChangedKeepsTheOtherValues() {
        Folder folder;
        writeStore(folder);
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        // A marker that must be gone at the end: the command has to replace the host's stored copy
        // by what the file holds and not keep the old one.
        host.m_stored.fontName = "stale";
        // Prompts are answered in the order they come.
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            // Button 1021 changes the mode from 3 to 4, and 1048 turns the value at index 2 from 0
            // to 1. The other 22 values must come through the save untouched.
            s.m_pageMode.clickButton(1021);
            s.m_pageMode.clickButton(1048);
            s.clickButton(1);
        });
        // Queued between the sheet and the save dialog because the warning comes up before the
        // name is asked for.
        expectMessage(kPlainModeMessage);
        answerSave(QStringLiteral("A"), QStringLiteral("A"));
        ChangeSettings(host);

        QStringList want = expectedAfterSave(valuesOfA());
        want[0] = QStringLiteral("4");
        want[2] = QStringLiteral("1");
        QCOMPARE(folder.values(QStringLiteral("A")), want);
        QCOMPARE(folder.options(QStringLiteral("A")), optionsOfA());  // the unshown page keeps them
        // Replacing "A" rewrites the file, so the neighbouring record is checked too.
        QCOMPARE(folder.values(kDefault), validValues());
        QCOMPARE(host.m_stored.fontName, std::string("IPAMincho"));  // refreshed from the file
        QCOMPARE(host.entries(), (QStringList{kDefault, "A"}));
        QCOMPARE(host.selected(), QStringLiteral("A"));
    }

    void builtInSettingProposesANewName() {
        Folder folder;
        writeStore(folder);
        Host host(folder, {kDefault, QStringLiteral("A")}, kDefault);
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) { s.clickButton(1); });
        // Taking over the proposal therefore adds a copy and leaves the built-in record alone.
        answerSave(QStringLiteral("新しい設定"), QStringLiteral("新しい設定"));
        ChangeSettings(host);

        QCOMPARE(folder.values(QStringLiteral("新しい設定")), expectedAfterSave(validValues()));
        QCOMPARE(folder.options(QStringLiteral("新しい設定")), kDefaultOptions);
        // A new name goes to the end of korim1.ini, encoded by cp() and with CR LF at the line
        // end.
        QVERIFY(folder.bytes("korim1.ini")
                    .endsWith(
                        QByteArray::fromStdString(cp(QStringLiteral("新しい設定\n"))).replace("\n", "\r\n")));
        QCOMPARE(host.entries(), (QStringList{kDefault, "A", "新しい設定"}));
        QCOMPARE(host.selected(), QStringLiteral("新しい設定"));
        // The host's current name has to follow the save as well, in encoded form, or the window
        // would go on with the built-in setting.
        QCOMPARE(korimbe::fromCp932(host.m_name), QStringLiteral("新しい設定"));
    }

    void emptiedMarginSavesTheStoredValue() {
        Folder folder;
        writeStore(folder);
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            s.SetActivePage(2);
            plat::qt::window(s.m_pageKakkou)->grab();
            // Empty means "not given" here: the top margin falls back to the stored "11". The left
            // margin beside it is replaced, and "12.5" is kept as typed.
            s.m_pageKakkou.item<QLineEdit>(1037)->clear();
            s.m_pageKakkou.setText(1039, "12.5");
            s.clickButton(1);
        });
        answerSave(QStringLiteral("A"), QStringLiteral("A"));
        ChangeSettings(host);
        const QStringList saved = folder.values(QStringLiteral("A"));
        QCOMPARE(saved[16], QStringLiteral("11"));
        QCOMPARE(saved[17], QStringLiteral("12.5"));
    }

    // The Encoding page saves to korim3.ini, created by the first save; the
    // values of korim2.ini stay as they were.
    void encodingPageSavesItsOptionsBesideTheRecord() {
        Folder folder;
        writeStore(folder);
        // With the file gone the page starts from kDefaultOptions, 1 1 0 0, and not from the
        // options of "A".
        QFile::remove(folder.file("korim3.ini"));
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            QVERIFY(s.SetActivePage(3));
            CmypageEncoding& page = s.m_pageEncoding;
            // The lists are driven by keys so that the change takes the same way as a user's. End
            // takes the first option from 1 to 3, Down the second from 1 to 2, and button 1055
            // turns the fourth from 0 to 1, which gives 3 2 0 1.
            auto* input = page.item<plat::qt::ComboBox>(1052);
            input->setFocus();
            QTest::keyClick(input, Qt::Key_End);  // 自動判別
            auto* output = page.item<plat::qt::ComboBox>(1053);
            QTest::keyClick(output, Qt::Key_Down);  // UTF-8
            page.clickButton(1055);
            s.clickButton(1);
        });
        answerSave(QStringLiteral("A"), QStringLiteral("A"));
        ChangeSettings(host);

        QCOMPARE(folder.values(QStringLiteral("A")), valuesOfA());
        const std::string expected = korimbe::testing::optionsRecordText("A", {"3", "2", "0", "1"});
        // Compares the whole file, so the created file may hold this one record and nothing else.
        QCOMPARE(folder.bytes("korim3.ini"), QByteArray::fromStdString(expected).replace("\n", "\r\n"));
    }

    // The new entry is selected by itself, also when an older name begins like it.
    void savingUnderANewNameLeavesTheOriginal_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("B") << "B" << QStringList{"A", "B", kDefault};
        // Names that differ only in case are separate settings: "a" gets its own record and list
        // entry, and the selection must not stop at "A".
        QTest::newRow("a, like A") << "a" << QStringList{"A", "a", kDefault};
    }
    void savingUnderANewNameLeavesTheOriginal() {
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        Folder folder;
        writeStore(folder);
        // Kept to prove that a new name is appended: the old content has to be the unchanged
        // beginning of the new file.
        const QByteArray before = folder.bytes("korim2.ini");
        // The list is in sorted order here, so the place the new entry takes, between "A" and the
        // built-in name, can be checked.
        Host host(folder, {QStringLiteral("A"), kDefault}, QStringLiteral("A"));
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            s.m_pageMode.clickButton(1046);
            s.SetActivePage(2);
            s.m_pageKakkou.clickButton(1035);
            s.clickButton(1);
        });
        answerSave(QStringLiteral("A"), name);
        ChangeSettings(host);

        QStringList want = expectedAfterSave(valuesOfA());
        want[1] = QStringLiteral("1");
        // Button 1035 on the Format page takes this value from 2 to 1.
        want[15] = QStringLiteral("1");
        QCOMPARE(folder.values(name), want);
        // The Encoding page was never opened, yet the new setting must inherit the options of "A"
        // and not the defaults.
        QCOMPARE(folder.options(name), optionsOfA());
        QCOMPARE(folder.values(QStringLiteral("A")), valuesOfA());
        QVERIFY(folder.bytes("korim2.ini").startsWith(before));
        QCOMPARE(host.entries(), entries);
        QCOMPARE(host.selected(), name);
        QCOMPARE(korimbe::fromCp932(host.m_name), name);
    }

    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("atSheet");
        QTest::newRow("sheet") << true;
        QTest::newRow("save name") << false;
    }
    void cancelWritesNothing() {
        QFETCH(bool, atSheet);
        Folder folder;
        writeStore(folder);
        const QByteArray settings = folder.bytes("korim2.ini");
        const QByteArray names = folder.bytes("korim1.ini");
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        ModalHook::expect<Cmypsheet>([=](Cmypsheet& s) {
            // Changes the mode first, so that a write made in spite of Cancel would show in the
            // bytes of korim2.ini.
            s.m_pageMode.clickButton(1017);
            s.clickButton(atSheet ? 2 : 1);
        });
        // After Cancel in the sheet no save dialog may come, so its answer is queued only for the
        // other row.
        if (!atSheet) {
            ModalHook::expect<CmydlgSave>([](CmydlgSave& d) {
                d.setText(1045, "B");
                d.clickButton(2);
            });
        }
        ChangeSettings(host);
        QCOMPARE(folder.bytes("korim2.ini"), settings);
        QCOMPARE(folder.bytes("korim1.ini"), names);
        QCOMPARE(host.entries(), (QStringList{kDefault, "A"}));
        QCOMPARE(host.selected(), QStringLiteral("A"));
    }

    void noSelectionOpensNothing() {
        Folder folder;
        writeStore(folder);
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        host.m_combo.setCurSel(-1);
        expectMessage(QStringLiteral("設定のリストから、変更する設定を選んでください"));
        ChangeSettings(host);  // a sheet would be an unexpected prompt
        QCOMPARE(host.m_combo.curSel(), -1);
    }

    // A value the file held wrongly stays unset; OK waits until the user sets it.
    void unsetModeOptionRefusesOk() {
        Folder folder;
        QStringList bad = valuesOfA();
        // Neither value is allowed: the mode is out of range, and the link value is the letter O
        // in place of a digit.
        bad[0] = QStringLiteral("5");
        bad[7] = QStringLiteral("O");
        folder.writeNames({kDefault, QStringLiteral("A")});
        folder.writeSettings(record(kDefault, validValues()) + record(QStringLiteral("A"), bad));
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        // Both messages come while the Mode page loads, which is before the sheet's handler runs,
        // so they are queued ahead of it.
        expectMessage(QStringLiteral("error: korim2.ini のモードの設定が不正です"));
        expectMessage(QStringLiteral("error: korim2.ini のリンクの設定が不正です"));
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            // Moves away from the Mode page, so that the check after OK shows the sheet turning
            // back to it.
            s.SetActivePage(2);
            s.clickButton(1);
            QVERIFY(!s.isEnded());
            QCOMPARE(s.GetActivePage(), &s.m_pageMode);  // the page that refused
            s.m_pageMode.clickButton(1017);
            // OK stops at the first unset value. With the mode now set, the second attempt gets as
            // far as the link value and is refused for that.
            s.clickButton(1);
            QVERIFY(!s.isEnded());
            // Two clicks, because the box starts unset and has to end at the 0 that is expected in
            // saved[7].
            s.m_pageMode.clickButton(1027);
            s.m_pageMode.clickButton(1027);
            s.clickButton(1);
            QVERIFY(s.isEnded());
        });
        expectMessage(QStringLiteral("「モード」が設定されていません\n設定してから OK を押してください"));
        expectMessage(QStringLiteral("「リンク」が設定されていません\n設定してから OK を押してください"));
        answerSave(QStringLiteral("A"), QStringLiteral("A"));
        ChangeSettings(host);
        const QStringList saved = folder.values(QStringLiteral("A"));
        // The full count matters as much as the values: a missing one would shift all that follow.
        QCOMPARE(saved.size(), 24);
        QCOMPARE(saved[0], QStringLiteral("1"));
        QCOMPARE(saved[7], QStringLiteral("0"));
        QCOMPARE(saved.mid(10), valuesOfA().mid(10));
    }

    void marginThatWouldNotReadBackRefusesOk_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("END") << "END";
        QTest::newRow("//5") << "//5";
    }
    void marginThatWouldNotReadBackRefusesOk() {
        QFETCH(QString, typed);
        Folder folder;
        writeStore(folder);
        const QByteArray settings = folder.bytes("korim2.ini");
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        korimbe::Setting probe;
        // Fills every field with a harmless "0", so that the right margin is the only one
        // checkReadsBack() can object to.
        for (int p = 0; p < korimbe::Setting::kFieldCount; ++p) probe.field(p) = "0";
        probe.marginRight = cp(typed);
        // The expected text comes from the check itself, so the test asks that the sheet shows
        // exactly that message. The startsWith() below makes sure that it is about the right
        // margin and not empty.
        const QString refusal = korimbe::fromCp932(korimbe::SettingsFile::checkReadsBack(probe).message());
        QVERIFY(refusal.startsWith(QStringLiteral("右マージン")));
        ModalHook::expect<Cmypsheet>([=](Cmypsheet& s) {
            s.SetActivePage(2);
            s.m_pageKakkou.setText(1040, u8(typed));
            // The bad text now sits on a page that is not active. OK has to find it there and
            // bring that page back to the front.
            s.SetActivePage(0);
            // Queued only now, after both page changes, because turning away from a bad margin is
            // allowed and must show no message.
            expectMessage(refusal);
            s.clickButton(1);
            QVERIFY(!s.isEnded());
            QCOMPARE(s.GetActivePage(), &s.m_pageKakkou);
            s.clickButton(2);
        });
        ChangeSettings(host);
        QCOMPARE(folder.bytes("korim2.ini"), settings);
    }

    // A record that ends early, with nothing stored for the rest: saving would
    // write empty values, which would shift the record; nothing is written.
    void valuesNobodyHoldsAreNotSaved() {
        Folder folder;
        folder.writeNames({kDefault, QStringLiteral("S")});
        // Keeps indexes 0 to 11, up to the font style. The first value missing is the size at
        // index 12, which is the one the message names.
        folder.writeSettings(record(kDefault, validValues()) +
                             record(QStringLiteral("S"), valuesOfA().mid(0, 12)));
        const QByteArray settings = folder.bytes("korim2.ini");
        Host host(folder, {kDefault, QStringLiteral("S")}, QStringLiteral("S"));
        // The order is sheet, name, message, sheet again: values are checked after the name is
        // given, and a refusal leads back to the sheet instead of ending the command.
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) { s.clickButton(1); });
        answerSave(QStringLiteral("S"), QStringLiteral("S"));
        expectMessage(QStringLiteral("サイズに使えない値です: 空です"));
        ModalHook::expect<Cmypsheet>(
            [](Cmypsheet& s) { s.clickButton(2); });  // back, to be mended or given up
        ChangeSettings(host);
        QCOMPARE(folder.bytes("korim2.ini"), settings);
    }

    // A store that cannot be rewritten (a folder stands where the work file
    // goes) shows its message and changes nothing: the list of names and
    // both files stay as they were, and the sheet comes back with the edit.
    void saveThatFailsKeepsEverythingAsItWas_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("replace") << "A";
        QTest::newRow("new") << "B";
    }
    void saveThatFailsKeepsEverythingAsItWas() {
        QFETCH(QString, name);
        Folder folder;
        writeStore(folder);
        // The inner folder keeps korimwork from being empty, so a plain remove cannot clear it out
        // of the way either.
        QVERIFY(QDir(QFile::decodeName(folder.path().c_str())).mkpath(QStringLiteral("korimwork/kept")));
        const QByteArray settings = folder.bytes("korim2.ini");
        const QByteArray names = folder.bytes("korim1.ini");
        Host host(folder, {kDefault, QStringLiteral("A")}, QStringLiteral("A"));
        ModalHook::expect<Cmypsheet>([](Cmypsheet& s) {
            s.m_pageMode.clickButton(1047);
            s.clickButton(1);
        });
        answerSave(QStringLiteral("A"), name);
        expectMessage();
        // Starts at -1 so that a second sheet that never opened can be told from one that opened
        // with the button unchecked.
        int htmKept = -1;
        ModalHook::expect<Cmypsheet>([&](Cmypsheet& s) {
            htmKept = s.m_pageMode.isButtonChecked(1047);
            s.clickButton(2);
        });
        ChangeSettings(host);
        QCOMPARE(htmKept, 1);
        QCOMPARE(folder.bytes("korim2.ini"), settings);
        QCOMPARE(folder.bytes("korim1.ini"), names);
        // Holds for the new name too: "B" may enter the list only once its record has been
        // written.
        QCOMPARE(host.entries(), (QStringList{kDefault, "A"}));
        QCOMPARE(host.selected(), QStringLiteral("A"));
        QCOMPARE(host.m_name, std::string("A"));
    }

    // ---- Failures while the sheet opens: the message, then the command ends
    // with the window and the files as they were.

    void failuresCancelTheCommand_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("message");
        // One text for three rows, since each page looks up its record by itself and reports a
        // missing one in the same words.
        const QString notFound = QStringLiteral(
            "設定名Goneの設定内容が見つかりませんでした\n現在の設定名を一度削除することをお勧めします");
        QTest::newRow("mode page") << "mode" << notFound;
        QTest::newRow("font and colour page") << "design" << notFound;
        QTest::newRow("format page") << "format" << notFound;
        QTest::newRow("settings file missing")
            << "nofile" << QStringLiteral("korim2.ini がオープンできませんでした");
    }
    void failuresCancelTheCommand() {
        QFETCH(QString, which);
        QFETCH(QString, message);
        Folder folder;
        writeStore(folder);
        if (which == QLatin1String("nofile"))
            QFile::remove(QFile::decodeName(QByteArray::fromStdString(folder.path() + "korim2.ini")));
        // Read after the possible removal, so the comparison at the end is with the state the
        // command found.
        const QByteArray settings = folder.bytes("korim2.ini");
        const QByteArray names = folder.bytes("korim1.ini");
        // The Mode page loads first, so these two failures can be reached through the whole
        // command.
        if (which == QLatin1String("mode") || which == QLatin1String("nofile")) {
            expectMessage(message);
            const QString name =
                which == QLatin1String("mode") ? QStringLiteral("Gone") : QStringLiteral("A");
            Host host(folder.path(), {name}, name);
            ChangeSettings(host);
            QCOMPARE(host.entries(), QStringList{name});
            QCOMPARE(host.selected(), name);
        } else {
            Cmypsheet sheet(std::string("設定"));
            for (CSettingPage* page : sheet.settingPages()) {
                page->m_folder = folder.path();
                page->m_settingName = "Gone";
            }
            // Given a name that exists, so the Mode page opens and the failure waits for the page
            // under test. The command could not set this up, which is why the sheet is run
            // directly here.
            sheet.m_pageMode.m_settingName = "A";
            const int page = which == QLatin1String("design") ? 1 : 2;
            // The handler presses no button. The page that fails to load must end the sheet by
            // itself, with the result of Cancel.
            ModalHook::expect<Cmypsheet>([page](Cmypsheet& s) { s.SetActivePage(page); });
            expectMessage(message);
            QCOMPARE(sheet.DoModal(), 2);
        }
        QCOMPARE(folder.bytes("korim2.ini"), settings);
        QCOMPARE(folder.bytes("korim1.ini"), names);
    }
};

// Written out because the QApplication must exist before any test creates a widget. qExec()
// returns the number of failed tests, so the exit code is 0 only when all passed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SheetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet.moc"
