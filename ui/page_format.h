// The Format page of the settings sheet: alignment, the four margins, line
// and letter spacing with their units.
#pragma once

#include <string>

#include "ui/setting_page.h"

class QLineEdit;

namespace plat {
class ComboBox;
class UpDown;
}  // namespace plat

class CmypageKakkou : public CSettingPage {
    Q_OBJECT
public:
    CmypageKakkou();

    // m_values.textAlign is set by loading and by the radio buttons only.

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    // A margin typed as text that would not read back from the file is refused.
    bool CanApply() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnPaint();

    QLineEdit* m_marginTopEdit = nullptr;
    QLineEdit* m_marginLeftEdit = nullptr;
    QLineEdit* m_marginRightEdit = nullptr;
    QLineEdit* m_marginBottomEdit = nullptr;
    plat::UpDown* m_marginTopArrows = nullptr;
    plat::UpDown* m_marginLeftArrows = nullptr;
    plat::UpDown* m_marginRightArrows = nullptr;
    plat::UpDown* m_marginBottomArrows = nullptr;
    plat::ComboBox* m_lineSpacingList = nullptr;
    plat::ComboBox* m_lineSpacingUnitList = nullptr;
    plat::ComboBox* m_letterSpacingList = nullptr;
    plat::ComboBox* m_letterSpacingUnitList = nullptr;

    // Set at start and whenever a sheet with this page closes: the next first
    // paint of the page gives the arrows their range before the margins show.
    static bool s_upDownInit;
};
