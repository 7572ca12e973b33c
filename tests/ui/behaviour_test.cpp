// What the main window promises on every platform, through the platform
// layer's own types only (ids, texts, control views, the modal hook), so
// that the same source runs on each backend: the enabling rules, the item
// edit dialog's data exchange, Create with its pages, its count and its
// failures, Delete, the settings sheet, and the hook's account of the
// prompts; and the platform layer's own promises on a dialog of the test's:
// data exchange, drop-down lists, buttons, list cells, the bar and arrows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cp932/cp932.h"
#include "res/ids.h"
#include "settings/program_folder.h"
#include "settings/settings_file.h"
#include "tests/support/temp_dir.h"
#include "ui/dialog_save.h"
#include "ui/main_dialog.h"
#include "ui/messages.h"
#include "ui/platform/application.h"
#include "ui/platform/command.h"
#include "ui/platform/controls.h"
#include "ui/platform/desktop.h"
#include "ui/platform/files.h"
#include "ui/platform/message_box.h"
#include "ui/platform/modal_hook.h"
#include "ui/sheet.h"
#include "ui/small_dialogs.h"

namespace {

namespace ids = res::ids::main;
using plat::ModalHook;

constexpr int kListButtons[] = {ids::kRemoveFromList, ids::kCreate, ids::kEditItems};

std::string cp932(const char* utf8) { return korimbe::cp932::encode(utf8).value(); }
std::string text(const std::string& cp932Bytes) { return korimbe::cp932::decode(cp932Bytes).utf8; }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

class WindowBehaviour : public ::testing::Test {
protected:
    // The installed settings, and the setting "A" whose pages are .HTM.
    void SetUp() override {
        const std::string installed = korimbe::programFolder();
        writeFile(m_dir.path() + "korim1.ini", std::string(korimbe::kDefaultSettingName) + "\r\nA\r\n");
        writeFile(m_dir.path() + "korim2.ini", readFile(installed + "korim2.ini"));
        auto found = korimbe::SettingsFile(installed).find(korimbe::kDefaultSettingName);
        ASSERT_TRUE(found && found.value().found);
        korimbe::Setting a;
        found.value().copyInto(a);
        a.name = "A";
        a.extension = "2";
        a.upperCaseExtension = "1";
        ASSERT_TRUE(korimbe::SettingsFile(m_dir.path()).appendRecord(a).ok());
        std::filesystem::create_directory(m_dir.path() + "out");
        ModalHook::start();
    }
    void TearDown() override {
        const std::vector<std::string> problems = ModalHook::finish();
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }

    std::unique_ptr<CMainDlg> open() {
        auto d = std::make_unique<CMainDlg>(WindowFolders{folder(), folder() + "YourBox/"});
        d->setRunJobs(1);
        d->Create();
        d->setText(ids::kOutputFolder, folder() + "out/");
        return d;
    }
    std::string folder() const { return m_dir.path(); }
    std::string source(const char* name, const std::string& bytes = "text\r\n") const {
        writeFile(folder() + name, bytes);
        return folder() + name;
    }

    korimbe::testing::TempDir m_dir{"korimbe-window"};
};

std::vector<std::string> rowOf(const plat::ListView& list, int row) {
    return {list.text(row, 0), list.text(row, 1), list.text(row, 2)};
}

TEST_F(WindowBehaviour, StartsWithTheNamesOfTheFileAndTheListButtonsOff) {
    const auto d = open();
    const plat::ComboBox names = d->comboBox(ids::kSettingList);
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.entryBytes(0), std::string(korimbe::kDefaultSettingName));
    EXPECT_EQ(names.entryText(0), text(std::string(korimbe::kDefaultSettingName)));
    EXPECT_EQ(names.entryText(1), "A");
    EXPECT_EQ(names.curSel(), 0);
    for (int id : kListButtons) EXPECT_FALSE(d->isItemEnabled(id)) << id;
    EXPECT_TRUE(d->isItemEnabled(ids::kAddFiles));
    EXPECT_EQ(d->listView(ids::kFileList).rowCount(), 0);
}

