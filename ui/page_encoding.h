// The Encoding page of the settings sheet: how sources are read and pages
// written, whether a Shift_JIS page declares its charset, and https links.
#pragma once

#include "ui/setting_page.h"

class CmypageEncoding : public CSettingPage {
public:
    CmypageEncoding();

protected:
    bool OnInitDialog() override;

private:
    // A UTF-8 page always declares its charset: while 出力 is UTF-8 the box
    // shows that, checked and disabled, and the field keeps the user's own
    // choice for Shift_JIS pages.
    void showCharsetBox();
};
