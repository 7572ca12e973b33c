// The Format page of the settings sheet: alignment, the four margins, line
// and letter spacing with their units.
#pragma once

#include <string>

#include "ui/setting_page.h"

class CmypageKakkou : public CSettingPage {
public:
    CmypageKakkou();

    // m_values.textAlign is set by loading and by the radio buttons only.

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnPaint() override;
    // A margin typed as text that would not read back from the file is refused.
    bool CanApply() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Set at start and whenever a sheet with this page closes: the next first
    // paint of the page gives the arrows their range before the margins show.
    static bool s_upDownInit;
};
