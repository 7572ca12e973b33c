// A sheet of pages behind tabs, with OK and Cancel.
//
//   class Cmysheet : public plat::CPropertySheet {
//   public:
//       Cmysheet() : CPropertySheet(std::string("設定")) { AddPage(&m_first); AddPage(&m_second); }
//       CmypageFirst m_first;   // each a plat::CPropertyPage on its own template
//       CmypageSecond m_second;
//   };
//   Cmysheet sheet; if (sheet.DoModal() == 1) use(sheet.m_first.m_value, ...);
//
// Lifecycle of a page: its window is created, and OnInitDialog runs, the
// first time it becomes the active page; a page the user never selects stays
// uncreated. Every activation, the first included, runs OnSetActive (members
// to controls); every deactivation (another tab, OK) runs OnKillActive
// (controls to members), which may refuse and keep the page.
// OK: the active page is left, every created page is asked CanApply in page
// order (the first that refuses becomes the active page and the sheet stays
// open), then OnOK runs on every created page and the sheet ends with 1.
// Cancel, Escape and the close box run OnCancel on every created page and end
// with 2. Enter is OK wherever the focus is (a focused button is pressed).
// Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and
// Ctrl+Page Up the one before, wrapping at either end.
// Tests answer the sheet as a prompt: SetActivePage(i) as a click on tab i,
// clickButton(1) for OK, clickButton(2) for Cancel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/platform/dialog.h"
#include "ui/platform/window.h"

namespace plat {

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(int templateId);

    // The tab text: the template's caption.
    std::string caption() const;
    CPropertySheet* sheet() const { return m_sheet; }

protected:
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    // Whether the sheet may end with OK; a page that refuses tells the user why.
    virtual bool CanApply() { return true; }
    // The sheet's OK and Cancel, for a page whose window exists. The page
    // data was fetched when the page was left, so neither ends anything.
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
};

class CPropertySheet : public Window {
public:
    // The caption as a string resource number, or as text; selectPage is the
    // page shown first.
    explicit CPropertySheet(int captionId, Window* parent = nullptr, int selectPage = 0);
    explicit CPropertySheet(const std::string& caption, Window* parent = nullptr, int selectPage = 0);
    // The pages are members of the derived sheet and are gone by now; nothing
    // here may touch them.
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // As a click on the tab; false when the active page refused to be left.
    bool SetActivePage(int index);

    // 1 for OK, 2 for Cancel.
    int DoModal();

    // A button of the sheet's own at the left of the button row, before the
    // sheet is shown; name identifies it to tests (the objectName on Qt).
    void addButton(const std::string& text, const std::string& name, std::function<void()> clicked);
    // 1 OK, 2 Cancel; false when it is disabled or no such button.
    bool clickButton(int id);

    // OK and Cancel as their buttons press them (the backend calls these).
    void pressOK();
    void pressCancel();

    std::string promptDescription() const override;
    void answerByDefault() override { pressCancel(); }

private:
    std::vector<CPropertyPage*> m_pages;
    int m_startPage;
    int m_active = -1;
};

}  // namespace plat
