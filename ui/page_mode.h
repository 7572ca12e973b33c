// The Mode page of the settings sheet: document mode, extension and its case,
// the four characters that become entities, links and katakana widening.
#pragma once

#include <string>

#include "settings/program_folder.h"
#include "ui/platform/property_sheet.h"

class QCheckBox;

class CmypageMode : public plat::CPropertyPage {
    Q_OBJECT
public:
    CmypageMode();

    // Set before the sheet opens: the setting to load, and the folder of the
    // settings file.
    std::string m_settingName;
    std::string m_folder = korimbe::programFolder();

    // Values 1 to 9 as text; empty until loaded, and left empty for a value
    // the file held wrongly until the user sets it.
    std::string m_linkUrls;
    std::string m_widenKana;
    std::string m_escapeGt;
    std::string m_escapeLt;
    std::string m_escapeAmp;
    std::string m_escapeQuote;
    std::string m_upperCaseExtension;
    std::string m_extension;
    std::string m_mode;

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

private:
    void setMode(const char* value, bool plain);
};
