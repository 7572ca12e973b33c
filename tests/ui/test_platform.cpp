// The platform layer on its own: dialog units, the dialog lifecycle and its
// keys, data exchange, the combo box, the progress bar, the up-down control,
// the file chooser's texts and the modal hook.
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cerrno>

#include "modal_test.h"
#include "res/templates.h"
#include "settings/messages.h"
#include "ui/platform/choosers.h"
#include "ui/platform/dialog.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/message_box.h"
#include "ui/platform/qt/widgets.h"

using plat::CDialog;
using plat::DataExchange;
using plat::qt::ComboBox;

namespace {

constexpr int kProbe = 9001;     // no default button
constexpr int kProbeDef = 9002;  // default button 1003

using res::Kind;

// Positions and sizes are in dialog units, not pixels. Item order matters: it is the tab order,
// and kGroup on 1004 and 1006 starts two separate radio groups, 1004-1005 and 1006-1007. The combo
// holds "PT" before "pt", so a match that ignores case has to stop at index 2.
const res::DialogTemplate kProbeTemplate{
    kProbe,
    "probe",
    200,
    100,
    "ＭＳ Ｐゴシック",
    9,
    {
        {1001, Kind::Edit, "", 10, 10, 80, 14},
        {1002, Kind::ComboBox, "", 10, 30, 80, 60, 0, {"mm", "cm", "PT", "pt"}},
        {1003, Kind::CheckBox, "check", 10, 50, 60, 10},
        {1004, Kind::RadioButton, "r0", 100, 10, 40, 10, res::kGroup},
        {1005, Kind::RadioButton, "r1", 100, 22, 40, 10},
        {1006, Kind::RadioButton, "s0", 100, 40, 40, 10, res::kGroup},
        {1007, Kind::RadioButton, "s1", 100, 52, 40, 10},
        {2, Kind::PushButton, "cancel", 100, 70, 40, 14},
        {-1, Kind::Static, "&label && more", 10, 70, 60, 10},
        {1008, Kind::PushButton, "press", 150, 70, 40, 14},
    }};
// Reuses id 1003 for a default push button, where the other template has a check box. It has no
// combo, radio buttons or Cancel, so code that addresses those items must not run on it.
const res::DialogTemplate kProbeDefTemplate{kProbeDef,
                                            "probe with default",
                                            100,
                                            50,
                                            "ＭＳ Ｐゴシック",
                                            9,
                                            {
                                                {1001, Kind::Edit, "", 10, 10, 80, 14},
                                                {1003, Kind::DefPushButton, "go", 10, 30, 40, 14},
                                            }};

// Dialog under test that records what reaches it: handled command ids go into commands, OK calls
// into okCalls, and the exchanged values into the public fields, which a test sets before Create()
// and reads after UpdateData(true).
class Probe : public CDialog {
public:
    explicit Probe(const res::DialogTemplate& t = kProbeTemplate) : CDialog(t) {
        // Both handlers are registered for either template, although the default-button template
        // has no item 1008.
        onCommand(1003, [this] { commands << 1003; });
        onCommand(1008, [this] { commands << 1008; });
    }
    std::string value;
    // combo and comboBytes are both tied to item 1002, so a fetch must give them the same text.
    std::string combo;
    std::string comboBytes;
    int checked = 0;
    // One int per radio button, 1 when checked, rather than one index per group; two groups can
    // thus each report their own choice.
    int r0 = 0, r1 = 0, s0 = 0, s1 = 0;
    int okCalls = 0;
    QList<int> commands;

protected:
    // One routine serves both directions: Create() shows the fields in the controls,
    // UpdateData(true) fetches them back. Any item named here must exist in the template, hence
    // the early return for the default-button template.
    void DoDataExchange(DataExchange& dx) override {
        if (templateId() != kProbe) return;
        dx.text(1001, value);
        dx.comboText(1002, combo);
        // Second exchange on the same combo. When showing, it runs after the one for combo, so a
        // comboBytes that selects nothing must leave the earlier selection alone;
        // exchangeShowsAndFetches relies on that.
        dx.comboText(1002, comboBytes);
        dx.check(1003, checked);
        dx.check(1004, r0);
        dx.check(1005, r1);
        dx.check(1006, s0);
        dx.check(1007, s1);
    }
    // Does not call the base class, so the dialog stays open after OK and a test can go on using
    // it.
    void OnOK() override { ++okCalls; }
};

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and once
// per row where a matching _data slot supplies rows. Each test therefore has its own prompt
// session: a test that opens a modal window must first register an expectation, because the hook
// answers the window while the opening call is still blocking.
class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void init() { KORIMBE_START_PROMPTS(); }
    void cleanup() { KORIMBE_FINISH_PROMPTS(); }

