// The Font-and-colour page of the settings sheet: font face, style and size
// from the font chooser, text and background colours from the colour chooser.
#pragma once

#include <QColor>
#include <QFont>
#include <string>
#include <string_view>

#include "ui/setting_page.h"

class QLabel;
class QLineEdit;

// A chooser's colour (red in the lowest byte) as six lower-case hex digits, red first.
std::string colorText(unsigned colorRef);
// The colour a colour text paints: pairs red, green, blue of digits "0"-"9" and
// capitals "A"-"F"; any other character, or one missing, counts 0.
QColor colorFromText(std::string_view text);
// Whole points from tenths, the remainder dropped.
std::string sizeText(int tenths);

class CmypageDesign : public CSettingPage {
    Q_OBJECT
public:
    CmypageDesign();

    // The colours the swatches were last painted with.
    QColor textSwatch() const { return m_textRgb; }
    QColor backSwatch() const { return m_backRgb; }

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPaint();
    void OnColor(std::string& member);
    void OnFont();

    QLineEdit* m_fontNameEdit = nullptr;
    QLineEdit* m_fontStyleEdit = nullptr;
    QLineEdit* m_fontSizeEdit = nullptr;
    QLineEdit* m_textColorEdit = nullptr;
    QLineEdit* m_backColorEdit = nullptr;
    QLabel* m_textSwatch = nullptr;
    QLabel* m_backSwatch = nullptr;
    QColor m_textRgb = Qt::black;
    QColor m_backRgb = Qt::black;

    // The font chooser starts from the font chosen last in this run, whatever
    // the page or the setting; at the first use, from the page's own font.
    static QFont s_fontRecord;
    static bool s_fontFirstUse;
};
