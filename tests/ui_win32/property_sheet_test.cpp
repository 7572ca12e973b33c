// The platform layer's settings sheet on the system's property sheet: its
// tabs and buttons in the program's words, the pages whole inside it, when
// pages are made and told, refusals that keep it open, a tab the system
// shows by itself, and a sheet nobody expected.
#include <windows.h>
// After windows.h, which they take for granted.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "tests/ui_win32/layout_check.h"
#include "ui/platform/application.h"
#include "ui/platform/modal_hook.h"
#include "ui/platform/property_sheet.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/sheet_frame.h"

namespace {

using namespace win32test;
using plat::ModalHook;

// A page that writes what it is told into the log, and refuses when asked to.
class RecordingPage : public plat::CPropertyPage {
public:
    RecordingPage(int templateId, std::vector<std::string>& log)
        : CPropertyPage(templateId), m_log(log), m_name(std::to_string(templateId)) {}
    bool refuseToLeave = false;
    bool refuseToApply = false;

protected:
    bool OnInitDialog() override {
        m_log.push_back("init " + m_name);
        return CPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        m_log.push_back("show " + m_name);
        return CPropertyPage::OnSetActive();
    }
    bool OnKillActive() override {
        m_log.push_back("leave " + m_name);
        return !refuseToLeave && CPropertyPage::OnKillActive();
    }
    bool CanApply() override { return !refuseToApply; }
    void OnOK() override { m_log.push_back("ok " + m_name); }
    void OnCancel() override { m_log.push_back("cancel " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

struct SettingsSheet : plat::CPropertySheet {
    explicit SettingsSheet(int startPage = 0) : CPropertySheet("設定", nullptr, startPage) {
        AddPage(&mode);
        AddPage(&design);
        AddPage(&format);
    }
    std::vector<std::string> log;
    RecordingPage mode{res::kModePage, log};
    RecordingPage design{res::kDesignPage, log};
    RecordingPage format{res::kFormatPage, log};
};

HWND windowOf(const plat::Window& w) { return w.backend() ? w.backend()->window() : nullptr; }

RECT placeIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool shown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE); }

// Runs the sheet with the hook, answered by answer; returns its result.
int run(SettingsSheet& sheet, const std::function<void(plat::CPropertySheet&)>& answer) {
    ModalHook::start();
    ModalHook::expect<plat::CPropertySheet>(answer);
    const int result = sheet.DoModal();
    for (const std::string& p : ModalHook::finish()) ADD_FAILURE() << p;
    return result;
}

TEST(Win32Sheet, ShowsThePagesBehindTabsWithOnlyOkAndCancelInTheProgramsWords) {
    SettingsSheet sheet;
    int previews = 0;
    sheet.addButton("プレビュー", "preview", [&] { ++previews; });
    const int result = run(sheet, [&](plat::CPropertySheet& s) {
        HWND window = windowOf(s);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(utf8(windowText(window)), "設定");
        EXPECT_EQ(s.GetActiveIndex(), 0);
        HWND tabs = PropSheet_GetTabControl(window);
        ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
        for (int i = 0; i < 3; ++i) {
            wchar_t text[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(utf8(text), s.GetPage(i)->caption());
        }
        HWND ok = GetDlgItem(window, IDOK);
        EXPECT_EQ(utf8(windowText(ok)), "OK");
        EXPECT_EQ(utf8(windowText(GetDlgItem(window, IDCANCEL))), "キャンセル");
        EXPECT_TRUE(shown(ok));
        EXPECT_TRUE(shown(GetDlgItem(window, IDCANCEL)));
        EXPECT_FALSE(shown(GetDlgItem(window, korimbe::win32ui::kApplyNowId)));
        EXPECT_FALSE(shown(GetDlgItem(window, IDHELP)));
        EXPECT_FALSE(s.clickButton(korimbe::win32ui::kApplyNowId));
        // Drawn in the pages' face, not the sheet's own.
        auto face = [](HWND of) {
            LOGFONTW f{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(of, WM_GETFONT, 0, 0)), sizeof(f), &f);
            return utf8(f.lfFaceName);
        };
        EXPECT_EQ(face(ok), sheet.mode.dialogTemplate().fontFace);
        EXPECT_EQ(face(GetDlgItem(window, IDCANCEL)), sheet.mode.dialogTemplate().fontFace);

        // The program's own button stands at the left of the row, clear of OK.
        HWND preview = nullptr;
        for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (utf8(windowText(c)) == "プレビュー") preview = c;
        ASSERT_TRUE(shown(preview));
        const RECT previewPlace = placeIn(window, preview);
        const RECT okPlace = placeIn(window, ok);
        EXPECT_EQ(previewPlace.top, okPlace.top);
        EXPECT_LT(previewPlace.right, okPlace.left);
        EXPECT_TRUE(s.clickButton(GetDlgCtrlID(preview)));
        EXPECT_EQ(previews, 1);
        EXPECT_FALSE(s.isEnded());

        // The mode page, grown to fit, lies whole inside the sheet, above its buttons.
        HWND page = windowOf(sheet.mode);
        ASSERT_TRUE(IsWindowVisible(page));
        expectCaptionsFit(page, sheet.mode.dialogTemplate());
        expectClearOfEachOther(page, sheet.mode.dialogTemplate());
        RECT client{};
        GetClientRect(window, &client);
        for (HWND control : childrenOf(page)) {
            const RECT c = placeIn(window, control);
            RECT inside{};
            IntersectRect(&inside, &c, &client);
            EXPECT_TRUE(EqualRect(&inside, &c)) << utf8(windowText(control));
            EXPECT_LT(c.bottom, okPlace.top) << utf8(windowText(control));
        }
        EXPECT_TRUE(s.SetActivePage(2));
        EXPECT_FALSE(IsWindowVisible(page));
        EXPECT_TRUE(s.clickButton(IDCANCEL));
    });
    EXPECT_EQ(result, 2);
}

// Only the pages shown are made and told: OK leaves the active page, then
// tells every made page in order; Cancel tells them without leaving.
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
        SettingsSheet sheet;
        const int result = run(sheet, [&](plat::CPropertySheet& s) {
            EXPECT_TRUE(s.SetActivePage(2));
            EXPECT_TRUE(s.SetActivePage(0));
            EXPECT_FALSE(sheet.design.isCreated()) << "never shown, never made";
            EXPECT_TRUE(s.clickButton(c.button));
            EXPECT_TRUE(s.isEnded());
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(sheet.log, c.log);
    }
}

TEST(Win32Sheet, APageThatRefusesKeepsTheSheetOpenOnIt) {
    SettingsSheet sheet(2);
    const int result = run(sheet, [&](plat::CPropertySheet& s) {
        ASSERT_EQ(s.GetActiveIndex(), 2);
        sheet.format.refuseToLeave = true;
        EXPECT_FALSE(s.SetActivePage(0));
        EXPECT_EQ(s.GetActiveIndex(), 2);
        sheet.format.refuseToLeave = false;
        ASSERT_TRUE(s.SetActivePage(0));
        ASSERT_TRUE(s.SetActivePage(2));
        // The first made page that may not end the sheet becomes the active one.
        sheet.mode.refuseToApply = true;
        sheet.log.clear();
        EXPECT_TRUE(s.clickButton(IDOK));
        EXPECT_FALSE(s.isEnded());
        EXPECT_EQ(s.GetActiveIndex(), 0);
        sheet.mode.refuseToApply = false;
        EXPECT_TRUE(s.clickButton(IDOK));
        EXPECT_TRUE(s.isEnded());
    });
    EXPECT_EQ(result, 1);
    // Left by OK, left again for the page that refused, which nothing told
    // of OK; then OK told every made page: as the Qt backend does.
    EXPECT_EQ(sheet.log, (std::vector<std::string>{"leave 131", "leave 131", "show 106", "leave 106",
                                                   "ok 106", "ok 131"}));
}

// A tab the system shows by itself (a click, Ctrl+Tab) is followed, or
// taken back when the page left refuses.
TEST(Win32Sheet, ATabTheSystemShowsIsFollowedOrTakenBack) {
    SettingsSheet sheet;
    const int result = run(sheet, [&](plat::CPropertySheet& s) {
        HWND window = windowOf(s);
        HWND tabs = PropSheet_GetTabControl(window);
        PropSheet_SetCurSel(window, nullptr, 1);
        plat::processEvents();
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_TRUE(sheet.design.isCreated());
        sheet.design.refuseToLeave = true;
        PropSheet_SetCurSel(window, nullptr, 2);
        plat::processEvents();
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1) << "the tab taken back";
        EXPECT_FALSE(sheet.format.isCreated());
        EXPECT_TRUE(s.clickButton(IDCANCEL));
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(sheet.log.back(), "cancel 130");
}

TEST(Win32Sheet, ASheetNobodyExpectedIsReportedAndCancelled) {
    SettingsSheet sheet;
    ModalHook::start();
    EXPECT_EQ(sheet.DoModal(), 2);
    const std::vector<std::string> problems = ModalHook::finish();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "unexpected prompt: property sheet \"設定\"");
    EXPECT_EQ(sheet.log.back(), "cancel 106");
}

}  // namespace
