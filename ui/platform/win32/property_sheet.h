// A sheet of pages behind tabs on the system's property sheet, its pages
// made from res/'s templates in memory (grown to fit their texts, fit_text.h).
//
//   class ModePage : public win32ui::SheetPage { ... overrides ... };
//   win32ui::Sheet sheet("設定");
//   sheet.addPage(&mode); sheet.addPage(&design);
//   sheet.addButton("プレビュー", "preview", [&] { ... });
//   if (sheet.doModal(owner) == 1) use(...);
//
// Only OK and Cancel are offered, captioned "OK" and "キャンセル" whatever
// the system's language; no Apply, no Help. The sheet's tabs and buttons are
// drawn in the pages' font.
// Lifecycle of a page: its window is made, and onInitDialog runs, the first
// time it becomes the active page; a page the user never selects stays
// unmade. Every activation runs onSetActive; every deactivation (another
// tab, OK) runs onKillActive, which may refuse and keep the page.
// OK: the active page is left, every made page is asked canApply in page
// order (the first that refuses becomes the active page and the sheet stays
// open), then onOK runs on every made page and the sheet ends with 1.
// Cancel, Escape and the close box run onCancel on every made page and end
// with 2.
// With the ModalHook started, doModal makes the sheet modeless and hands it
// to the queued answer, which ends it with clickButton.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "ui/platform/win32/modal_hook.h"

namespace korimbe::win32ui {

class Sheet;

// The id the system gives a sheet's Apply button.
constexpr int kApplyNowId = 0x3021;

// What every sheet on the system's property sheet does once it is made:
// OK, キャンセル, 適用 and ヘルプ in the program's words;
void captionSheetButtons(HWND sheet);
// the pages' room, the tabs and the sheet grown by what pages (in pixels)
// lack, the buttons moved with their corner (the system sizes the room in
// the sheet's own font, which may be smaller than the pages').
void growSheetForPages(HWND sheet, SIZE pages);

class SheetPage {
public:
    // The template must outlive the page.
    explicit SheetPage(const res::DialogTemplate& dialogTemplate) : m_template(&dialogTemplate) {}
    virtual ~SheetPage() = default;
    SheetPage(const SheetPage&) = delete;
    SheetPage& operator=(const SheetPage&) = delete;

    const res::DialogTemplate& dialogTemplate() const { return *m_template; }
    // The tab text: the template's caption.
    std::string caption() const { return m_template->caption ? m_template->caption : ""; }
    // Null until the page is first shown, and again once the sheet has ended.
    HWND window() const { return m_window; }
    Sheet* sheet() const { return m_sheet; }

protected:
    virtual void onInitDialog() {}
    virtual bool onSetActive() { return true; }
    virtual bool onKillActive() { return true; }
    virtual bool canApply() { return true; }
    virtual void onOK() {}
    virtual void onCancel() {}
    virtual void onCommand(int /*id*/, int /*code*/) {}

private:
    friend class Sheet;
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR notify(const NMHDR& header);

    const res::DialogTemplate* m_template;
    Sheet* m_sheet = nullptr;
    HWND m_window = nullptr;
};

class Sheet : public Prompt {
public:
    explicit Sheet(std::string caption, int startPage = 0);
    ~Sheet() override;
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    void addPage(SheetPage* page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    SheetPage* page(int index) const;

    // A button of the sheet's own at the left of the button row, added before
    // the sheet is shown; buttonWindow(name) finds it.
    void addButton(std::string text, std::string name, std::function<void()> clicked);

    int doModal(HWND owner = nullptr);  // 1 OK, 2 Cancel, -1 when the sheet could not be made

    HWND window() const { return m_window; }
    int activePage() const;
    // As a click on the tab; false when the active page refused to be left.
    bool setActivePage(int index);
    // As a click on OK (1), Cancel (2) or a button of addButton (its window
    // text's id); false when the button is missing or disabled.
    bool clickButton(int id);
    // IDOK, IDCANCEL, kApplyNowId, IDHELP or a button of addButton by id.
    HWND buttonWindow(int id) const;
    HWND buttonWindow(const std::string& name) const;
    bool isEnded() const { return m_result != 0; }
    int result() const { return m_result; }

    std::string promptDescription() const override;
    void answerByDefault() override { clickButton(IDCANCEL); }

private:
    friend class SheetPage;
    struct Extra {
        std::string text;
        std::string name;
        std::function<void()> clicked;
        int id;
        HWND window = nullptr;
    };

    static int CALLBACK callback(HWND window, UINT message, LPARAM lParam);
    static LRESULT CALLBACK subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void initialised(HWND window);
    void pageMade(SheetPage& page);
    void growForPages(HWND page);
    void fitPage(SheetPage& page);
    // A page's PSN_APPLY: the result to give the sheet.
    LONG_PTR apply(SheetPage& page);
    void reset(SheetPage& page);
    void ended();

    std::string m_caption;
    int m_startPage;
    std::vector<SheetPage*> m_pages;
    std::vector<Extra> m_extra;
    std::vector<std::vector<WORD>> m_templates;  // the pages' bytes while the sheet lives
    std::vector<SIZE> m_pageUnits;               // each page's size in its dialog units
    SIZE m_pageSize{0, 0};                       // the pages' room in pixels
    HWND m_window = nullptr;
    HFONT m_font = nullptr;  // the pages' font, owned by the first page's window
    bool m_checked = false;  // every page agreed to OK; onOK is running
    int m_applied = 0;       // pages that took OK so far
    int m_result = 0;
};

}  // namespace korimbe::win32ui
