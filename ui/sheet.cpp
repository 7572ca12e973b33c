#include "ui/sheet.h"

Cmypsheet::Cmypsheet(int captionId, QWidget* parent, int selectPage)
    : CPropertySheet(captionId, parent, selectPage) {
    addPages();
}

Cmypsheet::Cmypsheet(const QString& caption, QWidget* parent, int selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    addPages();
}

// The tabs read Mode, Font and colour, Format, whatever the members' order.
void Cmypsheet::addPages() {
    AddPage(&m_pageMode);
    AddPage(&m_pageDesign);
    AddPage(&m_pageKakkou);
}
