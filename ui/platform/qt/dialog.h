// The Qt window of a plat::CDialog: the controls built from the template,
// their fitting, the keys and the radio groups. For the Qt backend and its
// tests (which reach a dialog's widgets through CDialog::item<T>).
#pragma once

#include <QFont>
#include <QRect>
#include <map>
#include <vector>

#include "ui/platform/dialog.h"
#include "ui/platform/qt/window.h"

class QButtonGroup;
class QKeyEvent;

namespace plat::detail {

// Calls a dialog's handlers for the backend.
class DialogAccess {
public:
    static bool initDialog(CDialog& d) { return d.OnInitDialog(); }
    static void paint(CDialog& d) { d.OnPaint(); }
    static void destroy(CDialog& d) { d.OnDestroy(); }
};

}  // namespace plat::detail

namespace plat::qt {

// Pixel sizes of dialog units for one font: horizontal units are a quarter of
// the font's average character width, vertical units an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}
    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};

// The font a template asks for, with Japanese gothic faces of this machine as
// substitutes when the family itself is not installed.
QFont dialogFont(const char* face, int pointSize);
// The narrowest window whose title bar shows the whole caption beside the
// window's icon and buttons, as title bars commonly lay them out.
int captionWidth(const QString& caption, const QFont& font);
// plat::setDialogFace as Qt text.
void setDialogFace(const QString& family);

class DialogWindow : public detail::WindowBackend {
    Q_OBJECT
public:
    DialogWindow(CDialog& owner, QWidget* parent);

    CDialog& dialog() const { return m_dialog; }
    const DialogUnits& units() const { return m_units; }
    QWidget* item(int id) const;
    int defaultCommandId() const;
    // In a property sheet, Enter and Escape belong to the sheet.
    void placeInSheet(QWidget* frame);
    bool inSheet() const { return m_inSheet; }

    void setSwatch(int id, Colour colour);
    void afterInitDialog(bool focus);

protected:
    void ending(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void build();
    bool buildControls();  // false when a text made its control wider
    void fitToControls();
    void focusFirstControl();
    // Whether an arrow key moved within a radio group.
    bool moveInRadioGroup(QObject* watched, QKeyEvent* event);
    void updateRadioTabStops();

    CDialog& m_dialog;
    const res::DialogTemplate* m_template;
    DialogUnits m_units;
    bool m_inSheet = false;
    std::map<int, QWidget*> m_items;
    std::vector<QWidget*> m_tabOrder;  // every created control, template order
    struct Placed {
        QWidget* widget;
        QRect rect;  // where the template put it, before it grew for its text
    };
    std::vector<Placed> m_placed;
    std::vector<QButtonGroup*> m_radioGroups;
    bool m_fitting = false;
    int m_shift = 0;  // how far the controls were moved to stay centred
    std::map<int, Colour> m_swatches;
};

// The Qt window of a dialog; null once Qt destroyed it.
inline DialogWindow* window(const CDialog& d) { return static_cast<DialogWindow*>(d.backend()); }

}  // namespace plat::qt

namespace plat {

template <class T>
T* CDialog::item(int id) const {
    const qt::DialogWindow* w = qt::window(*this);
    return w ? qobject_cast<T*>(w->item(id)) : nullptr;
}

}  // namespace plat
