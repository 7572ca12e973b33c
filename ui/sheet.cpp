#include "ui/sheet.h"

Cmypsheet::Cmypsheet(int captionId, plat::Window* parent, int selectPage)
    : CPropertySheet(captionId, parent, selectPage) {
    addPages();
}

Cmypsheet::Cmypsheet(const std::string& caption, plat::Window* parent, int selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    addPages();
}

// The tabs read Mode, Font and colour, Format, Encoding, whatever the members'
// order.
void Cmypsheet::addPages() {
    for (CSettingPage* page : settingPages()) AddPage(page);
}

const korimbe::Setting* Cmypsheet::pageValues(korimbe::SettingPage page) const {
    for (const CSettingPage* p : settingPages()) {
        if (p->page() == page) return &p->m_values;
    }
    return nullptr;
}
