// The platform's colour and font choosers, as prompts tests can answer.
//
//   plat::ColorDialog colour(plat::ColorDialog::rgb(255, 255, 255));
//   if (colour.DoModal() == 1) use(colour.GetColor());   // red in the lowest byte
//
//   plat::FontDialog chooser(&record, "太字", this);
//   chooser.setSizeRange(8, 72);
//   if (chooser.DoModal() == 1) use(chooser.GetFaceName(), chooser.GetSize(), chooser.GetStyleName());
//
// In a ModalHook answer: choose(...) or cancel(), or (on a backend that
// shows one) drive the chooser's window and press its OK or Cancel.
#pragma once

#include <string>

#include "ui/platform/dialog.h"
#include "ui/platform/modal_hook.h"
#include "ui/platform/window.h"

namespace plat {

namespace detail {
class FontChooserBackend;  // the chooser's window while it is shown
}  // namespace detail

// A font by its family, size in points and style.
struct Font {
    std::string family;
    double points = 0;
    bool bold = false;
    bool italic = false;
};
// The font a dialog's text is drawn in.
Font fontOf(const CDialog& dialog);

class ColorDialog : public Prompt {
public:
    // A colour as one number: red in the lowest byte, green in the next, blue in the third.
    static unsigned rgb(int red, int green, int blue);

    explicit ColorDialog(unsigned initial = 0, Window* parent = nullptr)
        : m_initial(initial), m_color(initial), m_parent(parent) {}

    int DoModal();  // 1 when a colour was chosen, 2 when cancelled
    unsigned GetColor() const { return m_color; }
    unsigned initialColor() const { return m_initial; }

    void choose(Colour colour) {
        m_color = rgb(colour.red, colour.green, colour.blue);
        m_result = 1;
    }
    void cancel() { m_result = 2; }

    std::string promptDescription() const override { return "colour chooser"; }
    void answerByDefault() override { cancel(); }

private:
    unsigned m_initial;
    unsigned m_color;
    Window* m_parent;
    int m_result = 2;
};

// Faces by family name alone, the four styles for every face (a browser
// emboldens and slants any face), sizes in whole points. OK with a size that
// is no whole number in the range is refused with the size message. Style
// names are reported as a Japanese system names them: "標準", "太字", "斜体"
// or "太字 斜体", from the chosen font's weight and slant.
class FontDialog : public Prompt {
public:
    // record is the starting font and receives the choice on OK; style, when
    // it is one of the four names, sets the starting weight and slant.
    FontDialog(Font* record, const std::string& style, Window* parent = nullptr);
    void setSizeRange(int minPoints, int maxPoints);

    int DoModal();  // 1 when a font was chosen, 2 when cancelled

    std::string GetFaceName() const { return familyName(m_chosen.family); }
    int GetSize() const;  // tenths of a point
    std::string GetStyleName() const { return styleName(m_chosen); }
    static std::string styleName(const Font& font);
    // The family alone, without the foundry some font lists add ("Nimbus Roman [urw]").
    static std::string familyName(const std::string& listed);
    // The size message: a whole number of points in the range.
    static std::string sizeMessage(int minPoints, int maxPoints);
    std::string sizeMessage() const { return sizeMessage(m_minPoints, m_maxPoints); }
    int minPoints() const { return m_minPoints; }
    int maxPoints() const { return m_maxPoints; }

    // The font the chooser starts from.
    const Font& startFont() const { return m_start; }
    // The chooser's window while it is shown (in a ModalHook answer), else null.
    detail::FontChooserBackend* chooser() const { return m_chooser; }

    // Accepts the font, or shows why not (a size outside the range) and returns false.
    bool choose(const Font& font);
    void cancel() { m_result = 2; }
    bool sizeAllowed(const Font& font) const;

    std::string promptDescription() const override { return "font chooser"; }
    void answerByDefault() override { cancel(); }

private:
    Font* m_record;
    Font m_start;
    Font m_chosen;
    Window* m_parent;
    detail::FontChooserBackend* m_chooser = nullptr;
    int m_minPoints = 0;
    int m_maxPoints = 0;  // 0: no limit
    int m_result = 2;
};

}  // namespace plat
