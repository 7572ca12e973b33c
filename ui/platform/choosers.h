// The platform's colour and font choosers, as prompts tests can answer.
//
//   plat::ColorDialog colour(plat::ColorDialog::rgb(255, 255, 255));
//   if (colour.DoModal() == 1) use(colour.GetColor());   // red in the lowest byte
//
//   plat::FontDialog chooser(&record, QStringLiteral("太字"), this);
//   chooser.setSizeRange(8, 72);
//   if (chooser.DoModal() == 1) use(chooser.GetFaceName(), chooser.GetSize(), chooser.GetStyleName());
//
// In a ModalHook answer: choose(...) or cancel(), or drive the widgets of
// chooser() and press its OK or Cancel.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <string>

#include "ui/platform/modal_hook.h"

class QLineEdit;
class QListWidget;
class QWidget;

namespace plat {

class CDialog;

// A font by its family, size in points and style.
struct Font {
    std::string family;
    double points = 0;
    bool bold = false;
    bool italic = false;
};
// The font a dialog's text is drawn in.
Font fontOf(const CDialog& dialog);

class ColorDialog : public Prompt {
public:
    // A colour as one number: red in the lowest byte, green in the next, blue in the third.
    static unsigned rgb(int red, int green, int blue);

    explicit ColorDialog(unsigned initial = 0, QWidget* parent = nullptr);

    int DoModal();  // 1 when a colour was chosen, 2 when cancelled
    unsigned GetColor() const { return m_color; }
    unsigned initialColor() const { return m_initial; }

    void choose(const QColor& color);
    void cancel() { m_result = 2; }

    QString promptDescription() const override { return QStringLiteral("colour chooser"); }
    void answerByDefault() override { cancel(); }

private:
    unsigned m_initial;
    unsigned m_color;
    QWidget* m_parent;
    int m_result = 2;
};

// The font chooser's window: faces by family name alone, the four styles
// for every face (a browser emboldens and slants any face), sizes in whole
// points. OK with a size that is no whole number in the range is refused
// with the size message. Children by objectName: "family", "style",
// "size" (the box), "sizes" (the list), "1" (OK), "2" (Cancel).
class FontChooser : public QDialog {
    Q_OBJECT
public:
    FontChooser(const QFont& start, int minPoints, int maxPoints, QWidget* parent = nullptr);
    QFont selectedFont() const;  // what the lists and the size box show
    void done(int result) override;

private:
    QListWidget* m_families;
    QListWidget* m_styles;
    QLineEdit* m_size;
    int m_minPoints;
    int m_maxPoints;
};

// Style names are reported as a Japanese system names them: "標準", "太字",
// "斜体" or "太字 斜体", from the chosen font's weight and slant.
class FontDialog : public Prompt {
public:
    // record is the starting font and receives the choice on OK; style, when
    // it is one of the four names, sets the starting weight and slant.
    FontDialog(QFont* record, const QString& style, QWidget* parent = nullptr);
    FontDialog(Font* record, const std::string& style, QWidget* parent = nullptr);
    void setSizeRange(int minPoints, int maxPoints);

    int DoModal();  // 1 when a font was chosen, 2 when cancelled

    std::string GetFaceName() const { return familyName(m_chosen.family()).toStdString(); }
    int GetSize() const;  // tenths of a point
    std::string GetStyleName() const { return styleName(m_chosen).toStdString(); }
    static QString styleName(const QFont& font);
    // The family alone, without the foundry some font lists add ("Nimbus Roman [urw]").
    static QString familyName(const QString& listed);
    // The size message: a whole number of points in the range.
    static QString sizeMessage(int minPoints, int maxPoints);

    // The font the chooser starts from.
    QFont startFont() const { return m_start; }
    // The chooser's window while it is shown (in a ModalHook answer), else null.
    FontChooser* chooser() const { return m_chooser; }

    // Accepts the font, or shows why not (a size outside the range) and returns false.
    bool choose(const QFont& font);
    void cancel() { m_result = 2; }
    bool sizeAllowed(const QFont& font) const;
    QString sizeMessage() const;

    QString promptDescription() const override { return QStringLiteral("font chooser"); }
    void answerByDefault() override { cancel(); }

private:
    void startWithStyle(const QString& style);

    QFont* m_record;
    QFont m_ownRecord;
    Font* m_fontRecord = nullptr;
    QFont m_start;
    QFont m_chosen;
    QWidget* m_parent;
    FontChooser* m_chooser = nullptr;
    int m_minPoints = 0;
    int m_maxPoints = 0;  // 0: no limit
    int m_result = 2;
};

}  // namespace plat
