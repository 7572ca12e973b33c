// The dialog base. A dialog class derives from plat::CDialog, names its
// template, binds its command handlers and exchanges its members:
//
//   class CmydlgEdit : public plat::CDialog {
//   public:
//       CmydlgEdit() : CDialog(res::kEditDialog) { onCommand(1015, [this] { OnButtonOk(); }); }
//   protected:
//       void DoDataExchange(plat::DataExchange& dx) override { dx.text(1013, m_outputName); }
//       void OnOK() override {}  // Enter does nothing
//   };
//   CmydlgEdit dlg; dlg.m_outputName = ...; if (dlg.DoModal() == 1015) ...
//
// Lifecycle: the widgets are built from the template and OnInitDialog runs
// once, when the dialog is first shown (DoModal), created modelessly
// (Create) or placed inside another widget as a page (CreateAsChild).
// The default OnInitDialog shows the members (UpdateData(false)); returning
// true puts the focus on the first control of the tab order.
// Each control keeps its template position; one whose text needs more room
// than its template width is widened, and its frames and the dialog with it.
// Every text is plain text. Each control's objectName is its decimal id; statics and group boxes
// without an id have none. Buttons, check boxes and radio buttons send their
// id as a command when clicked: a handler bound with onCommand runs, else
// id 1 runs OnOK and id 2 runs OnCancel. Escape and the close box send 2
// (not while control 2 is disabled); Enter sends the default button's id, 1
// when the template has none, unless the focus is on an enabled push button,
// which Enter (and Space) then presses. A radio group is one tab stop, its
// checked button (else its first); the arrow keys move within the group and
// check the button they reach, as a click does. OnOK by default fetches the data and ends with 1;
// OnCancel ends with 2.
// In a test with the ModalHook started, DoModal hands the built and
// initialised dialog to the queued answer instead of running exec().
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "res/templates.h"
#include "ui/platform/command.h"
#include "ui/platform/controls.h"
#include "ui/platform/modal_dialog.h"

class QAbstractButton;
class QButtonGroup;
class QPushButton;

namespace plat {

class CDialog;

// Pixel sizes of dialog units for one font: horizontal units are a quarter of
// the font's average character width, vertical units an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}
    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};

// The font a template asks for, with Japanese gothic faces of this machine as
// substitutes when the family itself is not installed.
QFont dialogFont(const char* face, int pointSize);
// The narrowest window whose title bar shows the whole caption beside the
// window's icon and buttons, as title bars commonly lay them out.
int captionWidth(const QString& caption, const QFont& font);

// Dialogs built from now on use this face in place of the template's and its
// substitutes (tests and pictures name each face); empty gives them back.
void setDialogFace(const QString& family);

// "次の文字はこのプログラムで扱えないため、使えません：…" naming the
// characters of text that code page 932 cannot hold.
QString refusal(const QString& text);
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

    // Attaches the control to a member pointer (once).
    template <class T>
    void control(int id, T*& member);

    // Edit box or static text.
    void text(int id, QString& member);
    // The same as UTF-8 text.
    void textUtf8(int id, std::string& member);
    // The same as code page 932 bytes; text that cp932 cannot hold is refused.
    void text(int id, std::string& member);

    // Drop-down list: fetch gives the selected entry's text (empty when none
    // is selected); show selects the first entry that begins with the text,
    // letter case ignored, and keeps the selection when none does.
    void comboText(int id, QString& member);
    void comboText(int id, std::string& member);
    // Check box: 0 clear, 1 checked.
    void check(int id, int& member);

    // Ends the run with a message (for a dialog's own checks).
    void fail(int id, const QString& message);
    void fail(int id, const std::string& message);

private:
    QWidget* find(int id);

    CDialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

// Where a window stands on the screen and how large it is, in pixels.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

class CDialog : public ModalDialog {
    Q_OBJECT
public:
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    // From a template of the caller's, which must outlive the dialog.
    explicit CDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog modally; returns the value given to EndDialog.
    int DoModal();
    // Builds and initialises the dialog without a modal loop (shown by the caller).
    void Create();
    // Builds and initialises the dialog as a child widget (a property page).
    void CreateAsChild(QWidget* parent);
    bool isCreated() const { return m_initialised; }

    // saveAndValidate: controls to members, else members to controls.
    bool UpdateData(bool saveAndValidate = true);

    int templateId() const { return m_templateId; }

    WindowPlace place() const;
    // Moves the window there, kept on a screen; a dialog of fixed size keeps its size.
    void setPlace(const WindowPlace& place);
    const DialogUnits& units() const { return m_units; }

    QWidget* item(int id) const;
    template <class T>
    T* item(int id) const {
        return qobject_cast<T*>(item(id));
    }
    QPushButton* button(int id) const;
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    QString itemText(int id) const;
    void setItemText(int id, const QString& text);

    int isButtonChecked(int id) const;  // 0 or 1
    void checkButton(int id, int state);

    // The text of an edit box, static, button or group box, UTF-8.
    std::string text(int id) const;
    void setText(int id, const std::string& text);
    void focusItem(int id);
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

    QString promptDescription() const override;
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

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether an arrow key moved within a radio group.
    bool moveInRadioGroup(QObject* watched, QKeyEvent* event);
    void updateRadioTabStops();
    void reject() override;
    void accept() override;
    void done(int result) override;

private:
    void build();
    bool buildControls();  // false when a text made its control wider
    void fitToControls();
    void initialise();
    void focusFirstControl();
    int defaultCommandId() const;

    int m_templateId;
    const res::DialogTemplate* m_template;
    DialogUnits m_units;
    bool m_initialised = false;
    std::map<int, QWidget*> m_items;
    std::vector<QWidget*> m_tabOrder;  // every created control, template order
    struct Placed {
        QWidget* widget;
        QRect rect;  // where the template put it, before it grew for its text
    };
    std::vector<Placed> m_placed;
    std::vector<QButtonGroup*> m_radioGroups;
    bool m_fitting = false;
    int m_shift = 0;  // how far the controls were moved to stay centred
    std::map<int, std::function<void()>> m_handlers;
    std::map<int, Colour> m_swatches;
    std::vector<std::unique_ptr<Command>> m_commands;
};

template <class T>
void DataExchange::control(int id, T*& member) {
    if (!member) member = m_dialog.item<T>(id);
}

}  // namespace plat
