/*
 * Packs colours into one number and runs the system's colour chooser or, under the ModalHook, a
 * queued answer; both leave their outcome in the same members.
 */
#include "ui/platform/win32/choosers.h"

#include <commdlg.h>

namespace korimbe::win32ui {

// Each part keeps its low eight bits: (255, 128, 0) gives 255 + 32768 = 33023, and 256 becomes 0.
unsigned ColorDialog::rgb(int red, int green, int blue) {
    return static_cast<unsigned>(red & 0xFF) | static_cast<unsigned>(green & 0xFF) << 8 |
           static_cast<unsigned>(blue & 0xFF) << 16;
}

int ColorDialog::doModal() {
    // Stands unless choose() runs, so a chooser that is closed or fails counts as cancelled and
    // keeps the former colour.
    m_result = 2;
    if (ModalHook::active()) {
        ModalHook::answer(*this);
        return m_result;
    }
    static COLORREF custom[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = m_owner ? m_owner : GetActiveWindow();
    choice.rgbResult = static_cast<COLORREF>(m_initial);
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT;  // starts on the colour given
    if (ChooseColorW(&choice)) choose(static_cast<unsigned>(choice.rgbResult));
    return m_result;
}

}  // namespace korimbe::win32ui
