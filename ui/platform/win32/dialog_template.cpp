#include "ui/platform/win32/dialog_template.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "ui/platform/win32/fit_text.h"

namespace korimbe::win32ui {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), n);
    return text;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}

const wchar_t* windowClass(res::Kind kind) {
    switch (kind) {
        case res::Kind::PushButton:
        case res::Kind::DefPushButton:
        case res::Kind::GroupBox:
        case res::Kind::RadioButton:
        case res::Kind::CheckBox:
            return WC_BUTTONW;
        case res::Kind::Edit:
            return WC_EDITW;
        case res::Kind::Static:
        case res::Kind::CenterStatic:
        case res::Kind::Icon:
            return WC_STATICW;
        case res::Kind::ComboBox:
            return WC_COMBOBOXW;
        case res::Kind::ListView:
            return WC_LISTVIEWW;
        case res::Kind::Progress:
            return PROGRESS_CLASSW;
        case res::Kind::UpDown:
            return UPDOWN_CLASSW;
    }
    return WC_STATICW;
}

DWORD controlStyle(const res::ControlTemplate& control) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.style & res::kGroup) style |= WS_GROUP;
    switch (control.kind) {
        case res::Kind::PushButton:
            return style | WS_TABSTOP | BS_PUSHBUTTON;
        case res::Kind::DefPushButton:
            return style | WS_TABSTOP | BS_DEFPUSHBUTTON;
        case res::Kind::GroupBox:
            return style | BS_GROUPBOX;
        case res::Kind::RadioButton:
            return style | WS_TABSTOP | BS_AUTORADIOBUTTON;
        case res::Kind::CheckBox:
            return style | WS_TABSTOP | BS_AUTOCHECKBOX;
        case res::Kind::Edit:
            style |= WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
            if (control.style & res::kReadOnly) style |= ES_READONLY;
            if (control.style & res::kUpperCase) style |= ES_UPPERCASE;
            return style;
        case res::Kind::Static:
            return style | SS_LEFT;
        case res::Kind::CenterStatic:
            return style | SS_CENTER;
        case res::Kind::Icon:
            return style | SS_ICON;
        case res::Kind::ComboBox:
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            if (control.style & res::kSort) style |= CBS_SORT;
            return style;
        case res::Kind::ListView:
            style |= WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS;
            if (!(control.style & res::kMultiSelect)) style |= LVS_SINGLESEL;
            return style;
        case res::Kind::Progress:
            return style | WS_BORDER;
        case res::Kind::UpDown:
            // The partner edit always shows the number.
            style |= UDS_SETBUDDYINT;
            if (control.style & res::kUdWrap) style |= UDS_WRAP;
            if (control.style & res::kUdAlignRight) style |= UDS_ALIGNRIGHT;
            if (control.style & res::kUdAutoBuddy) style |= UDS_AUTOBUDDY;
            if (control.style & res::kUdArrowKeys) style |= UDS_ARROWKEYS;
            return style;
    }
    return style;
}

DWORD groupedStyle(const res::ControlTemplate& control, bool& inRadioGroup) {
    DWORD style = controlStyle(control);
    const bool radio = control.kind == res::Kind::RadioButton;
    if (radio) {
        // A group is one tab stop, its first button's until one is checked
        // (checking moves it, and keeps the group one stop: keepRadioTabStops).
        if (!inRadioGroup || (control.style & res::kGroup))
            style |= WS_GROUP | WS_TABSTOP;
        else
            style &= ~static_cast<DWORD>(WS_TABSTOP);
    } else if (inRadioGroup) {
        // The group ends here, for the arrows and for the buttons' own unchecking.
        style |= WS_GROUP;
    }
    inRadioGroup = radio;
    return style;
}

std::wstring controlTitle(const res::ControlTemplate& control) {
    switch (control.kind) {
        case res::Kind::Icon:
        case res::Kind::ListView:
        case res::Kind::Progress:
        case res::Kind::UpDown:
        case res::Kind::ComboBox:
            return {};
        default:
            return widen(control.text ? control.text : "");
    }
}

