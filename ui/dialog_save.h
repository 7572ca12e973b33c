// Asks for the name to save the edited setting under: the same name replaces
// that setting, another name makes a new one.
#pragma once

#include <string>

#include "ui/platform/dialog.h"

class CmydlgSave : public plat::CDialog {
public:
    explicit CmydlgSave(plat::Window* parent = nullptr);

    static constexpr int kAccepted = 1015;  // DoModal's result when a name was accepted

    std::string m_settingName;  // cp932, taken exactly as typed

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
};