    void dialogUnitsRoundLikeMulDiv_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("py");
        // base units 6 x 13: x = units * 6 / 4, y = units * 13 / 8, rounded half up
        QTest::newRow("0") << 0 << 0 << 0;
        // 1 * 6 / 4 = 1.5 and 1 * 13 / 8 = 1.625; both become 2, where plain integer division
        // would give 1.
        QTest::newRow("1") << 1 << 2 << 2;
        // 4.5 and 4.875 both round to 5.
        QTest::newRow("3") << 3 << 5 << 5;
        QTest::newRow("8") << 8 << 12 << 13;
        // 448.5 rounds up to 449 and 485.875 to 486; truncation would lose a pixel on each axis.
        QTest::newRow("299") << 299 << 449 << 486;
    }
    void dialogUnitsRoundLikeMulDiv() {
        QFETCH(int, units);
        QFETCH(int, px);
        QFETCH(int, py);
        // Fixed base units keep the expected pixels independent of the fonts installed.
        const plat::qt::DialogUnits u(6, 13);
        QCOMPARE(u.x(units), px);
        QCOMPARE(u.y(units), py);
    }

    void templateBecomesWidgetsInTabOrder() {
        Probe d;
        // The window and its widgets are already there after construction; Create() is not needed
        // to inspect them. These units come from the dialog's real font, so the expectations below
        // are computed through u instead of written as pixels.
        const plat::qt::DialogUnits& u = plat::qt::window(d)->units();
        QVERIFY(u.baseX() > 2 && u.baseY() > 8);
        QCOMPARE(plat::qt::window(d)->size(), QSize(u.x(200), u.y(100)));
        QCOMPARE(d.item<QWidget>(1001)->geometry(), u.rect(10, 10, 80, 14));
        // A widget's object name is its item id in decimal, which is also how the font chooser's
        // buttons are looked up further down.
        QCOMPARE(d.item<QWidget>(1001)->objectName(), QStringLiteral("1001"));
        QCOMPARE(plat::qt::window(d)->windowTitle(), QStringLiteral("probe"));
        // Access marks of statics: '&' alone disappears, "&&" is one '&'.
        QList<QLabel*> labels = plat::qt::window(d)->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0]->text(), QStringLiteral("label & more"));
        // Id -1 marks an item nobody addresses, so it gets no object name.
        QVERIFY(labels[0]->objectName().isEmpty());
        QCOMPARE(d.item<QWidget>(1002)->nextInFocusChain(), d.item<QWidget>(1003));
    }

    void enterSendsDefaultCommandOrOk() {
        Probe plain;
        plain.Create();
        plain.show();
        // The key is sent straight to the widget, so this test does not depend on which window the
        // desktop has made active.
        QTest::keyClick(plain.item<QWidget>(1001), Qt::Key_Return);
        QCOMPARE(plain.okCalls, 1);
        // Still visible because Probe::OnOK only counts.
        QVERIFY(plain.isVisible());

        Probe withDefault(kProbeDefTemplate);
        withDefault.Create();
        withDefault.show();
        // Key_Enter is the keypad key, Key_Return the main one; between them the two halves of
        // this test cover both.
        QTest::keyClick(withDefault.item<QWidget>(1001), Qt::Key_Enter);
        QCOMPARE(withDefault.commands, QList<int>{1003});
        // The default button's command replaces OK; it does not come in addition to it.
        QCOMPARE(withDefault.okCalls, 0);
    }

    void enterPressesTheFocusedButtonElseTheDefault() {
        Probe d;
        d.Create();
        d.show();
        plat::qt::window(d)->activateWindow();
        // Keyboard focus only takes effect in an active window, so the test has to wait for
        // activation before it moves the focus.
        QVERIFY(QTest::qWaitForWindowActive(plat::qt::window(d)));
        d.item<QWidget>(1008)->setFocus();
        QTest::keyClick(d.item<QWidget>(1008), Qt::Key_Return);
        QCOMPARE(d.commands, QList<int>{1008});
        QCOMPARE(d.okCalls, 0);
        d.item<QWidget>(1001)->setFocus();
        QTest::keyClick(d.item<QWidget>(1001), Qt::Key_Return);
        QCOMPARE(d.okCalls, 1);
        // The list is unchanged: the button that had the focus earlier has not stayed behind as
        // the default.
        QCOMPARE(d.commands, QList<int>{1008});
    }

    // Tab reaches each group once, at its checked button (else its first);
    // the arrows move within the group, wrapping, and check what they reach.
    void aRadioGroupIsOneTabStopWithTheArrowsInside() {
        Probe d;
        // Checks 1005, the second button of the first group, so that a Tab stopping at the first
        // button instead of the checked one would be noticed.
        d.r1 = 1;
        d.Create();
        d.show();
        plat::qt::window(d)->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(plat::qt::window(d)));
        // Sends the key to the given widget and returns whichever widget has the focus afterwards.
        auto focusAfter = [](QWidget* from, Qt::Key key) {
            QTest::keyClick(from, key);
            return QApplication::focusWidget();
        };
        d.item<QWidget>(1003)->setFocus();
        QCOMPARE(focusAfter(d.item<QWidget>(1003), Qt::Key_Tab), d.item<QWidget>(1005));
        // Nothing is checked in the second group, so Tab enters it at its first button, 1006; the
        // next Tab leaves for Cancel and skips 1007.
        QCOMPARE(focusAfter(d.item<QWidget>(1005), Qt::Key_Tab), d.item<QWidget>(1006));
        QCOMPARE(focusAfter(d.item<QWidget>(1006), Qt::Key_Tab), d.item<QWidget>(2));

        QCOMPARE(focusAfter(d.item<QWidget>(1005), Qt::Key_Up), d.item<QWidget>(1004));
        QVERIFY(d.item<QRadioButton>(1004)->isChecked() && !d.item<QRadioButton>(1005)->isChecked());
        // Up from the group's first button wraps to its last, 1005, and does not run on into a
        // neighbouring item.
        QCOMPARE(focusAfter(d.item<QWidget>(1004), Qt::Key_Up), d.item<QWidget>(1005));
        QCOMPARE(focusAfter(d.item<QWidget>(1006), Qt::Key_Right), d.item<QWidget>(1007));
        // Moving in the second group has left the first group's choice alone.
        QVERIFY(d.item<QRadioButton>(1005)->isChecked() && d.item<QRadioButton>(1007)->isChecked());
        d.item<QWidget>(1003)->setFocus();
        QCOMPARE(focusAfter(d.item<QWidget>(1003), Qt::Key_Tab), d.item<QWidget>(1005));
        // The arrow key checked 1007, so the second group's tab stop has moved there from 1006.
        QCOMPARE(focusAfter(d.item<QWidget>(1005), Qt::Key_Tab), d.item<QWidget>(1007));
    }

    // Real families only: the aliases that stand for another face here are left out.
    void fontChooserListsRealFamiliesOnly() {
        plat::qt::FontChooser chooser(QFont(QStringLiteral("IPAPGothic"), 12), 8, 72);
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("family"));
        QVERIFY(list && list->count() > 0);
        QStringList listed;
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        // QFontInfo reports the family actually used for a requested name. An alias resolves to a
        // different name and would fail this comparison.
        for (const QString& family : listed) QCOMPARE(QFontInfo(QFont(family)).family(), family);
        for (const char* alias : {"Monospace", "Sans Serif", "Serif"})
            QVERIFY(!listed.contains(QString::fromLatin1(alias)));
        // Needs the IPAPGothic font to be installed on the machine that runs the test.
        QVERIFY(listed.contains(QStringLiteral("IPAPGothic")));
    }

    void escapeAndCloseBoxCancelUnlessCancelIsDisabled() {
        Probe d;
        d.Create();
        d.show();
        // Item 2 is Cancel. While it is disabled, neither Escape nor the close box may end the
        // dialog.
        d.enableItem(2, false);
        QTest::keyClick(d.item<QWidget>(1001), Qt::Key_Escape);
        plat::qt::window(d)->close();
        QVERIFY(!d.isEnded());
        d.enableItem(2, true);
        QTest::keyClick(d.item<QWidget>(1001), Qt::Key_Escape);
        QVERIFY(d.isEnded());
        // The modal result is the id of the button that ended the dialog.
        QCOMPARE(d.modalResult(), 2);

        // A fresh dialog, since d has already ended; it shows that the close box alone also gives
        // result 2.
        Probe e;
        e.Create();
        e.show();
        plat::qt::window(e)->close();
        QCOMPARE(e.modalResult(), 2);
    }

    void exchangeShowsAndFetches() {
        Probe d;
        d.value = "\x83\x65\x83\x4C\x83\x58\x83\x67";  // テキスト
        d.combo = "P";                                 // first entry beginning with p, any case
        d.checked = 1;
        d.r1 = 1;
        // Create() runs the exchange in the showing direction, so the fields must be filled before
        // it.
        d.Create();
        QCOMPARE(q(d.text(1001)), QStringLiteral("テキスト"));
        auto* combo = d.item<ComboBox>(1002);
        // "P" matches "PT" at index 2 first; "pt" at index 3 is never reached.
        QCOMPARE(combo->curSel(), 2);
        QVERIFY(d.item<QCheckBox>(1003)->isChecked());
        QVERIFY(d.item<QRadioButton>(1005)->isChecked());
        QVERIFY(!d.item<QRadioButton>(1006)->isChecked() && !d.item<QRadioButton>(1007)->isChecked());

        d.item<QLineEdit>(1001)->setText(QStringLiteral("ｶﾅ"));
        combo->setCurSel(1);
        d.item<QRadioButton>(1007)->click();
        d.item<QRadioButton>(1004)->click();
        QVERIFY(d.UpdateData(true));
        // Half-width katakana take one byte each in cp932, so two characters give two bytes.
        QCOMPARE(d.value, std::string("\xB6\xC5"));
        QCOMPARE(d.combo, std::string("cm"));
        QCOMPARE(d.comboBytes, std::string("cm"));
        // The groups are independent.
        QCOMPARE(QList<int>({d.r0, d.r1, d.s0, d.s1}), QList<int>({1, 0, 0, 1}));

        // With no entry selected the fetch still succeeds and overwrites the old "cm" with an
        // empty string.
        combo->setCurSel(-1);
        QVERIFY(d.UpdateData(true));
        QCOMPARE(d.combo, std::string());
    }

    void fetchRefusesTextThatCp932CannotHold() {
        Probe d;
        d.value = "old";
        d.Create();
        d.show();
        d.item<QLineEdit>(1001)->setText(QStringLiteral("a😀bé"));
        // Registered before UpdateData(), which shows its message from inside the call.
        expectMessage();
        QVERIFY(!d.UpdateData(true));
        // A refused fetch returns false and leaves the field's previous value in place.
        QCOMPARE(d.value, std::string("old"));
        const QStringList shown = shownMessages();
        QCOMPARE(shown.size(), 1);
        // The message names the character that cannot be stored, not the whole text: the emoji
        // appears, the harmless 'a' does not.
        QVERIFY2(shown[0].contains(QStringLiteral("😀")) && !shown[0].contains(QLatin1Char('a')),
                 qPrintable(shown[0]));

        // Half a surrogate pair is no character either: refused, never kept as '?'.
        d.item<QLineEdit>(1001)->setText(QStringLiteral("x") + QChar(0xD800));
        expectMessage();
        QVERIFY(!d.UpdateData(true));
        QCOMPARE(d.value, std::string("old"));
    }

    void failureShowsItsPathAsTheFileSystemSpellsIt() {
        // The path is UTF-8 on disk, the text around it cp932; the window adds
        // no system reason.
        const QString path = QStringLiteral("/tmp/日本語/メモ.txt");
        expectMessage(path + QStringLiteral("がオープンできませんでした"));
        // encodeName() turns the path into the bytes the file system uses. There is no comparison
        // here: the text given to expectMessage() is checked by the prompt session.
        plat::messageBox(korimbe::msg::cannotOpenFile(QFile::encodeName(path).toStdString(), EACCES));
    }

    void comboBoxInsertsSelectsAndDeletes() {
        // insertString(-1, ...) appends even in a sorted box, so the entries keep the order
        // written here; only addString() looks for the sorted place.
        ComboBox sorted(true);
        for (const char* n : {"コリンベDEFAULT2", "コリンベDEFAULT", "b", "Abc", "abd", ""})
            sorted.insertString(-1, QString::fromUtf8(n));
        QCOMPARE(sorted.curSel(), -1);
        // The search takes the first entry that begins with the text, ignoring case.
        // "コリンベDEFAULT2" at index 0 therefore wins over the exact match at index 1.
        QCOMPARE(sorted.selectString(QStringLiteral("コリンベdefault")), 0);
        QCOMPARE(sorted.selectString(QStringLiteral("ABD")), 4);
        QCOMPARE(sorted.selectString(QStringLiteral("zz")), -1);
        // A failed search leaves the selection where it was, here at "abd".
        QCOMPARE(sorted.curSel(), 4);
        QCOMPARE(sorted.selectString(QString()), -1);
        QCOMPARE(sorted.curSel(), 4);
        QCOMPARE(sorted.entryText(5), QString());
        // Six entries occupy 0 to 5; asking for index 6 yields an empty string and not an error.
        QCOMPARE(sorted.entryText(6), QString());

        ComboBox box(true);
        for (const char* n : {"a", "c"}) box.insertString(-1, QString::fromUtf8(n));
        // Sorting ignores case: "B" lands between "a" and "c". By character code the capital would
        // come first, at 0.
        QCOMPARE(box.addString(QStringLiteral("B")), 1);
        QCOMPARE(box.addString(QStringLiteral("d")), 3);
        ComboBox unsorted(false);
        for (const char* n : {"a", "c"}) unsorted.insertString(-1, QString::fromUtf8(n));
        // The unsorted box just appends, so "b" follows "c" at index 2.
        QCOMPARE(unsorted.addString(QStringLiteral("b")), 2);

        box.setCurSel(1);
        box.deleteString(1);
        QCOMPARE(box.count(), 3);
        box.setCurSel(-1);
        QCOMPARE(box.currentIndex(), -1);
    }

    void progressSteps() {
        plat::qt::ProgressBar bar;
        QCOMPARE(bar.pos(), 0);
        bar.setRangeTo(0, 100);
        bar.setStep(33);
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            bar.stepIt();
            seen << bar.pos();
        }
        // Three steps stay below the upper end of 100, so nothing is said here about stepping past
        // it.
        QCOMPARE(seen, (QList<int>{33, 66, 99}));
        // A step of zero is accepted and leaves the position unchanged.
        bar.setStep(0);
        bar.stepIt();
        QCOMPARE(bar.pos(), 99);
        bar.setPos(100);
        QCOMPARE(bar.pos(), 100);
    }

    void upDownWrapsAndLeavesTypedText() {
        QWidget parent;
        auto* edit = new QLineEdit(&parent);
        edit->setGeometry(0, 0, 60, 20);
        // parent owns both widgets and deletes them when it goes out of scope.
        auto* ud = new plat::qt::UpDown(true, true, &parent);
        ud->resize(12, 20);
        // Attaching takes the control's width from the right of the edit: 60 - 12 = 48, and the
        // control sits at x = 48. The resize() has to come first, as its width decides the split.
        ud->setBuddy(edit, true);
        QCOMPARE(edit->width(), 48);
        QCOMPARE(ud->x(), 48);
        ud->setRange(0, 500);
        ud->setPos(500);
        // One step up from the top of the range, 500, wraps to 0; Down in the edit then wraps back
        // to 500.
        ud->stepBy(1);
        QCOMPARE(edit->text(), QStringLiteral("0"));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QStringLiteral("500"));
        edit->setText(QStringLiteral("12.5"));
        QCOMPARE(edit->text(), QStringLiteral("12.5"));
        ud->stepBy(-1);  // not a whole number: steps from the last position
        // The last position was 500, so one step down gives 499; the typed 12.5 is not rounded and
        // used as a start.
        QCOMPARE(edit->text(), QStringLiteral("499"));
    }

    void fileChooserTextsAndTitles() {
        // The filter string alternates label and pattern, separated by '|', and ends with "||";
        // that ending must not produce an extra empty pair.
        plat::FileOpenDialog dlg("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||");
        QCOMPARE(qStrings(dlg.filterLabels()),
                 (QStringList{QStringLiteral("テキスト(*.txt)"), QStringLiteral("すべて(*.*)")}));
        QCOMPARE(qStrings(dlg.filterPatterns()),
                 (QStringList{QStringLiteral("*.txt"), QStringLiteral("*.*")}));
        // A title is the file name without its directory and its last extension only: "a.b.txt"
        // gives "a.b". The dot in the directory "/d.x" does not count, so "noext" stays whole.
        const QList<std::pair<const char*, const char*>> titles = {
            {"/d/memo.txt", "memo"}, {"/d/a.b.txt", "a.b"}, {"/d/README", "README"},
            {"/d.x/noext", "noext"}, {"/d/.profile", ""},   {"/d/日本語.TXT", "日本語"}};
        for (const auto& [path, title] : titles)
            QCOMPARE(plat::FileOpenDialog::fileTitleOf(path), std::string(title));
    }

    void hookAnswersDialogsAndReportsSurprises() {
        // The expectation names the dialog type and supplies the code that acts as the user. It
        // must be in place before DoModal(), which returns only once the dialog has ended.
        plat::ModalHook::expect<Probe>([](Probe& d) {
            QVERIFY(d.isVisible());
            d.clickButton(2);
        });
        Probe d;
        QCOMPARE(d.DoModal(), 2);

        // A session with every kind of problem.
        QVERIFY(plat::ModalHook::finish().empty());
        plat::ModalHook::start();
        plat::messageBox("nobody asked");
        plat::ModalHook::expect<Probe>([](Probe&) {});  // leaves it open
        Probe open;
        // The handler did nothing, so the hook itself ends the dialog, with the result of a
        // cancel, instead of letting the test hang.
        QCOMPARE(open.DoModal(), 2);
        plat::ModalHook::expect<plat::FileOpenDialog>([](plat::FileOpenDialog& f) { f.choose("/x"); });
        plat::messageBox("wrong kind");
        expectMessage(QStringLiteral("this"));
        plat::messageBox("that");
        // Never followed by a message, so this one is only found out when finish() is called.
        expectMessage();
        const QStringList problems = qStrings(plat::ModalHook::finish());
        // One problem per mistake, listed in the order in which they were made, with the unused
        // expectation last.
        QCOMPARE(problems.size(), 5);
        QVERIFY(problems[0].contains(QStringLiteral("unexpected prompt")));
        QVERIFY(problems[1].contains(QStringLiteral("left open")));
        QVERIFY(problems[2].contains(QStringLiteral("another kind")));
        QVERIFY(problems[3].contains(QStringLiteral("\"that\"")));
        QVERIFY(problems[4].contains(QStringLiteral("never came")));
        plat::ModalHook::start();  // for cleanup()
    }

    // "<BR>" and "<P>" are words of the program's messages, never markup.
    void messageBoxesShowTheirTextAsWritten() {
        const QString text = QStringLiteral("<BR>モード、<P>モード、<DIV>モード では\n次へ");
        QString shown;
        plat::ModalHook::expect<plat::MessagePrompt>([&](plat::MessagePrompt& m) {
            // Qt's default format guesses from the content and could take these tags for rich
            // text, hence the explicit plain text.
            QCOMPARE(m.backend()->textFormat(), Qt::PlainText);
            QCOMPARE(m.backend()->windowTitle(), q(plat::applicationTitle()));
            // "qt_msgbox_label" is the object name Qt gives the text label inside a QMessageBox.
            shown = m.backend()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        });
        plat::messageBox(u8(text));
        // Compared after the call: if the handler never ran, shown would still be empty and this
        // would fail.
        QCOMPARE(shown, text);
    }

    // Only a bracketed part at the very end of the name is dropped; "A [b] c" keeps its brackets
    // because text follows them.
    void fontFamiliesCarryNoFoundry_data() {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("family");
        QTest::newRow("foundry") << "Nimbus Roman [urw]"
                                 << "Nimbus Roman";
        QTest::newRow("plain") << "IPAPGothic"
                               << "IPAPGothic";
        QTest::newRow("Japanese name") << "ＭＳ Ｐゴシック"
                                       << "ＭＳ Ｐゴシック";
        QTest::newRow("brackets inside") << "A [b] c"
                                         << "A [b] c";
    }
    void fontFamiliesCarryNoFoundry() {
        QFETCH(QString, listed);
        QFETCH(QString, family);
        QCOMPARE(q(plat::FontDialog::familyName(u8(listed))), family);
    }

    // The chooser's own widgets: four styles for a Japanese face, listed
    // sizes 8 to 72, and typed sizes that are no whole number in range refused.
    void fontChooserOffersFourStylesAndWholeSizes() {
        plat::Font record{"IPAPGothic", 12};
        // The dialog is given a pointer to record and writes to it, so record must outlive dlg.
        plat::FontDialog dlg(&record, "標準");
        dlg.setSizeRange(8, 72);
        const QString sizeMessage = QStringLiteral("サイズは 8 から 72 ポイントの間で指定してください");
        // Runs while DoModal() is open. A failing QVERIFY or QCOMPARE in here returns from the
        // lambda only, not from the test function.
        plat::ModalHook::expect<plat::FontDialog>([&](plat::FontDialog& d) {
            plat::qt::FontChooser* c = d.chooser();
            QVERIFY(c && c->isVisible());
            auto* families = c->findChild<QListWidget*>(QStringLiteral("family"));
            auto* styles = c->findChild<QListWidget*>(QStringLiteral("style"));
            auto* sizes = c->findChild<QListWidget*>(QStringLiteral("sizes"));
            auto* size = c->findChild<QLineEdit*>(QStringLiteral("size"));
            QCOMPARE(families->currentItem()->text(), QStringLiteral("IPAPGothic"));
            for (int i = 0; i < families->count(); ++i)
                QVERIFY2(!families->item(i)->text().endsWith(QLatin1Char(']')),
                         qPrintable(families->item(i)->text()));
            QStringList styleNames;
            for (int i = 0; i < styles->count(); ++i) styleNames << styles->item(i)->text();
            QCOMPARE(styleNames, (QStringList{"標準", "太字", "斜体", "太字 斜体"}));
            QCOMPARE(sizes->item(0)->text(), QStringLiteral("8"));
            QCOMPARE(sizes->item(sizes->count() - 1)->text(), QStringLiteral("72"));
            auto* ok = c->findChild<QPushButton*>(QStringLiteral("1"));
            // 7 and 73 lie just outside the range and 10.5 is not whole. "1e1" would read as 10 to
            // a floating-point parser, so it shows that only plain digits are taken.
            for (const char* refused : {"10.5", "7", "73", "", "1e1"}) {
                size->setText(QString::fromLatin1(refused));
                // A nested expectation: the message appears while the font dialog's own handler is
                // still running, and is needed once for each refused text.
                expectMessage(sizeMessage);
                ok->click();
                QVERIFY2(c->isVisible(), refused);
            }
            // Row 3 is "太字 斜体", bold italic, in the order checked above.
            styles->setCurrentRow(3);
            size->setText(QStringLiteral("14"));
            ok->click();
            QVERIFY(!c->isVisible());
        });
        QCOMPARE(dlg.DoModal(), 1);
        QCOMPARE(q(dlg.GetFaceName()), QStringLiteral("IPAPGothic"));
        QCOMPARE(q(dlg.GetStyleName()), QStringLiteral("太字 斜体"));
        // GetSize() counts in tenths of a point, so 14 points is 140, while the record holds plain
        // points.
        QCOMPARE(dlg.GetSize(), 140);
        QCOMPARE(record.points, 14.0);  // the record takes the choice

        // The same dialog object can be run again; button "2" is Cancel and gives result 2.
        plat::ModalHook::expect<plat::FontDialog>(
            [](plat::FontDialog& d) { d.chooser()->findChild<QPushButton*>(QStringLiteral("2"))->click(); });
        QCOMPARE(dlg.DoModal(), 2);
    }

    void applicationTitleIsTheProgramName() {
        QCOMPARE(plat::applicationTitle(), std::string("ui_test_platform"));
        QVERIFY(!res::loadIcon(res::kAppIcon).isNull());
        // The stored text keeps its half-width katakana and its "&A" access mark; loadString()
        // does not strip the mark.
        QCOMPARE(res::loadString(res::kAboutString), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(コリンベ) (&A)..."));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include must stay after it
// or at least after the class, because Q_OBJECT is used in a source file here.
QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
