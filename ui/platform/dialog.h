// The dialog base. A dialog class derives from plat::CDialog, names its
// template, binds its command handlers and exchanges its members:
//
//   class CmydlgEdit : public plat::CDialog {
//   public:
//       CmydlgEdit() : CDialog(res::kEditDialog) { onCommand(1015, [this] { OnButtonOk(); }); }
//   protected:
//       void DoDataExchange(plat::DataExchange& dx) override { dx.textUtf8(1013, m_outputName); }
//       void OnOK() override {}  // Enter does nothing
//   };
//   CmydlgEdit dlg; dlg.m_outputName = ...; if (dlg.DoModal() == 1015) ...
//
// Lifecycle: the controls are built from the template when the dialog is
// constructed, and OnInitDialog runs once, when the dialog is first shown
// (DoModal), created modelessly (Create) or placed in a property sheet as a
// page. The default OnInitDialog shows the members (UpdateData(false));
// returning true puts the focus on the first control of the tab order.
// Each control keeps its template position; one whose text needs more room
// than its template width is widened, and its frames and the dialog with it.
// Every text is plain text, UTF-8. Buttons, check boxes and radio buttons
// send their id as a command when clicked: a handler bound with onCommand
// runs, else id 1 runs OnOK and id 2 runs OnCancel. Escape and the close box
// send 2 (not while control 2 is disabled); Enter sends the default button's
// id, 1 when the template has none, unless the focus is on an enabled push
// button, which Enter (and Space) then presses. A radio group is one tab
// stop, its checked button (else its first); the arrow keys move within the
// group and check the button they reach, as a click does. OnOK by default
// fetches the data and ends with 1; OnCancel ends with 2.
// In a test with the ModalHook started, DoModal hands the built and
// initialised dialog to the queued answer instead of running a modal loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "ui/platform/command.h"
#include "ui/platform/controls.h"
#include "ui/platform/window.h"

namespace plat {

class CDialog;

namespace detail {
class DialogAccess;  // how a backend reaches a dialog's handlers
}  // namespace detail

// Dialogs built from now on use this face in place of the template's and its
// substitutes (tests and pictures name each face); empty gives them back.
void setDialogFace(const std::string& family);

// "次の文字はこのプログラムで扱えないため、使えません：…" naming the
// characters of text that code page 932 cannot hold.
std::string refusal(const std::string& text);

// A colour of the screen, 0-255 each.
struct Colour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Colour&) const = default;
};

// One run of data exchange between a dialog's controls and its members.
// A failed fetch shows its message, puts the focus on the control and stops
// the run; later calls do nothing and UpdateData returns false.
class DataExchange {
public:
    DataExchange(CDialog& dialog, bool saveAndValidate) : m_dialog(dialog), m_save(saveAndValidate) {}
    bool saving() const { return m_save; }
    bool failed() const { return m_failed; }
    CDialog& dialog() const { return m_dialog; }

    // Edit box or static text, as code page 932 bytes; text that cp932
    // cannot hold is refused.
    void text(int id, std::string& member);
    // The same as UTF-8 text.
    void textUtf8(int id, std::string& member);

    // Drop-down list: fetch gives the selected entry's bytes (its own, else
    // its text in cp932; empty when none is selected); show selects the
    // first entry that begins with the text, letter case ignored, and keeps
    // the selection when none does.
    void comboText(int id, std::string& member);
    // Check box: 0 clear, 1 checked.
    void check(int id, int& member);

    // Ends the run with a message (for a dialog's own checks).
    void fail(int id, const std::string& message);

private:
    void find(int id) const;

    CDialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

class CDialog : public Window {
public:
    explicit CDialog(int templateId, Window* parent = nullptr);
    // From a template of the caller's, which must outlive the dialog.
    explicit CDialog(const res::DialogTemplate& dialogTemplate, Window* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog modally; returns the value given to EndDialog.
    int DoModal();
    // Builds and initialises the dialog without a modal loop (shown by the caller).
    void Create();
    bool isCreated() const { return m_initialised; }

    // saveAndValidate: controls to members, else members to controls.
    bool UpdateData(bool saveAndValidate = true);

    int templateId() const { return m_templateId; }
    const res::DialogTemplate& dialogTemplate() const { return *m_template; }

    bool hasItem(int id) const;
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    int isButtonChecked(int id) const;  // 0 or 1
    void checkButton(int id, int state);

    // The text of an edit box, static, button or group box (a drop-down
    // list's selected entry), UTF-8.
    std::string text(int id) const;
    void setText(int id, const std::string& text);
    // selectAll: an edit box's whole text is selected too.
    void focusItem(int id, bool selectAll = false);
    // No control of the dialog keeps the focus.
    void clearItemFocus();

    // The control of that id as its kind.
    ComboBox comboBox(int id) const { return {*this, id}; }
    ListView listView(int id) const { return {*this, id}; }
    ProgressBar progressBar(int id) const { return {*this, id}; }
    UpDown upDown(int id) const { return {*this, id}; }

    // A static of the template drawn as a solid colour in a one-pixel black frame.
    void setSwatch(int id, Colour colour);
    // Paints the dialog again soon (OnPaint runs first).
    void redraw();

    // A command of the window's own context menu (the right button on a free
    // spot), in the order added; owned by the dialog.
    Command& addCommand(std::string name, const std::string& text);
    std::vector<Command*> commands() const;
    // Shows the menu at a place of control id and returns once it is closed.
    void popUpMenu(const Menu& menu, int id, Point at);
    // The title bar's minimise button; the window's icon by resource number.
    void setMinimizeBox(bool shown);
    void setIcon(int iconId);

    // Binds a handler to the commands of a control.
    void onCommand(int id, std::function<void()> handler);
    // Sends a command as a click of control id would.
    void command(int id);
    // Clicks an enabled button (tests use this); false when it is disabled or missing.
    bool clickButton(int id);

    // The backend's own control of that id as the backend's type T, null
    // when it is none; defined by the backend, for itself and its tests.
    template <class T>
    T* item(int id) const;

    std::string promptDescription() const override;
    void answerByDefault() override;

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    // Before the dialog's own area is painted; its controls are painted after.
    virtual void OnPaint() {}
    // The dialog ends, whatever ends it (EndDialog, a button, the close box).
    virtual void OnDestroy() {}

private:
    friend class detail::DialogAccess;
    void initialise();

    int m_templateId;
    const res::DialogTemplate* m_template;
    bool m_initialised = false;
    std::map<int, std::function<void()>> m_handlers;
    std::vector<std::unique_ptr<Command>> m_commands;
};

}  // namespace plat
