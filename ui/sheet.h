// The settings sheet: the Mode, Font-and-colour and Format pages, OK and Cancel.
#pragma once

#include "ui/page_design.h"
#include "ui/page_format.h"
#include "ui/page_mode.h"
#include "ui/platform/property_sheet.h"

class Cmypsheet : public plat::CPropertySheet {
    Q_OBJECT
public:
    Cmypsheet(int captionId, QWidget* parent = nullptr, int selectPage = 0);
    explicit Cmypsheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);

    CmypageKakkou m_pageKakkou;
    CmypageMode m_pageMode;
    CmypageDesign m_pageDesign;

private:
    void addPages();
};