// The page's name follows the selected setting's extension; the first file
// named goes on top; rows enable the list buttons and removing them all
// disables them again.
TEST_F(WindowBehaviour, AddedFilesTakeTheSelectedSettingsExtension) {
    const auto d = open();
    const plat::ListView list = d->listView(ids::kFileList);
    d->AddFilesInOrder({source("memo.txt"), source("b.txt")});
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(rowOf(list, 0), (std::vector<std::string>{folder() + "memo.txt", "memo.html", "memo"}));
    EXPECT_EQ(list.text(1, 1), "b.html");
    for (int id : kListButtons) EXPECT_TRUE(d->isItemEnabled(id)) << id;

    d->comboBox(ids::kSettingList).setCurSel(1);
    d->AddFilesInOrder({source("c.txt")});
    EXPECT_EQ(list.text(0, 1), "c.HTM");

    for (int row = 0; row < list.rowCount(); ++row) list.setRowSelected(row, true);
    ASSERT_TRUE(d->clickButton(ids::kRemoveFromList));
    EXPECT_EQ(list.rowCount(), 0);
    for (int id : kListButtons) EXPECT_FALSE(d->isItemEnabled(id)) << id;
}

// The edit dialog shows the row, refuses an empty page name with its
// message and stays open, and writes the name and title back on OK; its
// cancel button changes nothing.
TEST_F(WindowBehaviour, TheItemEditDialogExchangesTheRow) {
    const auto d = open();
    const plat::ListView list = d->listView(ids::kFileList);
    d->AddFilesInOrder({source("memo.txt")});
    list.setRowSelected(0, true);
    ModalHook::expect<CmydlgEdit>([&](CmydlgEdit& e) {
        EXPECT_EQ(e.text(res::ids::edit::kSourcePath), folder() + "memo.txt");
        EXPECT_EQ(e.text(res::ids::edit::kOutputName), "memo.html");
        EXPECT_EQ(e.text(res::ids::edit::kPageTitle), "memo");
        e.setText(res::ids::edit::kOutputName, "");
        ModalHook::expectMessage(ui::msg::enterOutputName());
        e.clickButton(res::ids::edit::kOk);
        EXPECT_FALSE(e.isEnded());
        e.setText(res::ids::edit::kOutputName, "日記.html");
        e.setText(res::ids::edit::kPageTitle, "今日の日記");
        e.clickButton(res::ids::edit::kOk);
    });
    ASSERT_TRUE(d->clickButton(ids::kEditItems));
    EXPECT_EQ(rowOf(list, 0), (std::vector<std::string>{folder() + "memo.txt", "日記.html", "今日の日記"}));

    ModalHook::expect<CmydlgEdit>([](CmydlgEdit& e) {
        e.setText(res::ids::edit::kPageTitle, "捨てる");
        e.clickButton(res::ids::edit::kCancel);
    });
    ASSERT_TRUE(d->clickButton(ids::kEditItems));
    EXPECT_EQ(list.text(0, 2), "今日の日記");
}

// Create writes every row's page, says how many in the completion box,
// then brings the bar back to 0 and enables the controls again.
TEST_F(WindowBehaviour, CreateWritesThePagesAndCountsThem) {
    const auto d = open();
    d->AddFilesInOrder({source("a.txt", "first\r\n"), source("b.txt", "second\r\n")});
    std::string count;
    ModalHook::expect<CmydlgDone>([&](CmydlgDone& done) {
        count = done.text(res::ids::done::kPageCount);
        done.clickButton(res::ids::kOk);
    });
    ASSERT_TRUE(d->clickButton(ids::kCreate));
    EXPECT_EQ(count, ui::msg::pagesMade(2));
    EXPECT_NE(readFile(folder() + "out/a.html").find("first"), std::string::npos);
    EXPECT_NE(readFile(folder() + "out/b.html").find("second"), std::string::npos);
    EXPECT_EQ(d->progressBar(ids::kProgress).pos(), 0);
    for (int id : {ids::kAddFiles, ids::kRemoveFromList, ids::kCreate, ids::kChangeSettings, ids::kEditItems,
                   ids::kDeleteSetting, res::ids::kCancel, ids::kFileList, ids::kSettingList})
        EXPECT_TRUE(d->isItemEnabled(id)) << id;
    EXPECT_TRUE(d->openFolderAction()->isEnabled());
}

