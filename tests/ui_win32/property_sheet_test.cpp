// The settings sheet's pages on the system's property sheet: its tabs and
// buttons, when pages are made and told, refusals that keep it open, and
// the ModalHook that hands it to a test.
#include "ui/platform/win32/property_sheet.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "tests/ui_win32/layout_check.h"

namespace {

using korimbe::win32ui::ModalHook;
using korimbe::win32ui::Sheet;
using korimbe::win32ui::SheetPage;
using namespace win32test;

// A page that writes what it is told into the log, and refuses when asked to.
class RecordingPage : public SheetPage {
public:
    RecordingPage(int templateId, std::vector<std::string>& log)
        : SheetPage(*res::findDialog(templateId)), m_log(log), m_name(std::to_string(templateId)) {}
    bool refuseToLeave = false;
    bool refuseToApply = false;

protected:
    void onInitDialog() override { m_log.push_back("init " + m_name); }
    bool onSetActive() override {
        m_log.push_back("show " + m_name);
        return true;
    }
    bool onKillActive() override {
        m_log.push_back("leave " + m_name);
        return !refuseToLeave;
    }
    bool canApply() override { return !refuseToApply; }
    void onOK() override { m_log.push_back("ok " + m_name); }
    void onCancel() override { m_log.push_back("cancel " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

struct SettingsSheet {
    explicit SettingsSheet(int startPage = 0) : sheet("設定", startPage) {
        sheet.addPage(&mode);
        sheet.addPage(&design);
        sheet.addPage(&format);
    }
    std::vector<std::string> log;
    RecordingPage mode{res::kModePage, log};
    RecordingPage design{res::kDesignPage, log};
    RecordingPage format{res::kFormatPage, log};
    korimbe::win32ui::Sheet sheet;
};

// Runs the sheet with the hook, answered by answer; returns its result.
int run(Sheet& sheet, const std::function<void(Sheet&)>& answer) {
    ModalHook::start();
    ModalHook::expect<Sheet>(answer);
    const int result = sheet.doModal();
    const std::vector<std::string> problems = ModalHook::finish();
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return result;
}

RECT placeIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool shown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE); }

TEST(Win32Sheet, ShowsThePagesBehindTabsWithOnlyOkAndCancelInTheProgramsWords) {
    SettingsSheet s;
    int previews = 0;
    s.sheet.addButton("プレビュー", "preview", [&] { ++previews; });
    const int result = run(s.sheet, [&](Sheet& sheet) {
        HWND window = sheet.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(utf8(windowText(window)), "設定");
        HWND tabs = PropSheet_GetTabControl(window);
        ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
        for (int i = 0; i < 3; ++i) {
            wchar_t text[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(utf8(text), sheet.page(i)->caption());
        }
        EXPECT_EQ(utf8(windowText(sheet.buttonWindow(IDOK))), "OK");
        EXPECT_EQ(utf8(windowText(sheet.buttonWindow(IDCANCEL))), "キャンセル");
        EXPECT_TRUE(shown(sheet.buttonWindow(IDOK)));
        EXPECT_TRUE(shown(sheet.buttonWindow(IDCANCEL)));
        EXPECT_FALSE(shown(sheet.buttonWindow(korimbe::win32ui::kApplyNowId)));
        EXPECT_FALSE(shown(sheet.buttonWindow(IDHELP)));
        EXPECT_FALSE(sheet.clickButton(korimbe::win32ui::kApplyNowId));

        // The program's own button stands at the left of the row, clear of OK.
        HWND preview = sheet.buttonWindow("preview");
        ASSERT_TRUE(shown(preview));
        EXPECT_EQ(utf8(windowText(preview)), "プレビュー");
        const RECT previewPlace = placeIn(window, preview);
        const RECT okPlace = placeIn(window, sheet.buttonWindow(IDOK));
        EXPECT_EQ(previewPlace.top, okPlace.top);
        EXPECT_LT(previewPlace.right, okPlace.left);
        EXPECT_TRUE(sheet.clickButton(GetDlgCtrlID(preview)));
        EXPECT_EQ(previews, 1);
        EXPECT_FALSE(sheet.isEnded());

        // The page shown is the grown mode page, whole inside the sheet.
        HWND page = s.mode.window();
        ASSERT_NE(page, nullptr);
        expectCaptionsFit(page, s.mode.dialogTemplate());
        expectClearOfEachOther(page, s.mode.dialogTemplate());
        RECT client{};
        GetClientRect(window, &client);
        const RECT pagePlace = placeIn(window, page);
        RECT inside{};
        IntersectRect(&inside, &pagePlace, &client);
        EXPECT_TRUE(EqualRect(&inside, &pagePlace));
        EXPECT_LT(pagePlace.bottom, okPlace.top);
        for (HWND control : childrenOf(page)) {
            const RECT c = placeIn(window, control);
            IntersectRect(&inside, &c, &pagePlace);
            EXPECT_TRUE(EqualRect(&inside, &c)) << utf8(windowText(control));
        }
        EXPECT_TRUE(sheet.clickButton(IDCANCEL));
    });
    EXPECT_EQ(result, 2);
}

TEST(Win32Sheet, APageIsMadeWhenFirstShownAndOkOrCancelTellsEveryMadePage) {
    struct Case {
        int button;
        int result;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {IDOK,
         1,
         {"init 106", "show 106", "leave 106", "init 131", "show 131", "leave 131", "show 106", "leave 106",
          "ok 106", "ok 131"}},
        {IDCANCEL,
         2,
         {"init 106", "show 106", "leave 106", "init 131", "show 131", "leave 131", "show 106", "cancel 106",
          "cancel 131"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button == IDOK ? "OK" : "Cancel");
        SettingsSheet s;
        const int result = run(s.sheet, [&](Sheet& sheet) {
            EXPECT_EQ(sheet.activePage(), 0);
            EXPECT_TRUE(sheet.setActivePage(2));
            EXPECT_TRUE(sheet.setActivePage(0));
            EXPECT_EQ(s.design.window(), nullptr) << "never shown, never made";
            EXPECT_TRUE(sheet.clickButton(c.button));
            EXPECT_TRUE(sheet.isEnded());
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(s.log, c.log);
        EXPECT_EQ(s.mode.window(), nullptr) << "the pages go with the sheet";
    }
}

TEST(Win32Sheet, APageThatRefusesKeepsTheSheetOpenOnIt) {
    SettingsSheet s(2);
    const int result = run(s.sheet, [&](Sheet& sheet) {
        ASSERT_EQ(sheet.activePage(), 2);
        s.format.refuseToLeave = true;
        EXPECT_FALSE(sheet.setActivePage(0));
        EXPECT_EQ(sheet.activePage(), 2);
        s.format.refuseToLeave = false;
        ASSERT_TRUE(sheet.setActivePage(0));
        ASSERT_TRUE(sheet.setActivePage(2));

        // The first made page that may not end the sheet becomes the active one.
        s.mode.refuseToApply = true;
        s.log.clear();
        EXPECT_TRUE(sheet.clickButton(IDOK));
        EXPECT_FALSE(sheet.isEnded());
        EXPECT_EQ(sheet.activePage(), 0);
        for (const std::string& entry : s.log) EXPECT_EQ(entry.rfind("ok", 0), std::string::npos) << entry;

        s.mode.refuseToApply = false;
        EXPECT_TRUE(sheet.clickButton(IDOK));
        EXPECT_TRUE(sheet.isEnded());
    });
    EXPECT_EQ(result, 1);
}

TEST(Win32Sheet, ASheetNobodyExpectedIsReportedAndCancelled) {
    SettingsSheet s;
    ModalHook::start();
    EXPECT_EQ(s.sheet.doModal(), 2);
    const std::vector<std::string> problems = ModalHook::finish();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "unexpected prompt: property sheet \"設定\"");
    EXPECT_EQ(s.log.back(), "cancel 106");
}

}  // namespace
