// The font chooser's window on Qt, for the Qt backend and its tests:
// children by objectName "family", "style", "size" (the box), "sizes" (the
// list), "1" (OK), "2" (Cancel).
#pragma once

#include <QDialog>
#include <QFont>

#include "ui/platform/choosers.h"

class QLineEdit;
class QListWidget;

namespace plat::detail {

class FontChooserBackend : public QDialog {
    Q_OBJECT
public:
    FontChooserBackend(const QFont& start, int minPoints, int maxPoints, QWidget* parent = nullptr);
    QFont selectedFont() const;  // what the lists and the size box show
    void done(int result) override;

private:
    QListWidget* m_families;
    QListWidget* m_styles;
    QLineEdit* m_size;
    int m_minPoints;
    int m_maxPoints;
};

}  // namespace plat::detail

namespace plat::qt {

using FontChooser = detail::FontChooserBackend;

Font font(const QFont& font);
QFont qtFont(const Font& font);
// "標準", "太字", "斜体" or "太字 斜体" for a Qt font.
QString styleName(const QFont& font);

}  // namespace plat::qt
