// The Mode page of the settings sheet: document mode, extension and its case,
// the four characters that become entities, links and katakana widening.
#pragma once

#include <string>

#include "ui/setting_page.h"

class QCheckBox;

class CmypageMode : public CSettingPage {
    Q_OBJECT
public:
    CmypageMode();

    QCheckBox* m_linkBox = nullptr;   // 1027
    QCheckBox* m_quoteBox = nullptr;  // 1023
    QCheckBox* m_upperBox = nullptr;  // 1048
    QCheckBox* m_ltBox = nullptr;     // 1024
    QCheckBox* m_widenBox = nullptr;  // 1026
    QCheckBox* m_gtBox = nullptr;     // 1025
    QCheckBox* m_ampBox = nullptr;    // 1022

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    // Refuses OK while an option is unset, so no empty value is ever saved.
    bool CanApply() override;
};