// A row that fails is told in a message naming its file; the list stays as
// it was, the pages before it stay, and no completion box comes.
TEST_F(WindowBehaviour, AFailingRowIsShownAndTheListStays) {
    const auto d = open();
    const std::string missing = source("gone.txt");
    d->AddFilesInOrder({source("a.txt"), missing});
    std::filesystem::remove(missing);
    ModalHook::expectMessage();
    ASSERT_TRUE(d->clickButton(ids::kCreate));
    const std::vector<std::string> shown = ModalHook::shownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(missing), std::string::npos) << shown[0];
    EXPECT_EQ(d->listView(ids::kFileList).rowCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder() + "out/a.html"));
    EXPECT_TRUE(d->isItemEnabled(ids::kCreate));
}

// Delete removes the selected setting from the files and the list, the one
// before it selected; the built-in setting is refused with the store's message.
TEST_F(WindowBehaviour, DeleteDropsTheSettingButNotTheBuiltInOne) {
    const auto d = open();
    const plat::ComboBox names = d->comboBox(ids::kSettingList);
    names.setCurSel(1);
    ASSERT_TRUE(d->clickButton(ids::kDeleteSetting));
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.curSel(), 0);
    EXPECT_EQ(readFile(folder() + "korim1.ini"), std::string(korimbe::kDefaultSettingName) + "\r\n");

    ModalHook::expectMessage();
    ASSERT_TRUE(d->clickButton(ids::kDeleteSetting));
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(ModalHook::shownMessages().size(), 1u);
}

// The list's menu offers プレビュー for the row under the pointer, before the
// window's commands; the page it opens is that row's, and nothing goes to
// the output folder. A checkable command changes its mark when chosen.
TEST_F(WindowBehaviour, TheListsMenuPreviewsTheRowUnderThePointer) {
    const auto d = open();
    const plat::ListView list = d->listView(ids::kFileList);
    d->AddFilesInOrder({source("a.txt", "the first\r\n"), source("b.txt", "the second\r\n")});
    std::vector<std::string> opened;
    const plat::FileOpener previous = plat::setFileOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    ModalHook::expect<plat::MenuPrompt>([](plat::MenuPrompt& menu) {
        EXPECT_EQ(menu.names(), (std::vector<std::string>{"preview", "", "openOutputFolder", "addFolder",
                                                          "askBeforeOverwriting", "16"}));
        EXPECT_TRUE(menu.choose("preview"));
    });
    list.openContextMenu(1);
    ModalHook::expect<plat::MenuPrompt>([](plat::MenuPrompt& menu) {
        EXPECT_EQ(menu.names().front(), "openOutputFolder");
        EXPECT_TRUE(menu.choose("askBeforeOverwriting"));
    });
    list.openContextMenu(-1);
    plat::setFileOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(readFile(plat::encodeName(opened[0])).find("the second"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder() + "out"));
    EXPECT_FALSE(d->overwriteQuestionAction()->isChecked());
}

