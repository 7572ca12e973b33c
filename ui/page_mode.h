// The Mode page of the settings sheet: document mode, extension and its case,
// the four characters that become entities, links and katakana widening.
#pragma once

#include <string>

#include "ui/setting_page.h"

class CmypageMode : public CSettingPage {
public:
    CmypageMode();

protected:
    bool OnInitDialog() override;
    // Refuses OK while an option is unset, so no empty value is ever saved.
    bool CanApply() override;
};
