// The settings sheet: the Mode, Font-and-colour, Format and Encoding pages,
// OK and Cancel.
#pragma once

#include <array>
#include <string>

#include "ui/page_design.h"
#include "ui/page_encoding.h"
#include "ui/page_format.h"
#include "ui/page_mode.h"
#include "ui/platform/property_sheet.h"

class Cmypsheet : public plat::CPropertySheet {
public:
    Cmypsheet(int captionId, plat::Window* parent = nullptr, int selectPage = 0);
    explicit Cmypsheet(const std::string& caption, plat::Window* parent = nullptr, int selectPage = 0);

    CmypageKakkou m_pageKakkou;
    CmypageMode m_pageMode;
    CmypageDesign m_pageDesign;
    CmypageEncoding m_pageEncoding;

    // The pages in tab order.
    std::array<CSettingPage*, 4> settingPages() {
        return {&m_pageMode, &m_pageDesign, &m_pageKakkou, &m_pageEncoding};
    }
    std::array<const CSettingPage*, 4> settingPages() const {
        return {&m_pageMode, &m_pageDesign, &m_pageKakkou, &m_pageEncoding};
    }
    // The values handed back by the page that edits fields of this kind;
    // null for the fields that no page edits.
    const korimbe::Setting* pageValues(korimbe::SettingPage page) const;

private:
    void addPages();
};