// Change settings: nothing without a selected setting; the sheet opens on
// the Mode page with the stored choices checked, a click on a plain mode
// tells what it turns off, and OK then the name rewrite that setting.
TEST_F(WindowBehaviour, TheSheetShowsTheStoredChoicesAndSavesTheEdit) {
    namespace mode = res::ids::mode;
    const auto d = open();
    const plat::ComboBox names = d->comboBox(ids::kSettingList);
    names.setCurSel(-1);
    ModalHook::expectMessage(ui::msg::chooseSettingToChange());
    ASSERT_TRUE(d->clickButton(ids::kChangeSettings));

    names.setCurSel(1);
    ModalHook::expect<Cmypsheet>([](Cmypsheet& sheet) {
        CmypageMode& page = sheet.m_pageMode;
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(page.isButtonChecked(mode::kHtm), 1);
        EXPECT_EQ(page.isButtonChecked(mode::kHtml), 0);
        EXPECT_EQ(page.isButtonChecked(mode::kUpperCase), 1);
        page.clickButton(mode::kLineBreaks);
        page.clickButton(mode::kHtml);
        page.clickButton(mode::kUpperCase);
        sheet.clickButton(res::ids::kOk);
    });
    // The prompts in the order they come: the message comes from the sheet.
    ModalHook::expectMessage(ui::msg::plainModeIgnoresLayout());
    ModalHook::expect<CmydlgSave>([](CmydlgSave& save) {
        EXPECT_EQ(save.text(res::ids::save::kSettingName), "A");
        save.clickButton(res::ids::kOk);
    });
    ASSERT_TRUE(d->clickButton(ids::kChangeSettings));
    const auto saved = korimbe::SettingsFile(folder()).find("A");
    ASSERT_TRUE(saved && saved.value().found);
    EXPECT_EQ(*saved.value().value(&korimbe::Setting::mode), "2");
    EXPECT_EQ(*saved.value().value(&korimbe::Setting::extension), "1");
    EXPECT_EQ(*saved.value().value(&korimbe::Setting::upperCaseExtension), "0");
    EXPECT_EQ(names.curSel(), 1);
    d->AddFilesInOrder({source("memo.txt")});
    EXPECT_EQ(d->listView(ids::kFileList).text(0, 1), "memo.html");
}

// Cancel on the sheet, or on the name it asks for after OK, writes nothing.
TEST_F(WindowBehaviour, ACancelledSheetOrNameWritesNothing) {
    const auto d = open();
    d->comboBox(ids::kSettingList).setCurSel(1);
    const std::string before = readFile(folder() + "korim2.ini");
    ModalHook::expect<Cmypsheet>([](Cmypsheet& sheet) {
        sheet.m_pageMode.clickButton(res::ids::mode::kHtml);
        sheet.clickButton(res::ids::kCancel);
    });
    ASSERT_TRUE(d->clickButton(ids::kChangeSettings));
    ModalHook::expect<Cmypsheet>([](Cmypsheet& sheet) {
        sheet.m_pageMode.clickButton(res::ids::mode::kHtml);
        sheet.clickButton(res::ids::kOk);
    });
    ModalHook::expect<CmydlgSave>([](CmydlgSave& save) { save.clickButton(res::ids::kCancel); });
    ASSERT_TRUE(d->clickButton(ids::kChangeSettings));
    EXPECT_EQ(readFile(folder() + "korim2.ini"), before);
}

// The hook tells every surprise: a prompt nobody expected, an answer of the
// wrong kind, a text that differs, a dialog left open, an expectation that
// never came.
TEST_F(WindowBehaviour, TheHookAccountsForEveryPrompt) {
    plat::messageBox("nobody asked");
    ModalHook::expect<CmydlgEdit>([](CmydlgEdit&) {});
    plat::messageBox("a message, not the dialog");
    ModalHook::expectMessage("this");
    plat::messageBox("that");
    ModalHook::expect<CAboutDlg>([](CAboutDlg&) {});  // leaves it open
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), 2);
    ModalHook::expectMessage();
    const std::vector<std::string> problems = ModalHook::finish();
    ASSERT_EQ(problems.size(), 5u) << joined(problems);
    EXPECT_NE(problems[0].find("unexpected prompt"), std::string::npos);
    EXPECT_NE(problems[1].find("another kind"), std::string::npos);
    EXPECT_NE(problems[2].find("\"that\""), std::string::npos);
    EXPECT_NE(problems[3].find("left open"), std::string::npos);
    EXPECT_NE(problems[4].find("never came"), std::string::npos);
    ModalHook::start();  // for TearDown
}

// ---- The platform layer's own promises, on a dialog of the test's own

using res::Kind;

