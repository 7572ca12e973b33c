// The Font-and-colour page of the settings sheet: font face, style and size
// from the font chooser, text and background colours from the colour chooser.
#pragma once

#include <string>
#include <string_view>

#include "ui/platform/choosers.h"
#include "ui/setting_page.h"

// A chooser's colour (red in the lowest byte) as six lower-case hex digits, red first.
std::string colorText(unsigned colorRef);
// The colour a colour text paints: pairs red, green, blue of digits "0"-"9" and
// capitals "A"-"F"; any other character, or one missing, counts 0.
plat::Colour colorFromText(std::string_view text);
// Whole points from tenths, the remainder dropped.
std::string sizeText(int tenths);

class CmypageDesign : public CSettingPage {
public:
    CmypageDesign();

    // The colours the swatches were last painted with.
    plat::Colour textSwatch() const { return m_textRgb; }
    plat::Colour backSwatch() const { return m_backRgb; }

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnPaint() override;

private:
    void OnColor(std::string& member);
    void OnFont();

    plat::Colour m_textRgb;
    plat::Colour m_backRgb;

    // The font chooser starts from the font chosen last in this run, whatever
    // the page or the setting; at the first use, from the page's own font.
    static plat::Font s_fontRecord;
    static bool s_fontFirstUse;
};
