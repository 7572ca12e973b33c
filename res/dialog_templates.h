// Dialog templates by number, in plain C++ so that every backend reads the
// same data. A template lists a dialog's controls in tab order with positions
// in dialog units; the platform layer turns it into windows.
//
// To add a dialog: append a DialogTemplate to the table in templates.cpp.
#pragma once

#include <string>
#include <vector>

namespace res {

enum class Kind {
    PushButton,
    DefPushButton,  // the dialog's default button (Enter presses it)
    Edit,
    Static,        // left-aligned text
    CenterStatic,  // centred text
    GroupBox,
    Icon,      // text holds the icon number, e.g. "128"
    ComboBox,  // drop-down list: entries cannot be typed
    ListView,  // report view
    Progress,
    RadioButton,  // automatic radio button
    CheckBox,     // automatic check box
    UpDown,       // arrows that step the number in the edit before it
};

// Edits always scroll sideways and up-downs always write their number into
// the partner edit; statics and groups never take the focus, other kinds do.
enum Style : unsigned {
    kGroup = 1u << 0,         // first control of a group (radio buttons)
    kReadOnly = 1u << 1,      // edit cannot be typed into
    kSort = 1u << 2,          // combo box: names added by sort go to their sorted place
    kMultiSelect = 1u << 3,   // list view: several rows selectable
    kUdWrap = 1u << 4,        // up-down: wraps from one end of its range to the other
    kUdAlignRight = 1u << 5,  // up-down: sits against the edit's right edge
    kUdAutoBuddy = 1u << 6,   // up-down: partner is the control before it
    kUdArrowKeys = 1u << 7,   // up-down: arrow keys in the edit step it
    kUpperCase = 1u << 8,     // edit: shows and gives back every letter as a capital
};

struct ControlTemplate {
    int id;  // control id; -1 for statics and group boxes without one
    Kind kind;
    const char* text;  // UTF-8; '&' marks the access key, "&&" is one '&'
    int x, y, cx, cy;  // dialog units
    unsigned style = 0;
    std::vector<std::string> items = {};  // drop-down entries that belong to the template (UTF-8)
};

struct DialogTemplate {
    int id;
    const char* caption;   // UTF-8
    int cx, cy;            // dialog units
    const char* fontFace;  // UTF-8
    int pointSize;
    std::vector<ControlTemplate> controls;  // tab order
    // The controls stay centred when the dialog is wider than the template
    // (for its caption).
    bool centreContents = false;
};

// Every dialog but the settings sheet's.
const std::vector<DialogTemplate>& dialogTemplates();
// String resource id (UTF-8), empty when there is none.
const char* stringText(int id);
// Null when no template has the number.
const DialogTemplate* findDialog(int id);
// The settings sheet's pages and its save-name dialog (sheet_templates.cpp).
const std::vector<DialogTemplate>& sheetTemplates();

// Resource numbers.
constexpr int kAboutDialog = 100;
constexpr int kAboutString = 101;
constexpr int kMainDialog = 102;
constexpr int kModePage = 106;
constexpr int kAppIcon = 128;
constexpr int kEditDialog = 129;
constexpr int kDesignPage = 130;
constexpr int kFormatPage = 131;
constexpr int kSaveDialog = 133;
constexpr int kDoneDialog = 134;
constexpr int kEncodingPage = 135;
constexpr int kFolderDialog = 136;
constexpr int kProgressDialog = 137;

}  // namespace res
