// What the choosers of every backend share: colours as numbers, the font
// chooser's styles, sizes and its record.
#include "ui/platform/choosers.h"

#include <cmath>

#include "ui/platform/message_box.h"

namespace plat {

namespace {
// The constructor compares its style argument with these names exactly and styleName returns them,
// so an edit here changes what is accepted as well as what is reported.
constexpr const char* kRegular = "標準";
constexpr const char* kBold = "太字";
constexpr const char* kItalic = "斜体";
constexpr const char* kBoldItalic = "太字 斜体";
}  // namespace

// Each part is masked, not clamped: 256 becomes 0 and -1 becomes 255. rgb(255, 128, 0) gives 255 +
// 128 * 256 = 33023.
unsigned ColorDialog::rgb(int red, int green, int blue) {
    return static_cast<unsigned>(red & 0xFF) | static_cast<unsigned>(green & 0xFF) << 8 |
           static_cast<unsigned>(blue & 0xFF) << 16;
}

FontDialog::FontDialog(Font* record, const std::string& style, Window* parent)
    : m_record(record), m_start(*record), m_chosen(*record), m_parent(parent) {
    // Any other style leaves the weight and slant copied from the record. Only m_start takes the
    // style; m_chosen stays a copy of the record until choose accepts a font.
    if (style == kRegular || style == kBold || style == kItalic || style == kBoldItalic) {
        m_start.bold = style == kBold || style == kBoldItalic;
        m_start.italic = style == kItalic || style == kBoldItalic;
    }
}

void FontDialog::setSizeRange(int minPoints, int maxPoints) {
    m_minPoints = minPoints;
    m_maxPoints = maxPoints;
}

std::string FontDialog::styleName(const Font& font) {
    if (font.bold && font.italic) return kBoldItalic;
    if (font.bold) return kBold;
    if (font.italic) return kItalic;
    return kRegular;
}

int FontDialog::GetSize() const {
    // Scales before rounding, so 10.5 points gives 105; a size of zero or less gives 0.
    return m_chosen.points > 0 ? static_cast<int>(std::lround(m_chosen.points * 10)) : 0;
}

bool FontDialog::sizeAllowed(const Font& font) const {
    // Without a maximum the minimum is not checked either.
    if (m_maxPoints <= 0) return true;
    return font.points >= m_minPoints && font.points <= m_maxPoints;
}

std::string FontDialog::sizeMessage(int minPoints, int maxPoints) {
    return "サイズは " + std::to_string(minPoints) + " から " + std::to_string(maxPoints) +
           " ポイントの間で指定してください";
}

std::string FontDialog::familyName(const std::string& listed) {
    // "Family [foundry]": the family is all before the last " [", when
    // something stands before it and the brackets hold something.
    if (listed.size() < 4 || listed.back() != ']') return listed;
    // For "Nimbus Roman [urw]" open is 12 and the first 12 characters are returned; "A []" comes
    // back whole, as its brackets are empty.
    const std::size_t open = listed.rfind(" [");
    if (open == std::string::npos || open == 0 || open + 3 > listed.size() - 1) return listed;
    if (listed.find(']', open) != listed.size() - 1) return listed;
    return listed.substr(0, open);
}

bool FontDialog::choose(const Font& font) {
    // A refused size leaves m_chosen, the caller's record and m_result as they were, so the choice
    // can be tried again.
    if (!sizeAllowed(font)) {
        messageBox(sizeMessage());
        return false;
    }
    m_chosen = font;
    *m_record = font;
    m_result = 1;
    return true;
}

}  // namespace plat
