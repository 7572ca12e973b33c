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

    QCheckBox* m_linkBox = nullptr;
    QCheckBox* m_quoteBox = nullptr;
    QCheckBox* m_upperBox = nullptr;
    QCheckBox* m_ltBox = nullptr;
    QCheckBox* m_widenBox = nullptr;
    QCheckBox* m_gtBox = nullptr;
    QCheckBox* m_ampBox = nullptr;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    // Refuses OK while an option is unset, so no empty value is ever saved.
    bool CanApply() override;
};
