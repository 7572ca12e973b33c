// The system's colour chooser (ChooseColorW), as a prompt tests can answer.
//
//   win32ui::ColorDialog colour(win32ui::ColorDialog::rgb(255, 255, 255));
//   if (colour.doModal() == 1) use(colour.color());   // red in the lowest byte
//
// The custom colours are one set for the whole run, as the system's own
// chooser keeps them between openings. With the ModalHook started nothing is
// shown: the queued answer calls choose(...) or cancel().
#pragma once

#include <windows.h>

#include <string>

#include "ui/platform/win32/modal_hook.h"

namespace korimbe::win32ui {

class ColorDialog : public Prompt {
public:
    // A colour as one number: red in the lowest byte, green in the next, blue in the third.
    static unsigned rgb(int red, int green, int blue);

    explicit ColorDialog(unsigned initial = 0, HWND owner = nullptr)
        : m_initial(initial), m_color(initial), m_owner(owner) {}

    int doModal();  // 1 when a colour was chosen, 2 when cancelled
    unsigned color() const { return m_color; }
    unsigned initialColor() const { return m_initial; }

    void choose(unsigned color) {
        m_color = color & 0xFFFFFF;
        m_result = 1;
    }
    void cancel() { m_result = 2; }

    std::string promptDescription() const override { return "colour chooser"; }
    void answerByDefault() override { cancel(); }

private:
    unsigned m_initial;
    unsigned m_color;
    HWND m_owner;
    int m_result = 2;
};

}  // namespace korimbe::win32ui