const res::DialogTemplate kProbe{9001,
                                 "probe",
                                 200,
                                 130,
                                 "ＭＳ Ｐゴシック",
                                 9,
                                 {
                                     {1001, Kind::Edit, "", 10, 10, 80, 14},
                                     {1002, Kind::ComboBox, "", 10, 30, 80, 60, res::kSort},
                                     {1003, Kind::CheckBox, "check", 10, 50, 60, 10},
                                     {1004, Kind::RadioButton, "r0", 100, 10, 40, 10, res::kGroup},
                                     {1005, Kind::RadioButton, "r1", 100, 22, 40, 10},
                                     {1006, Kind::ListView, "", 10, 64, 120, 40, res::kMultiSelect},
                                     {1007, Kind::Progress, "", 140, 64, 50, 8},
                                     {1008, Kind::Edit, "", 140, 80, 30, 14},
                                     {1009, Kind::UpDown, "", 170, 80, 10, 14, res::kUdAutoBuddy},
                                     {1010, Kind::PushButton, "press", 140, 100, 40, 14},
                                 }};

class Probe : public plat::CDialog {
public:
    Probe() : CDialog(kProbe) {}
    std::string cp;     // cp932 bytes
    std::string combo;  // cp932 bytes
    int check = 0, r0 = 0, r1 = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override {
        dx.text(1001, cp);
        dx.comboText(1002, combo);
        dx.check(1003, check);
        dx.check(1004, r0);
        dx.check(1005, r1);
    }
};

class PlatformBehaviour : public ::testing::Test {
protected:
    void SetUp() override { ModalHook::start(); }
    void TearDown() override {
        const std::vector<std::string> problems = ModalHook::finish();
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
};

// Text the user left as shown keeps the bytes it came from (decoding is not
// one to one); changed text is encoded afresh; text cp932 cannot hold is
// refused with the message naming it, and the member stays.
TEST_F(PlatformBehaviour, TextExchangeKeepsBytesAndRefusesWhatCp932Lacks) {
    Probe d;
    d.cp = "\xFFx";  // 0xFF is no character: shown as U+FFFD
    d.Create();
    EXPECT_EQ(d.text(1001), "\xEF\xBF\xBDx");
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.cp, "\xFFx");
    d.setText(1001, "テキスト");
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.cp, cp932("テキスト"));
    d.setText(1001, "a😀b");
    ModalHook::expectMessage(plat::refusal("😀"));
    EXPECT_FALSE(d.UpdateData(true));
    EXPECT_EQ(d.cp, cp932("テキスト"));
}

// A drop-down list keeps each entry's bytes; the sort style places added
// names, letter case ignored; a prefix selects, or changes nothing.
TEST_F(PlatformBehaviour, DropDownEntriesKeepTheirBytesAndSort) {
    Probe d;
    const plat::ComboBox c = d.comboBox(1002);
    c.addString("b");
    c.addString("Abc");
    c.addString("abd");
    c.insertString(-1, "Ａ", "\x82\x60");
    c.addString("設定", "raw bytes");
    std::vector<std::string> entries;
    for (int i = 0; i < c.count(); ++i) entries.push_back(c.entryText(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"Abc", "abd", "b", "設定", "Ａ"}));
    EXPECT_EQ(c.entryText(99), "");
    d.combo = "AB";  // the first entry that begins so, any case
    d.Create();
    EXPECT_EQ(c.curSel(), 0);
    EXPECT_EQ(c.selectString("zz"), -1);
    EXPECT_EQ(c.selectString(""), -1);
    EXPECT_EQ(c.curSel(), 0);
    c.setCurSel(3);
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.combo, "raw bytes");
    c.setCurSel(4);
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.combo, "\x82\x60");
    c.setCurSel(1);
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.combo, "abd");
    c.deleteString(1);
    c.setCurSel(-1);
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.combo, "");
    EXPECT_EQ(c.count(), 4);
}

