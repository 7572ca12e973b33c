// The Qt window of a plat::CPropertySheet: tabs, the frame the pages sit
// in, OK and Cancel, and the sheet's own buttons. For the Qt backend and its
// tests.
#pragma once

#include <QString>
#include <vector>

#include "ui/platform/property_sheet.h"
#include "ui/platform/qt/window.h"

class QFrame;
class QPushButton;
class QTabBar;

namespace plat::qt {

class SheetWindow : public detail::WindowBackend {
    Q_OBJECT
public:
    SheetWindow(CPropertySheet& sheet, const QString& caption, QWidget* parent);

    QTabBar* tabBar() const { return m_tabs; }
    QFrame* frame() const { return m_frame; }
    QPushButton* button(int id) const;  // 1 OK, 2 Cancel
    QPushButton* addButton(const QString& text, const QString& name, std::function<void()> clicked);
    // Sizes the sheet for its pages, once, before it is first shown.
    void layOut();
    // Shows index as the current tab without asking the pages.
    void showTab(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void accept() override;

private:
    CPropertySheet& m_sheet;
    bool m_laidOut = false;
    QTabBar* m_tabs;
    QFrame* m_frame;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::vector<QPushButton*> m_extra;
};

inline SheetWindow* window(const CPropertySheet& s) { return static_cast<SheetWindow*>(s.backend()); }

}  // namespace plat::qt
