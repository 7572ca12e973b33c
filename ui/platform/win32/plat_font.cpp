// The font chooser of choosers.h on Win32: the program's own, as on Linux:
// the faces by family name, the four styles for every face (a browser
// emboldens and slants any face), a size typed in whole points.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "ui/platform/choosers.h"
#include "ui/platform/message_box.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/controls.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/dialog_window.h"

namespace plat {

namespace w = korimbe::win32ui;

namespace detail {

namespace {

constexpr int kFaces = 1101;
constexpr int kStyles = 1102;
constexpr int kSize = 1103;
// The position is the style: 1 for bold plus 2 for italic, so 3 is both. onInitDialog and
// selected() rely on this order.
const char* const kStyleNames[] = {"標準", "太字", "斜体", "太字 斜体"};

// Built once, on first use. The buttons' ids 1 and 2 are IDOK and IDCANCEL, which the handler for
// IDOK depends on. The style box goes without kSort because its row numbers carry meaning.
const res::DialogTemplate& chooserTemplate() {
    static const res::DialogTemplate t{0,
                                       "フォント",
                                       206,
                                       74,
                                       "ＭＳ Ｐゴシック",
                                       9,
                                       {
                                           {-1, res::Kind::Static, "フォント名", 7, 7, 120, 9},
                                           {kFaces, res::Kind::ComboBox, "", 7, 18, 120, 120, res::kSort},
                                           {-1, res::Kind::Static, "スタイル", 133, 7, 66, 9},
                                           {kStyles, res::Kind::ComboBox, "", 133, 18, 66, 60},
                                           {-1, res::Kind::Static, "サイズ", 7, 37, 40, 9},
                                           {kSize, res::Kind::Edit, "", 7, 48, 30, 14},
                                           {1, res::Kind::DefPushButton, "OK", 93, 52, 50, 14, res::kGroup},
                                           {2, res::Kind::PushButton, "キャンセル", 149, 52, 50, 14},
                                       }};
    return t;
}

// Windows reports a family once for each character set it supports, so a set gathers the names and
// drops the repeats. It reaches the callback through the LPARAM, since a lambda that captures
// cannot serve as a Windows callback. Returning 1 goes on to the next font.
std::vector<std::string> screenFaces() {
    std::set<std::string> faces;
    HDC dc = GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
            // A face named with '@' is the same face set vertically.
            if (font->lfFaceName[0] != L'@')
                reinterpret_cast<std::set<std::string>*>(data)->insert(w::narrow(font->lfFaceName));
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
    return {faces.begin(), faces.end()};
}

}  // namespace

class FontChooserBackend : public w::DialogWindow {
public:
    FontChooserBackend(FontDialog& dialog, const Font& start)
        : DialogWindow(chooserTemplate()), m_dialog(dialog), m_start(start) {
        onCommand(IDOK, [this] { accept(); });
    }
    // What the lists and the size box show.
    Font selected() const {
        Font f;
        f.family = w::combo::entryText(item(kFaces), w::combo::curSel(item(kFaces)));
        // No selection is negative and counts as 0, the plain style.
        const int style = std::max(0, w::combo::curSel(item(kStyles)));
        f.bold = style == 1 || style == 3;
        f.italic = style == 2 || style == 3;
        const std::string size = itemText(kSize);
        // Only digits, and at most five of them, reach std::stoi, so it can neither throw nor
        // overflow. "12" gives 12, while "12pt", "-3" and an empty box give 0.
        f.points =
            !size.empty() && size.find_first_not_of("0123456789") == std::string::npos && size.size() < 6
                ? std::stoi(size)
                : 0;
        return f;
    }

protected:
    bool onInitDialog() override {
        for (const std::string& face : screenFaces()) w::combo::insertString(item(kFaces), -1, face);
        // The selection follows the filling, as a face can only be selected once it is in the
        // list.
        w::combo::selectString(item(kFaces), m_start.family);
        for (const char* name : kStyleNames) w::combo::insertString(item(kStyles), -1, name);
        w::combo::setCurSel(item(kStyles), (m_start.bold ? 1 : 0) + (m_start.italic ? 2 : 0));
        // The box takes whole points, so 10.5 is shown as 11. A start without a positive size
        // leaves it empty.
        if (m_start.points > 0) setItemText(kSize, std::to_string(std::lround(m_start.points)));
        return true;
    }

private:
    // A size that is no whole number in the range is refused with its message.
    void accept() {
        // The dialog closes with 1 only when choose() accepts the font; otherwise it stays open
        // for another try.
        if (m_dialog.choose(selected())) endDialog(1);
    }

    FontDialog& m_dialog;
    Font m_start;
};

}  // namespace detail

int FontDialog::DoModal() {
    // 2 is IDCANCEL, so the result is a cancel until a choice replaces it.
    m_result = 2;
    HWND owner = m_parent && m_parent->backend() ? m_parent->backend()->window() : nullptr;
    detail::FontChooserBackend chooser(*this, m_start);
    if (ModalHook::active()) {
        // The chooser is shown while the answer chooses (or drives its window).
        if (chooser.create(owner)) ShowWindow(chooser.window(), SW_SHOW);
        m_chooser = &chooser;
        ModalHook::answer(*this);
        // The chooser is a local of this call, so the pointer must not outlive it.
        m_chooser = nullptr;
        return m_result;
    }
    // OK keeps the choice through choose(); anything else ends without one.
    if (chooser.doModal(owner) != 1) m_result = 2;
    return m_result;
}

// Reads back the font the dialog's window really uses. Without a window, or with no font set on
// it, the result is a default Font.
Font fontOf(const CDialog& dialog) {
    Font f;
    HWND window = dialog.backend() ? dialog.backend()->window() : nullptr;
    auto font = window ? reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONTW record{};
    if (!font || !GetObjectW(font, sizeof(record), &record)) return f;
    f.family = w::narrow(record.lfFaceName);
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    // A negative lfHeight is the character height in pixels, hence the absolute value. At 96 dots
    // per inch, -12 gives 12 * 72 / 96 = 9 points, and -13 gives 9.75, rounded to 10.
    f.points = std::round(std::abs(record.lfHeight) * 72.0 / std::max(1, dpi));
    // Weights from semibold up count as bold, as Font knows only bold or not.
    f.bold = record.lfWeight >= FW_SEMIBOLD;
    f.italic = record.lfItalic != 0;
    return f;
}

}  // namespace plat
