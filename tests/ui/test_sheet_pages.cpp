// The four pages of the settings sheet and the save-name dialog: loading
// from the settings file, what each control does to the page's texts, the
// choosers and the swatches, the margin arrows and the drop-down lists.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "list_testing.h"
#include "modal_test.h"
#include "sheet_fixture.h"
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

// Compared as a whole with the text shown, so the line break and the blank at the end belong to
// it.
const QString kPlainModeMessage = QStringLiteral(
    "<BR>モード、<P>モード、<DIV>モード では\n「フォントと色」、「書式」の設定は無効になります ");

// Each page holds its own setting name and folder, so all of them are filled in here, before the
// sheet is shown and the pages begin to load.
std::unique_ptr<Cmypsheet> sheetFor(const Folder& folder, const QString& name) {
    auto sheet = std::make_unique<Cmypsheet>(std::string("設定"));
    for (CSettingPage* page : sheet->settingPages()) {
        page->m_settingName = cp(name);
        page->m_folder = folder.path();
    }
    return sheet;
}

// One setting "A" with these values; the sheet opened on it is answered by answer.
int openOn(const Folder& folder, const QStringList& values, std::function<void(Cmypsheet&)> answer,
           std::unique_ptr<Cmypsheet>* keep = nullptr) {
    // Replaces the whole settings file, so "A" is its one record each time this is called.
    folder.writeSettings(record(QStringLiteral("A"), values));
    auto sheet = sheetFor(folder, QStringLiteral("A"));
    // Must be queued before DoModal(), which returns once the handler has closed the sheet.
    ModalHook::expect<Cmypsheet>(std::move(answer));
    const int result = sheet->DoModal();
    // A caller that wants to read the pages' values after closing takes the sheet over here;
    // otherwise it is destroyed on return.
    if (keep) *keep = std::move(sheet);
    return result;
}

// Positions count from 1, as in the record: {14, "F"} changes v[13]. A position must lie within
// the valid record, since the index is not checked.
QStringList withValues(std::initializer_list<std::pair<int, const char*>> changes) {
    QStringList v = validValues();
    for (const auto& [position, text] : changes) v[position - 1] = QString::fromUtf8(text);
    return v;
}

// The item's geometry is relative to its parent, so this fits items placed directly on the page.
// grab() also paints the page, and on the font-and-colour page painting changes the held colour
// texts; a check of the unpainted state has to come before this call.
QColor pixelAtCentre(const plat::CDialog& page, int id) {
    const QImage image = plat::qt::window(page)->grab().toImage();
    return image.pixelColor(page.item<QWidget>(id)->geometry().center());
}

// In the order of the mode values: 1017 stands for "1", 1018 for "2", 1020 for "3" and 1021 for
// "4". The ids have a gap, so a mode cannot be worked out from an id.
const int kModeIds[] = {1017, 1018, 1020, 1021};
// Listed by value and not by id: value 5, the & flag, is button 1022 at index 2, while 1023 before
// it is value 4. The strings in the flagBoxes column are indexed in the same order.
const int kFlagIds[] = {1048, 1023, 1022, 1024, 1025, 1027, 1026};  // values 3..9

}  // namespace