// Check boxes and radio buttons exchange 0 and 1; a click on a radio button
// checks it and clears the others of its group, and sends its command.
TEST_F(PlatformBehaviour, ButtonsExchangeTheirStateAndSendTheirCommands) {
    Probe d;
    std::vector<int> sent;
    d.onCommand(1005, [&] { sent.push_back(1005); });
    d.onCommand(1010, [&] { sent.push_back(1010); });
    d.check = 1;
    d.r0 = 1;
    d.Create();
    EXPECT_EQ(d.isButtonChecked(1003), 1);
    EXPECT_EQ(d.isButtonChecked(1004), 1);
    ASSERT_TRUE(d.clickButton(1005));
    ASSERT_TRUE(d.clickButton(1003));
    ASSERT_TRUE(d.UpdateData(true));
    EXPECT_EQ(std::vector<int>({d.check, d.r0, d.r1}), std::vector<int>({0, 0, 1}));
    d.enableItem(1010, false);
    EXPECT_FALSE(d.clickButton(1010));
    d.enableItem(1010, true);
    EXPECT_TRUE(d.clickButton(1010));
    EXPECT_EQ(sent, (std::vector<int>{1005, 1010}));
    d.command(1);  // OnOK: fetch, then end with 1
    EXPECT_TRUE(d.isEnded());
    EXPECT_EQ(d.modalResult(), 1);
}

// A list's cells keep the bytes they were given until their text is set.
TEST_F(PlatformBehaviour, ListCellsKeepTheirBytesUntilTheirTextChanges) {
    Probe d;
    const plat::ListView list = d.listView(1006);
    list.insertColumn(0, "a", 40);
    list.insertColumn(1, "b", 40);
    EXPECT_EQ(list.insertRow(0, {"first", "1"}), 0);
    EXPECT_EQ(list.insertRow(99, {"last", "2"}), 1);
    EXPECT_EQ(list.insertRow(0, {"top", "0"}), 0);
    list.setBytes(1, 0, "\x82\xA0");
    EXPECT_EQ(list.bytes(1, 0), "\x82\xA0");
    EXPECT_EQ(list.text(1, 0), "first");
    list.setText(1, 0, "changed");
    EXPECT_EQ(list.bytes(1, 0), "");
    EXPECT_EQ(list.text(5, 0), "");
    EXPECT_EQ(list.text(0, 7), "");
    list.setRowSelected(2, true);
    EXPECT_TRUE(list.isRowSelected(2));
    EXPECT_FALSE(list.isRowSelected(0));
    list.deleteRow(0);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.text(1, 0), "last");
    EXPECT_TRUE(list.isRowSelected(1));
}

// The bar steps and starts again from the bottom past the top; a new range
// keeps the position within it. The arrows write their number into the edit
// before them and read back what is typed there.
TEST_F(PlatformBehaviour, BarStepsAndArrowsCount) {
    Probe d;
    d.Create();
    const plat::ProgressBar bar = d.progressBar(1007);
    bar.setRangeTo(0, 100);
    EXPECT_EQ(bar.pos(), 0);
    bar.setStep(40);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        bar.stepIt();
        seen.push_back(bar.pos());
    }
    EXPECT_EQ(seen, (std::vector<int>{40, 80, 20}));
    bar.setPos(50);
    bar.setRangeTo(0, 10);
    EXPECT_EQ(bar.pos(), 10);

    const plat::UpDown arrows = d.upDown(1009);
    arrows.setRange(0, 500);
    arrows.setPos(7);
    EXPECT_EQ(d.text(1008), "7");
    d.setText(1008, "12");
    EXPECT_EQ(arrows.pos(), 12);
    d.setText(1008, "x");
    EXPECT_EQ(arrows.pos(), 7);
    arrows.setPos(900);
    EXPECT_EQ(d.text(1008), "500");
}

// The window system, once, for the tests that run (not for the listing).
class WindowSystem : public ::testing::Environment {
public:
    WindowSystem(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}
    void SetUp() override { m_app = std::make_unique<plat::Application>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<plat::Application> m_app;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WindowSystem(argc, argv));
    return RUN_ALL_TESTS();
}