namespace {

void put(std::vector<WORD>& out, WORD w) { out.push_back(w); }

void putDword(std::vector<WORD>& out, DWORD d) {
    out.push_back(LOWORD(d));
    out.push_back(HIWORD(d));
}

void putString(std::vector<WORD>& out, const std::wstring& text) {
    for (wchar_t c : text) out.push_back(static_cast<WORD>(c));
    out.push_back(0);
}

// Items start on a DWORD boundary of the template.
void align(std::vector<WORD>& out) {
    if (out.size() % 2) out.push_back(0);
}

WORD clampUnits(int units) { return static_cast<WORD>(units < 0 ? 0 : units > 0x7FFF ? 0x7FFF : units); }

}  // namespace

std::vector<WORD> buildTemplate(const res::DialogTemplate& dialog, DWORD style) {
    std::vector<WORD> out;
    out.reserve(256);
    // DLGTEMPLATEEX: version 1, signature 0xFFFF.
    put(out, 1);
    put(out, 0xFFFF);
    putDword(out, 0);  // help id
    putDword(out, 0);  // extended style
    putDword(out, style);
    put(out, static_cast<WORD>(dialog.controls.size()));
    put(out, 0);  // x
    put(out, 0);  // y
    put(out, clampUnits(dialog.cx));
    put(out, clampUnits(dialog.cy));
    put(out, 0);  // no menu
    put(out, 0);  // the dialog class
    putString(out, widen(dialog.caption ? dialog.caption : ""));
    put(out, static_cast<WORD>(dialog.pointSize));
    put(out, FW_NORMAL);
    // Italic, then the character set: the faces are Japanese ones.
    put(out, static_cast<WORD>(SHIFTJIS_CHARSET << 8));
    putString(out, widen(dialog.fontFace ? dialog.fontFace : ""));

    bool inRadioGroup = false;
    for (const res::ControlTemplate& c : dialog.controls) {
        align(out);
        putDword(out, 0);  // help id
        putDword(out, 0);  // extended style
        putDword(out, groupedStyle(c, inRadioGroup));
        put(out, static_cast<WORD>(c.x));
        put(out, static_cast<WORD>(c.y));
        put(out, clampUnits(c.cx));
        put(out, clampUnits(c.cy));
        putDword(out, static_cast<DWORD>(c.id));
        putString(out, windowClass(c.kind));
        if (c.kind == res::Kind::Icon) {
            // The icon resource by number, which the static loads from the program.
            put(out, 0xFFFF);
            put(out, static_cast<WORD>(std::atoi(c.text ? c.text : "0")));
        } else {
            putString(out, controlTitle(c));
        }
        put(out, 0);  // no creation data
    }
    return out;
}

void keepRadioTabStops(HWND dialog) {
    auto isRadio = [](HWND c) {
        return (static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
               SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON;
    };
    auto setStop = [](HWND c, bool stop) {
        const auto style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
        const DWORD wanted = stop ? style | WS_TABSTOP : style & ~static_cast<DWORD>(WS_TABSTOP);
        if (wanted != style) SetWindowLongW(c, GWL_STYLE, static_cast<LONG>(wanted));
    };
    std::vector<HWND> group;
    auto settle = [&] {
        if (group.empty()) return;
        HWND stop = group.front();
        for (HWND c : group)
            if (SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED) stop = c;
        for (HWND c : group) setStop(c, c == stop);
        group.clear();
    };
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!isRadio(c)) {
            settle();
            continue;
        }
        if (GetWindowLongW(c, GWL_STYLE) & WS_GROUP) settle();
        group.push_back(c);
    }
    settle();
}

bool initCommonControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                                                    ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    return done;
}

void fillComboBoxes(HWND window, const res::DialogTemplate& dialog) {
    for (const res::ControlTemplate& c : dialog.controls) {
        if (c.kind != res::Kind::ComboBox || c.items.empty()) continue;
        HWND combo = GetDlgItem(window, c.id);
        for (const std::string& item : c.items) {
            const std::wstring text = widen(item);
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
}

HWND createDialogAsIs(const res::DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param) {
    if (!initCommonControls()) return nullptr;
    const std::vector<WORD> bytes = buildTemplate(dialog);
    HWND window = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner, proc, param);
    if (window) fillComboBoxes(window, dialog);
    return window;
}

HWND createDialog(const res::DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param) {
    return createDialogAsIs(fitTemplate(dialog), owner, proc, param);
}

}  // namespace korimbe::win32ui