// Most tests write one record, open the sheet on it and act inside a handler while it is open; the
// closed sheet can be kept to read what the pages hold. A page other than the first loads when it
// is first activated, so its messages are expected just before that step. The _data methods supply
// the rows for the test of the same name without the suffix.
class SheetPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Prompt watching starts and ends with each test, so a message left over from one cannot count
    // for the next.
    void init() { KORIMBE_START_PROMPTS(); }
    void cleanup() { KORIMBE_FINISH_PROMPTS(); }

    // ---- Mode page

    void modePageLoads_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("modeButton");  // 0: none checked
        QTest::addColumn<int>("extensionButton");
        QTest::addColumn<QString>("flagBoxes");    // values 3..9: 1 checked, else unchecked
        QTest::addColumn<QStringList>("members");  // values 1..9 as the page holds them

        QTest::newRow("paragraphs, htm, all flags off")
            << withValues(
                   {{1, "3"}, {2, "2"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}})
            << QStringList() << 1020 << 1047 << QStringLiteral("0000000")
            << QStringList{"3", "2", "0", "0", "0", "0", "0", "0", "0"};
        // The note about disabled settings belongs to the click on a mode button. Loading a file
        // that already holds mode 2 expects no message.
        QTest::newRow("plain mode loads without its message")
            << withValues({{1, "2"}}) << QStringList() << 1018 << 1047 << QStringLiteral("1010101")
            << QStringList{"2", "2", "1", "0", "1", "0", "1", "0", "1"};
        // Mode 5 is outside 1 to 4, and the link flag is the letter O instead of a zero. Each
        // gives its own message, an empty member and no checked button, and the values around them
        // still load.
        QTest::newRow("mode 5 and link O")
            << withValues({{1, "5"}, {8, "O"}})
            << QStringList{QStringLiteral("error: korim2.ini のモードの設定が不正です"),
                           QStringLiteral("error: korim2.ini のリンクの設定が不正です")}
            << 0 << 1047 << QStringLiteral("1010101")
            << QStringList{"", "2", "1", "0", "1", "0", "1", "", "1"};
        // Values 2 to 9 are all wrong here. One bad value does not stop the loading, so there are
        // eight messages, in the order of the values.
        QTest::newRow("every check names its field")
            << QStringList{"1", "3", "x", "x", "x", "x", "x", "x", "x"}
            << QStringList{QStringLiteral("error: korim2.ini の拡張子の設定が不正です"),
                           QStringLiteral("error: korim2.ini の大文字の設定が不正です"),
                           QStringLiteral("error: korim2.ini の\"の設定が不正です"),
                           QStringLiteral("error: korim2.ini の&の設定が不正です"),
                           QStringLiteral("error: korim2.ini の<の設定が不正です"),
                           QStringLiteral("error: korim2.ini の>の設定が不正です"),
                           QStringLiteral("error: korim2.ini のリンクの設定が不正です"),
                           QStringLiteral("error: korim2.ini の半角カナ変換の設定が不正です")}
            << 1017 << 0 << QStringLiteral("0000000") << QStringList{"1", "", "", "", "", "", "", "", ""};
        // A missing value is not an error: it gives no message and leaves its member empty. Values
        // 3 and 4 are "1", which gives the two checked boxes in "1100000".
        QTest::newRow("early END after four values")
            << QStringList{"4", "1", "1", "1"} << QStringList() << 1021 << 1046 << QStringLiteral("1100000")
            << QStringList{"4", "1", "1", "1", "", "", "", "", ""};
    }
    void modePageLoads() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, messages);
        QFETCH(int, modeButton);
        QFETCH(int, extensionButton);
        QFETCH(QString, flagBoxes);
        QFETCH(QStringList, members);
        Folder folder;
        // The mode page is the first one and loads while the sheet opens, so its messages have to
        // be expected before openOn().
        for (const QString& m : messages) expectMessage(m);
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, values,
            [&](Cmypsheet& sheet) {
                CmypageMode& page = sheet.m_pageMode;
                // Checks every button of the group, so a second one checked by mistake is found
                // too. With modeButton 0 none may be checked.
                for (int id : kModeIds) QCOMPARE(page.isButtonChecked(id), id == modeButton ? 1 : 0);
                for (int id : {1046, 1047}) QCOMPARE(page.isButtonChecked(id), id == extensionButton ? 1 : 0);
                for (int i = 0; i < 7; ++i)
                    QCOMPARE(page.isButtonChecked(kFlagIds[i]), flagBoxes[i] == '1' ? 1 : 0);
                sheet.clickButton(2);
            },
            &kept);
        const CmypageMode& page = kept->m_pageMode;
        // Pointers to the members in the order of values 1 to 9, so the loop can compare them with
        // the members column by index.
        const std::string* held[] = {
            &page.m_values.mode,        &page.m_values.extension, &page.m_values.upperCaseExtension,
            &page.m_values.escapeQuote, &page.m_values.escapeAmp, &page.m_values.escapeLt,
            &page.m_values.escapeGt,    &page.m_values.linkUrls,  &page.m_values.widenKana};
        for (int i = 0; i < 9; ++i) QCOMPARE(QString::fromStdString(*held[i]), members[i]);
    }

    void modeClicksSetTheirValues() {
        Folder folder;
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, validValues(),
            [](Cmypsheet& sheet) {
                // Three messages for three clicks: 1018 twice and 1021 once. The click on 1017
                // between them expects none.
                for (int i = 0; i < 3; ++i) expectMessage(kPlainModeMessage);
                CmypageMode& page = sheet.m_pageMode;
                page.clickButton(1018);
                page.clickButton(1018);  // already selected: the message again
                QCOMPARE(page.m_values.mode, std::string("2"));
                page.clickButton(1017);  // no message
                QCOMPARE(page.m_values.mode, std::string("1"));
                page.clickButton(1021);
                QCOMPARE(page.m_values.mode, std::string("4"));
                page.clickButton(1047);
                QCOMPARE(page.m_values.extension, std::string("2"));
                page.clickButton(1022);  // loaded "1": now clear
                QCOMPARE(page.m_values.escapeAmp, std::string("0"));
                page.clickButton(1022);
                // Together with the clicks before, the flag goes from the loaded "1" to "0", "1"
                // and "0" again. Each click turns the present state over, and the member follows
                // it.
                page.clickButton(1022);  // checked and cleared again
                QCOMPARE(page.m_values.escapeAmp, std::string("0"));
                page.clickButton(1027);  // loaded "0": now checked
                QCOMPARE(page.m_values.linkUrls, std::string("1"));
                sheet.clickButton(1);
            },
            &kept);
        // The exact count also catches a fourth message, for instance one shown by the click on
        // 1017.
        QCOMPARE(shownMessages().count(kPlainModeMessage), 3);
    }

    // ---- Font-and-colour page: the conversions

    void colorTextFromChooser_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("text");
        QTest::newRow("red") << 255 << 0 << 0 << "ff0000";
        QTest::newRow("black, padded") << 0 << 0 << 0 << "000000";
        QTest::newRow("white") << 255 << 255 << 255 << "ffffff";
        QTest::newRow("orange") << 255 << 128 << 0 << "ff8000";
        // Three different parts, so a swap of red and blue would show. 0x05 must give "05": each
        // part takes two digits.
        QTest::newRow("pairs reordered") << 0x12 << 0xab << 0x05 << "12ab05";
    }
    void colorTextFromChooser() {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(QString, text);
        // The text is in small letters at this point. The capitals appear later, when the page is
        // painted.
        QCOMPARE(QString::fromStdString(colorText(plat::ColorDialog::rgb(r, g, b))), text);
    }

    void colorFromTextByDigitRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Each pair is sixteen times the first digit plus the second: 12 is 16 + 2 = 18, AB is 160
        // + 11 = 171 and 56 is 80 + 6 = 86.
        QTest::newRow("12AB56") << "12AB56" << QColor(18, 171, 86);
        // The text fills the digits from the left and missing ones count 0, so "F" is read as
        // F00000 and red is 15 * 16 = 240.
        QTest::newRow("single F") << "F" << QColor(240, 0, 0);
        QTest::newRow("empty") << "" << QColor(0, 0, 0);
        // The a and b count 0, so green is 0 while the digits around them keep their places. The
        // page itself does not run into this, because it puts the text into capitals first.
        QTest::newRow("small letters count 0") << "12ab56" << QColor(18, 0, 86);
        // The first six characters give 00, 00 and FF; the last two are not read.
        QTest::newRow("past six ignored") << "0000FFFF" << QColor(0, 0, 255);
        // A character that is not a digit counts 0 but still takes its place: G1 is 1, -9 is 9,
        // and Z with the blank is 0.
        QTest::newRow("other characters") << "G1-9Z " << QColor(1, 9, 0);
    }
    void colorFromTextByDigitRule() {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const plat::Colour c = colorFromText(text.toStdString());
        QCOMPARE(QColor(c.red, c.green, c.blue), color);
    }

    void sizeTextAndStyleNames() {
        // The size comes in tenths of a point and the fraction is cut off: 105 is 10.5 points and
        // becomes "10".
        QCOMPARE(sizeText(105), std::string("10"));
        QCOMPARE(sizeText(80), std::string("8"));
        QCOMPARE(sizeText(720), std::string("72"));

        // The name depends on the weight in two steps: Light to Medium have no bold in their name,
        // DemiBold and above have it. A slanted font of normal weight is named 斜体 alone, without
        // 標準.
        const struct {
            QFont::Weight weight;
            bool italic;
            const char* name;
        } styles[] = {{QFont::Normal, false, "標準"},   {QFont::Medium, false, "標準"},
                      {QFont::DemiBold, false, "太字"}, {QFont::Black, false, "太字"},
                      {QFont::Normal, true, "斜体"},    {QFont::Bold, true, "太字 斜体"},
                      {QFont::Light, true, "斜体"}};
        for (const auto& s : styles) {
            QFont f(QStringLiteral("IPAPGothic"));
            f.setWeight(s.weight);
            f.setItalic(s.italic);
            QCOMPARE(plat::qt::styleName(f), QString::fromUtf8(s.name));
        }
        // A font can be slanted without being a true italic; it must get the same name.
        QFont oblique(QStringLiteral("IPAPGothic"));
        oblique.setStyle(QFont::StyleOblique);
        QCOMPARE(plat::qt::styleName(oblique), QStringLiteral("斜体"));
    }

    // ---- Font-and-colour page in the sheet

    void designPageLoadsAndPaints_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("boxes");  // 1024, 1025, 1026, 1022, 1023
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("back");
        QTest::newRow("valid") << validValues() << QStringList{"ＭＳ 明朝", "太字", "14", "12AB56", "FFFFF0"}
                               << QColor(18, 171, 86) << QColor(255, 255, 240);
        // "F" is shown as it stands and painted as F00000. The small letters of "12ab56" are
        // capitals by the time the colour is worked out, so the swatch is 18, 171, 86 and not 18,
        // 0, 86.
        QTest::newRow("F and small letters") << withValues({{14, "F"}, {15, "12ab56"}})
                                             << QStringList{"ＭＳ 明朝", "太字", "14", "F", "12AB56"}
                                             << QColor(240, 0, 0) << QColor(18, 171, 86);
        // Values 13 to 15 are missing: size and colours stay empty without a message, and an empty
        // colour text is painted black.
        QTest::newRow("ends after value 12")
            << validValues().mid(0, 12) << QStringList{"ＭＳ 明朝", "太字", "", "", ""} << QColor(0, 0, 0)
            << QColor(0, 0, 0);
    }
    void designPageLoadsAndPaints() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, boxes);
        QFETCH(QColor, text);
        QFETCH(QColor, back);
        Folder folder;
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, values,
            [&](Cmypsheet& sheet) {
                QVERIFY(!sheet.m_pageDesign.isCreated());  // only when its tab is chosen
                // The tab bar is used as the user would use it; choosing the tab is what creates
                // the page.
                plat::qt::window(sheet)->tabBar()->setCurrentIndex(1);
                CmypageDesign& page = sheet.m_pageDesign;
                QVERIFY(page.isCreated());
                const int ids[] = {1024, 1025, 1026, 1022, 1023};
                for (int i = 0; i < 5; ++i) QCOMPARE(q(page.text(ids[i])), boxes[i]);
                // The pixels show the swatch as painted, so this covers the way from the text in
                // the file to the colour on the screen.
                QCOMPARE(pixelAtCentre(page, 1033), text);
                QCOMPARE(pixelAtCentre(page, 1034), back);
                sheet.clickButton(1);
            },
            &kept);
        // The paint read the capitals back; the short record left its texts empty.
        QCOMPARE(korimbe::fromCp932(kept->m_pageDesign.m_values.backColor), boxes[4]);
        QCOMPARE(korimbe::fromCp932(kept->m_pageDesign.m_values.fontSize), boxes[2]);
    }

    void colorButtonsStartOnWhiteAndRepaint() {
        Folder folder;
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, withValues({{14, "000000"}}),
            [](Cmypsheet& sheet) {
                sheet.SetActivePage(2);
                CmypageDesign& page = sheet.m_pageDesign;
                plat::qt::window(page)->grab();
                ModalHook::expect<plat::ColorDialog>([](plat::ColorDialog& d) {
                    QCOMPARE(d.initialColor(),
                             plat::ColorDialog::rgb(255, 255, 255));  // not the black of the file
                    d.choose(plat::Colour{255, 0, 0});
                });
                page.clickButton(1020);
                // This check has to stand before the next paint: the chooser leaves small letters,
                // and pixelAtCentre() below paints the page and turns them into capitals in the
                // member as well.
                QCOMPARE(page.m_values.textColor, std::string("ff0000"));
                QCOMPARE(q(page.text(1022)), QStringLiteral("FF0000"));
                QCOMPARE(pixelAtCentre(page, 1033), QColor(255, 0, 0));
                QCOMPARE(page.m_values.textColor, std::string("FF0000"));

                // The second chooser also starts on white, neither on the red just chosen for the
                // text nor on the page's own background colour.
                ModalHook::expect<plat::ColorDialog>([](plat::ColorDialog& d) {
                    QCOMPARE(d.initialColor(), plat::ColorDialog::rgb(255, 255, 255));
                    d.choose(plat::Colour{0, 0, 0});
                });
                page.clickButton(1021);
                QCOMPARE(page.m_values.backColor, std::string("000000"));
                // A cancelled chooser must leave the colour text as the choice before it set it.
                ModalHook::expect<plat::ColorDialog>([](plat::ColorDialog& d) { d.cancel(); });
                page.clickButton(1021);
                QCOMPARE(page.m_values.backColor, std::string("000000"));
                QCOMPARE(pixelAtCentre(page, 1034), QColor(0, 0, 0));
                sheet.clickButton(1);
            },
            &kept);
        QCOMPARE(kept->m_pageDesign.m_values.textColor, std::string("FF0000"));
    }

    // The one test that uses the font chooser: its memory lasts for the process.
    void fontChooserRemembersTheLastFontOfTheRun() {
        Folder folder;
        QFont chosen(QStringLiteral("IPAPGothic"));
        // Half a point on purpose: the page's text cuts it to "10", and the second opening shows
        // that the remembered font still has 10.5.
        chosen.setPointSizeF(10.5);
        chosen.setBold(true);
        chosen.setItalic(true);
        QFont pageFont;
        openOn(folder, validValues(), [&](Cmypsheet& sheet) {
            sheet.SetActivePage(1);
            CmypageDesign& page = sheet.m_pageDesign;
            pageFont = plat::qt::window(page)->font();
            ModalHook::expect<plat::FontDialog>([&](plat::FontDialog& d) {
                QCOMPARE(q(d.startFont().family), pageFont.family());  // the first use: the page's font
                QVERIFY(d.startFont().bold);                           // the page's style "太字"
                // One point below and one above the allowed range of 8 to 72. Each refusal shows
                // the message, and choose() returns false with the chooser still open for the next
                // try.
                QFont tooSmall = chosen;
                tooSmall.setPointSize(7);
                QFont tooLarge = chosen;
                tooLarge.setPointSize(73);
                QVERIFY(!d.choose(plat::qt::font(tooSmall)));
                QVERIFY(!d.choose(plat::qt::font(tooLarge)));
                QVERIFY(d.choose(plat::qt::font(chosen)));
            });
            // Two messages for the two refused sizes. They are queued before the click, which runs
            // the handler above.
            expectMessage(QStringLiteral("サイズは 8 から 72 ポイントの間で指定してください"));
            expectMessage(QStringLiteral("サイズは 8 から 72 ポイントの間で指定してください"));
            page.clickButton(1027);
            QCOMPARE(page.m_values.fontName, std::string("IPAPGothic"));
            QCOMPARE(page.m_values.fontSize, std::string("10"));
            QCOMPARE(korimbe::fromCp932(page.m_values.fontStyle), QStringLiteral("太字 斜体"));
            QCOMPARE(q(page.text(1026)), QStringLiteral("10"));
            sheet.clickButton(2);
        });

        // Another opening, another setting with style "標準": the last font, that page's style.
        folder.writeSettings(record(QStringLiteral("A"), validValues()) +
                             record(QStringLiteral("B"), withValues({{11, "IPAMincho"}, {12, "標準"}})));
        // A second sheet object, so what it knows of the last font cannot come from the pages of
        // the first.
        auto second = sheetFor(folder, QStringLiteral("B"));
        ModalHook::expect<Cmypsheet>([&](Cmypsheet& sheet) {
            sheet.SetActivePage(1);
            ModalHook::expect<plat::FontDialog>([&](plat::FontDialog& d) {
                // Family and size come from the font chosen in the first sheet, although that
                // sheet was cancelled and "B" itself names IPAMincho. Bold and italic follow the
                // style of "B" and not the chosen font.
                QCOMPARE(q(d.startFont().family), QStringLiteral("IPAPGothic"));
                QCOMPARE(d.startFont().points, 10.5);
                QVERIFY(!d.startFont().bold && !d.startFont().italic);
                d.cancel();
            });
            sheet.m_pageDesign.clickButton(1027);
            QCOMPARE(sheet.m_pageDesign.m_values.fontName, std::string("IPAMincho"));  // cancelled: unchanged
            ModalHook::expect<plat::FontDialog>([&](plat::FontDialog& d) {
                QCOMPARE(q(d.startFont().family), QStringLiteral("IPAPGothic"));  // a cancel keeps the memory
                d.cancel();
            });
            sheet.m_pageDesign.clickButton(1027);
            sheet.clickButton(2);
        });
        second->DoModal();
    }

    // ---- Format page

    void formatPageLoads_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("alignButton");
        QTest::addColumn<QStringList>("members");  // 16..24 after OK

        QTest::newRow("centred with aligned starts")
            << validValues() << QStringList() << 1019
            << QStringList{"3", "10", "20", "30", "40", "2", "pt", "5", "em"};
        // The first alignment is "1", so "0" is refused: a message, no button checked and an empty
        // member.
        QTest::newRow("alignment 0") << withValues({{16, "0"}})
                                     << QStringList{QStringLiteral(
                                            "error: korim2.ini のテキスト配置の設定が不正です")}
                                     << 0 << QStringList{"", "10", "20", "30", "40", "2", "pt", "5", "em"};
        // A list keeps a value if one of its items begins with it. No line spacing begins with
        // "1.5", and 倍 is among the line units but not among the letter units, so values 21 and 24
        // end up empty without a message.
        QTest::newRow("no item begins with it")
            << withValues({{16, "4"}, {21, "1.5"}, {22, "倍"}, {24, "倍"}}) << QStringList() << 1020
            << QStringList{"4", "10", "20", "30", "40", "", "倍", "5", ""};
        QTest::newRow("ends after value 18") << validValues().mid(0, 18) << QStringList() << 1019
                                             << QStringList{"3", "10", "20", "", "", "", "", "", ""};
    }
    void formatPageLoads() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, messages);
        QFETCH(int, alignButton);
        QFETCH(QStringList, members);
        Folder folder;
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, values,
            [&](Cmypsheet& sheet) {
                // This page loads when it is activated on the next line, so its messages are
                // expected here and not before the sheet opens.
                for (const QString& m : messages) expectMessage(m);
                sheet.SetActivePage(2);
                CmypageKakkou& page = sheet.m_pageKakkou;
                for (int id : {1035, 1036, 1019, 1020})
                    QCOMPARE(page.isButtonChecked(id), id == alignButton ? 1 : 0);
                plat::qt::window(page)
                    ->grab();  // the first paint: arrows get their range, the margins come back
                // Giving the arrows a range could overwrite the margin texts, so the two boxes are
                // compared after the paint.
                QCOMPARE(q(page.text(1037)), members[1]);
                QCOMPARE(q(page.text(1038)), members[4]);
                sheet.clickButton(1);
            },
            &kept);
        const CmypageKakkou& p = kept->m_pageKakkou;
        const std::string* held[] = {
            &p.m_values.textAlign,       &p.m_values.marginTop,     &p.m_values.marginLeft,
            &p.m_values.marginRight,     &p.m_values.marginBottom,  &p.m_values.lineSpacing,
            &p.m_values.lineSpacingUnit, &p.m_values.letterSpacing, &p.m_values.letterSpacingUnit};
        for (int i = 0; i < 9; ++i) QCOMPARE(korimbe::fromCp932(*held[i]), members[i]);
    }

    void alignmentClicks() {
        Folder folder;
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, withValues({{16, "9"}}),
            [](Cmypsheet& sheet) {
                expectMessage(QStringLiteral("error: korim2.ini のテキスト配置の設定が不正です"));
                sheet.SetActivePage(2);
                // The refused "9" left no button checked; a click has to set the member all the
                // same.
                sheet.m_pageKakkou.clickButton(1036);
                QCOMPARE(sheet.m_pageKakkou.m_values.textAlign, std::string("2"));
                sheet.m_pageKakkou.clickButton(1020);
                // The four buttons are one group, so choosing 1020 must clear 1036.
                QCOMPARE(sheet.m_pageKakkou.isButtonChecked(1036), 0);
                sheet.clickButton(1);
            },
            &kept);
        QCOMPARE(kept->m_pageKakkou.m_values.textAlign, std::string("4"));
    }

    void listsSelectByPrefix() {
        Folder folder;
        openOn(folder, validValues(), [](Cmypsheet& sheet) {
            sheet.SetActivePage(2);
            CmypageKakkou& page = sheet.m_pageKakkou;
            // Id 1041 is the line spacing, 1047 its unit and 1048 the unit of the letter spacing.
            auto* lines = page.item<plat::qt::ComboBox>(1041);
            auto* lineUnits = page.item<plat::qt::ComboBox>(1047);
            auto* letterUnits = page.item<plat::qt::ComboBox>(1048);
            QCOMPARE(lines->count(), 51);
            // The numbers start at 0, which makes 51 entries with 50 as the last.
            QCOMPARE(lines->entryText(50), QStringLiteral("50"));
            QCOMPARE(lines->currentText(), QStringLiteral("2"));  // not "20"
            QCOMPARE(lineUnits->currentText(), QStringLiteral("pt"));
            QCOMPARE(lineUnits->entryText(9), QStringLiteral("倍"));
            QCOMPARE(letterUnits->count(), 9);
            QCOMPARE(entryIndex(letterUnits, QStringLiteral("倍")), -1);
            sheet.clickButton(2);
        });
    }

    // The arrows get their range at the first paint of the page in every
    // opening; a non-number steps from the last position the arrows set.
    void marginArrowsWrapInEveryOpening() {
        // Two openings, each with its own sheet, show that the range is set again each time. The
        // first ends with Cancel and the second with OK.
        for (int opening = 0; opening < 2; ++opening) {
            Folder folder;
            std::unique_ptr<Cmypsheet> kept;
            openOn(
                folder, validValues(),
                [&](Cmypsheet& sheet) {
                    sheet.SetActivePage(2);
                    CmypageKakkou& page = sheet.m_pageKakkou;
                    plat::qt::window(page)->grab();
                    auto* top = page.item<QLineEdit>(1037);
                    QCOMPARE(top->text(), QStringLiteral("10"));
                    // 500 is the upper end of the range. One step up wraps to 0, and one step down
                    // from 0 wraps back to 500.
                    top->setText(QStringLiteral("500"));
                    QTest::keyClick(top, Qt::Key_Up);
                    QCOMPARE(top->text(), QStringLiteral("0"));
                    QTest::keyClick(top, Qt::Key_Down);
                    QCOMPARE(top->text(), QStringLiteral("500"));
                    auto* bottomArrows = page.item<plat::qt::UpDown>(1046);
                    QCOMPARE(bottomArrows->buddy(), page.item<QLineEdit>(1038));
                    page.setText(1038, "0");
                    bottomArrows->findChildren<QToolButton*>().at(1)->click();  // down
                    QCOMPARE(q(page.text(1038)), QStringLiteral("500"));
                    // The step up from 7 leaves the arrows at 8. "12.5" is not a whole number, so
                    // the next step starts from that 8 and gives 7.
                    top->setText(QStringLiteral("7"));
                    QTest::keyClick(top, Qt::Key_Up);
                    top->setText(QStringLiteral("12.5"));
                    QTest::keyClick(top, Qt::Key_Down);
                    QCOMPARE(top->text(), QStringLiteral("7"));  // from 8, where the arrows left it
                    // The arrows do not accept "12.5" as a position, but as typed text it must
                    // reach the member unchanged on OK.
                    page.setText(1039, "12.5");
                    if (opening == 0)
                        sheet.clickButton(2);
                    else
                        sheet.clickButton(1);
                },
                &kept);
            if (opening == 1) QCOMPARE(kept->m_pageKakkou.m_values.marginLeft, std::string("12.5"));
        }
    }

    // ---- Encoding page

    // korim3.ini as the test gives it (null: no file) against what the page
    // shows and holds; the record of korim2.ini is the same valid one each time.
    void encodingPageLoads_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("input");  // entry shown, -1 none
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("boxes");  // 1054, 1055: "1" checked, "D" checked and disabled
        QTest::addColumn<QStringList>("members");

        QTest::newRow("no korim3.ini: the defaults")
            << QString() << QStringList() << 0 << 0 << "00" << QStringList{"1", "1", "0", "0"};
        // The file exists but has no record for "A", which must give the same defaults as no file
        // at all.
        QTest::newRow("another setting's record only")
            << sheet_test::optionsRecord(QStringLiteral("B"), {"3", "2", "1", "1"}) << QStringList() << 0 << 0
            << "00" << QStringList{"1", "1", "0", "0"};
        // The declaration flag in the file is "0", yet its box is expected checked and disabled
        // because the output is UTF-8. The member keeps the "0" of the file.
        QTest::newRow("automatic, UTF-8 pages, https")
            << sheet_test::optionsRecord(QStringLiteral("A"), {"3", "2", "0", "1"}) << QStringList() << 2 << 1
            << "D1" << QStringList{"3", "2", "0", "1"};
        QTest::newRow("UTF-8 sources, declared Shift_JIS pages")
            << sheet_test::optionsRecord(QStringLiteral("A"), {"2", "1", "1", "0"}) << QStringList() << 1 << 0
            << "10" << QStringList{"2", "1", "1", "0"};
        // Missing values take their defaults "1", "0" and "0" here, while the other pages leave
        // theirs empty.
        QTest::newRow("ends after one value")
            << sheet_test::optionsRecord(QStringLiteral("A"), {"2"}) << QStringList() << 1 << 0 << "00"
            << QStringList{"2", "1", "0", "0"};
        // Three bad values give three messages and empty members, and neither list shows an entry.
        // The fourth value is valid and still loads, so the second box is checked.
        QTest::newRow("every check names korim3.ini")
            << sheet_test::optionsRecord(QStringLiteral("A"), {"4", "3", "x", "1"})
            << QStringList{QStringLiteral("error: korim3.ini の入力文字コードの設定が不正です"),
                           QStringLiteral("error: korim3.ini の出力文字コードの設定が不正です"),
                           QStringLiteral("error: korim3.ini の文字コード宣言の設定が不正です")}
            << -1 << -1 << "01" << QStringList{"", "", "", "1"};
    }
    void encodingPageLoads() {
        QFETCH(QString, options);
        QFETCH(QStringList, messages);
        QFETCH(int, input);
        QFETCH(int, output);
        QFETCH(QString, boxes);
        QFETCH(QStringList, members);
        Folder folder;
        // A null text means that no korim3.ini is written; an empty text would still create the
        // file.
        if (!options.isNull()) folder.writeOptions(options);
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, validValues(),
            [&](Cmypsheet& sheet) {
                for (const QString& m : messages) expectMessage(m);
                QVERIFY(sheet.SetActivePage(3));
                CmypageEncoding& page = sheet.m_pageEncoding;
                QCOMPARE(page.item<plat::qt::ComboBox>(1052)->curSel(), input);
                QCOMPARE(page.item<plat::qt::ComboBox>(1053)->curSel(), output);
                for (int i = 0; i < 2; ++i) {
                    const int id = 1054 + i;
                    // "D" counts as checked here, and the next line tests that it is also
                    // disabled.
                    QCOMPARE(page.isButtonChecked(id), boxes[i] == '0' ? 0 : 1);
                    QCOMPARE(page.isItemEnabled(id), boxes[i] != 'D');
                }
                sheet.clickButton(1);
            },
            &kept);
        const korimbe::Setting& v = kept->m_pageEncoding.m_values;
        QCOMPARE(
            (QStringList{QString::fromStdString(v.inputEncoding), QString::fromStdString(v.outputEncoding),
                         QString::fromStdString(v.declareCharset), QString::fromStdString(v.linkHttps)}),
            members);
    }

    // A UTF-8 page always declares its charset: the box says so while 出力 is
    // UTF-8 and gives the user's own choice back for Shift_JIS.
    void encodingChoicesAndTheCharsetBox() {
        Folder folder;
        folder.writeOptions(sheet_test::optionsRecord(QStringLiteral("A"), {"1", "1", "0", "0"}));
        std::unique_ptr<Cmypsheet> kept;
        openOn(
            folder, validValues(),
            [](Cmypsheet& sheet) {
                sheet.SetActivePage(3);
                CmypageEncoding& page = sheet.m_pageEncoding;
                auto* input = page.item<plat::qt::ComboBox>(1052);
                auto* output = page.item<plat::qt::ComboBox>(1053);
                QCOMPARE(input->entryText(2), QStringLiteral("自動判別"));
                QCOMPARE(output->count(), 2);

                // The key moves the list from its first entry to the second, and the member must
                // follow at once, before OK.
                QTest::keyClick(input, Qt::Key_Down);
                QCOMPARE(page.m_values.inputEncoding, std::string("2"));
                QTest::keyClick(output, Qt::Key_Down);
                QCOMPARE(page.m_values.outputEncoding, std::string("2"));
                QCOMPARE(page.isButtonChecked(1054), 1);
                QVERIFY(!page.isItemEnabled(1054));
                // The disabled box refuses the click, so the user's own "0" stays in the member
                // although the box is shown checked.
                QVERIFY(!page.clickButton(1054));
                QCOMPARE(page.m_values.declareCharset, std::string("0"));

                QTest::keyClick(output, Qt::Key_Up);
                QCOMPARE(page.m_values.outputEncoding, std::string("1"));
                QCOMPARE(page.isButtonChecked(1054), 0);
                QVERIFY(page.clickButton(1054));
                QCOMPARE(page.m_values.declareCharset, std::string("1"));
                // To UTF-8 and back with the choice now at "1", the opposite of the round above.
                // The box must come back checked, so it follows the member and is not simply
                // cleared.
                QTest::keyClick(output, Qt::Key_Down);
                QTest::keyClick(output, Qt::Key_Up);
                QCOMPARE(page.isButtonChecked(1054), 1);  // the user's choice is back

                // Two clicks return the flag from "0" to "0"; both must be accepted by the box.
                QVERIFY(page.clickButton(1055));
                QVERIFY(page.clickButton(1055));
                QCOMPARE(page.m_values.linkHttps, std::string("0"));
                sheet.clickButton(1);
            },
            &kept);
        QCOMPARE(kept->m_pageEncoding.m_values.declareCharset, std::string("1"));
    }

    // ---- Save-name dialog

    void saveNameDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::newRow("proposed name") << "A"
                                       << "";
        QTest::newRow("empty") << ""
                               << "設定名を入力してください";
        QTest::newRow("built-in name") << "コリンベDEFAULT"
                                       << "別の名前にしてください";
        // The comparison with the built-in name is exact, so the same name in small letters counts
        // as another name.
        QTest::newRow("built-in in small letters") << "コリンベdefault"
                                                   << "";
        // A single blank is not taken for empty: the name is neither trimmed nor refused.
        QTest::newRow("one blank") << " "
                                   << "";
        // END closes a record in the settings file, so it cannot be a name. The expected text
        // comes from checkName() itself, so the dialog must show that message and not one of its
        // own.
        QTest::newRow("marker") << "END"
                                << korimbe::fromCp932(korimbe::SettingsFile::checkName("END").message());
        QTest::newRow("label") << "//x"
                               << korimbe::fromCp932(korimbe::SettingsFile::checkName("//x").message());
    }
    void saveNameDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        CmydlgSave dlg;
        dlg.m_settingName = "A";
        ModalHook::expect<CmydlgSave>([&](CmydlgSave& d) {
            QCOMPARE(plat::qt::window(d)->windowTitle(), QStringLiteral("設定の保存"));
            QCOMPARE(q(d.text(1045)), QStringLiteral("A"));
            d.setText(1045, u8(typed));
            d.clickButton(1);
            // An accepted name has already ended the dialog here. After a refusal it must still be
            // open, and a second OK with "B" ends it.
            if (refusal.isEmpty()) return;
            QVERIFY(!d.isEnded());
            d.setText(1045, "B");
            d.clickButton(1);
        });
        if (!refusal.isEmpty()) expectMessage(refusal);
        // An accepted name ends the dialog with 1015, not with the 1 of the button clicked; Cancel
        // gives 2.
        QCOMPARE(dlg.DoModal(), 1015);
        QCOMPARE(korimbe::fromCp932(dlg.m_settingName), refusal.isEmpty() ? typed : QStringLiteral("B"));
    }

    // A proposed name goes back exactly as it came, also where the text shown
    // would encode to other bytes; otherwise "replace" would become "new".
    void saveNameDialogKeepsTheBytesOfAnUnchangedName_data() {
        QTest::addColumn<QByteArray>("name");
        // Every byte is written as an escape because a hex escape runs on over hex digits: "\x40A"
        // would be read as one character, since A is such a digit.
        QTest::newRow("NEC-selected extension") << QByteArray("\xED\x40\x41");
        QTest::newRow("lead byte at the end") << QByteArray("A\x82");
        QTest::newRow("byte outside the code page") << QByteArray("A\x80");
    }
    void saveNameDialogKeepsTheBytesOfAnUnchangedName() {
        QFETCH(QByteArray, name);
        CmydlgSave dlg;
        dlg.m_settingName = name.toStdString();
        // OK without touching the text box, the case in which the name must not be encoded again
        // from the shown text.
        ModalHook::expect<CmydlgSave>([](CmydlgSave& d) { d.clickButton(1); });
        QCOMPARE(dlg.DoModal(), 1015);
        // Compared as hex, so a failure shows the bytes, which may not be readable as text.
        QCOMPARE(QByteArray::fromStdString(dlg.m_settingName).toHex(), name.toHex());
    }

    // Cancel must win over the text already typed: the result is 2, and no message about the name
    // is expected.
    void saveNameDialogCancel() {
        CmydlgSave dlg;
        dlg.m_settingName = "A";
        ModalHook::expect<CmydlgSave>([](CmydlgSave& d) {
            d.setText(1045, "C");
            d.clickButton(2);
        });
        QCOMPARE(dlg.DoModal(), 2);
    }
};

QTEST_MAIN(SheetPagesTest)
#include "test_sheet_pages.moc"
