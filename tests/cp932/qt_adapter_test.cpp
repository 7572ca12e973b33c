// The QString view of the converter, where Qt's own conversions differ from it.
#include <gtest/gtest.h>

#include "cp932/qt/cp932_qt.h"

namespace {

using namespace korimbe;

TEST(Cp932Qt, ControlCharactersStandForThemselves) {
    const std::string controls = "\x1A\x1C\x7F";
    EXPECT_EQ(QString::fromUtf8("\x1A\x1C\x7F"), fromCp932(controls));
    EXPECT_EQ(controls, toCp932(QString::fromUtf8("\x1A\x1C\x7F")));
    EXPECT_EQ(controls, toCp932WithReferences(QString::fromUtf8("\x1A\x1C\x7F")));
}

TEST(Cp932Qt, AnUnpairedSurrogateIsNoQuestionMark) {
    QString text = QStringLiteral("a");
    // A QString holds UTF-16 units, so half of a surrogate pair can stand in it although it is no
    // character.
    text += QChar(0xD800);
    EXPECT_EQ(std::nullopt, toCp932(text));
    EXPECT_EQ("a&#xFFFD;", toCp932WithReferences(text));
    EXPECT_EQ(QString(QChar(0xFFFD)), unencodableCharacters(text));
}

TEST(Cp932Qt, TextsRoundTrip) {
    // The last two characters are U+301C and U+2212, which encode to 81 60 and 81 7C but decode to
    // U+FF5E and U+FF0D.
    const QString text = QStringLiteral("コリンベ ｶﾅ 〜−");
    const auto bytes = toCp932(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ("\x83\x52\x83\x8A\x83\x93\x83\x78 \xB6\xC5 \x81\x60\x81\x7C", *bytes);
    EXPECT_EQ(QStringLiteral("コリンベ ｶﾅ ～－"), fromCp932(*bytes));  // the code page's own forms
    // The emoji occurs twice but is listed once, in order of first appearance.
    EXPECT_EQ(QStringLiteral("😀é"), unencodableCharacters(QStringLiteral("😀aé😀")));
}

}  // namespace
