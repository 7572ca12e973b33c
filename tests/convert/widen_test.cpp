#include <gtest/gtest.h>

#include <random>

#include "convert/pass/cp932_pass.h"
#include "support.h"

namespace korimbe {
namespace {

using testing::sameBytes;
using testing::WidenKana;
using testing::WidenKanaInto;

// Every half-width byte and its full-width character, as the cp932 codec
// gives them (the two sound marks as the spacing marks).
TEST(WidenKana, EveryHalfWidthByte) {
    const struct {
        unsigned char half;
        const char* full;
    } table[] = {
        {0xA1, "\x81\x42"},  // ｡ 。
        {0xA2, "\x81\x75"},  // ｢ 「
        {0xA3, "\x81\x76"},  // ｣ 」
        {0xA4, "\x81\x41"},  // ､ 、
        {0xA5, "\x81\x45"},  // ･ ・
        {0xA6, "\x83\x92"},  // ｦ ヲ
        {0xA7, "\x83\x40"},  // ｧ ァ
        {0xA8, "\x83\x42"},  // ｨ ィ
        {0xA9, "\x83\x44"},  // ｩ ゥ
        {0xAA, "\x83\x46"},  // ｪ ェ
        {0xAB, "\x83\x48"},  // ｫ ォ
        {0xAC, "\x83\x83"},  // ｬ ャ
        {0xAD, "\x83\x85"},  // ｭ ュ
        {0xAE, "\x83\x87"},  // ｮ ョ
        {0xAF, "\x83\x62"},  // ｯ ッ
        {0xB0, "\x81\x5B"},  // ｰ ー
        {0xB1, "\x83\x41"},  // ｱ ア
        {0xB2, "\x83\x43"},  // ｲ イ
        {0xB3, "\x83\x45"},  // ｳ ウ
        {0xB4, "\x83\x47"},  // ｴ エ
        {0xB5, "\x83\x49"},  // ｵ オ
        {0xB6, "\x83\x4A"},  // ｶ カ
        {0xB7, "\x83\x4C"},  // ｷ キ
        {0xB8, "\x83\x4E"},  // ｸ ク
        {0xB9, "\x83\x50"},  // ｹ ケ
        {0xBA, "\x83\x52"},  // ｺ コ
        {0xBB, "\x83\x54"},  // ｻ サ
        {0xBC, "\x83\x56"},  // ｼ シ
        {0xBD, "\x83\x58"},  // ｽ ス
        {0xBE, "\x83\x5A"},  // ｾ セ
        {0xBF, "\x83\x5C"},  // ｿ ソ
        {0xC0, "\x83\x5E"},  // ﾀ タ
        {0xC1, "\x83\x60"},  // ﾁ チ
        {0xC2, "\x83\x63"},  // ﾂ ツ
        {0xC3, "\x83\x65"},  // ﾃ テ
        {0xC4, "\x83\x67"},  // ﾄ ト
        {0xC5, "\x83\x69"},  // ﾅ ナ
        {0xC6, "\x83\x6A"},  // ﾆ ニ
        {0xC7, "\x83\x6B"},  // ﾇ ヌ
        {0xC8, "\x83\x6C"},  // ﾈ ネ
        {0xC9, "\x83\x6D"},  // ﾉ ノ
        {0xCA, "\x83\x6E"},  // ﾊ ハ
        {0xCB, "\x83\x71"},  // ﾋ ヒ
        {0xCC, "\x83\x74"},  // ﾌ フ
        {0xCD, "\x83\x77"},  // ﾍ ヘ
        {0xCE, "\x83\x7A"},  // ﾎ ホ
        {0xCF, "\x83\x7D"},  // ﾏ マ
        {0xD0, "\x83\x7E"},  // ﾐ ミ
        {0xD1, "\x83\x80"},  // ﾑ ム
        {0xD2, "\x83\x81"},  // ﾒ メ
        {0xD3, "\x83\x82"},  // ﾓ モ
        {0xD4, "\x83\x84"},  // ﾔ ヤ
        {0xD5, "\x83\x86"},  // ﾕ ユ
        {0xD6, "\x83\x88"},  // ﾖ ヨ
        {0xD7, "\x83\x89"},  // ﾗ ラ
        {0xD8, "\x83\x8A"},  // ﾘ リ
        {0xD9, "\x83\x8B"},  // ﾙ ル
        {0xDA, "\x83\x8C"},  // ﾚ レ
        {0xDB, "\x83\x8D"},  // ﾛ ロ
        {0xDC, "\x83\x8F"},  // ﾜ ワ
        {0xDD, "\x83\x93"},  // ﾝ ン
        {0xDE, "\x81\x4A"},  // ﾞ ゛
        {0xDF, "\x81\x4B"},  // ﾟ ゜
    };
    ASSERT_EQ(63u, std::size(table));
    for (const auto& row : table) {
        SCOPED_TRACE(testing::hexDump(std::string(1, static_cast<char>(row.half)), 0, 1));
        // Surrounded by ASCII, so no joining can happen.
        const std::string line = std::string("a") + static_cast<char>(row.half) + "z";
        EXPECT_TRUE(sameBytes(std::string("a") + row.full + "z", WidenKana(line)));
    }
}

TEST(WidenKana, JoinsAndKeeps) {
    const struct {
        const char* what;
        std::string line;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII and entities unchanged", "a1 &amp;<>~", "a1 &amp;<>~"},
        {"ka + voiced mark", "\xB6\xDE", "\x83\x4B"},                         // ｶﾞ -> ガ
        {"ha + semi-voiced mark", "\xCA\xDF", "\x83\x70"},                    // ﾊﾟ -> パ
        {"u + voiced mark", "\xB3\xDE", "\x83\x94"},                          // ｳﾞ -> ヴ
        {"ho + semi-voiced mark", "\xCE\xDF", "\x83\x7C"},                    // ﾎﾟ -> ポ
        {"a takes no mark", "\xB1\xDE", "\x83\x41\x81\x4A"},                  // ｱﾞ -> ア゛
        {"wa takes no semi-voiced mark", "\xDC\xDF", "\x83\x8F\x81\x4B"},     // ﾜﾟ -> ワ゜
        {"ka takes no semi-voiced mark", "\xB6\xDF", "\x83\x4A\x81\x4B"},     // ｶﾟ -> カ゜
        {"lone mark", "\xDE", "\x81\x4A"},                                    // ﾞ -> ゛
        {"second mark stays", "\xB6\xDE\xDE", "\x83\x4B\x81\x4A"},            // ｶﾞﾞ -> ガ゛
        {"second mark after pa stays", "\xCA\xDF\xDE", "\x83\x70\x81\x4A"},   // ﾊﾟﾞ -> パ゛
        {"full-width ka + full-width mark", "\x83\x4A\x81\x4A", "\x83\x4B"},  // カ゛ -> ガ
        {"half-width ha + full-width mark", "\xCA\x81\x4B", "\x83\x70"},      // ﾊ゜ -> パ
        {"full-width ha + half-width mark", "\x83\x6E\xDF", "\x83\x70"},      // ハﾟ -> パ
        {"hiragana not joined", "\x82\xA9\xDE", "\x82\xA9\x81\x4A"},          // かﾞ -> か゛
        {"second bytes are not kana", "\x8A\xBF\x83\x5C\x88\xDE",
         "\x8A\xBF\x83\x5C\x88\xDE"},  // 漢ソ and 0x88 0xDE
        {"lead byte ending the line", "a\x83", "a\x83"},
        {"kana before a lone lead byte", "\xB6\x81", "\x83\x4A\x81"},
        {"other high bytes unchanged", std::string("\x80\xA0\xFD\xFE\xFF\0", 6),
         std::string("\x80\xA0\xFD\xFE\xFF\0", 6)},
        {"kana in a link widened in both copies", "<A HREF = \"http://\xB6\">http://\xB6</A>",
         "<A HREF = \"http://\x83\x4A\">http://\x83\x4A</A>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameBytes(c.expected, WidenKana(c.line)));
        // The same far into a long line, across the 64-byte steps of the search.
        for (std::size_t pad : {62u, 63u, 64u, 127u}) {
            const std::string head(pad, 'a');
            const std::string tail(70, '\x88');
            EXPECT_TRUE(sameBytes(head + c.expected + tail, WidenKana(head + c.line + tail))) << pad;
        }
        EXPECT_TRUE(sameBytes(c.expected, testing::reference::widen(c.line))) << "the reference disagrees";
    }
}

TEST(WidenKana, IntoAppends) {
    std::string out = "kept:";
    WidenKanaInto(out, "\xB1");
    EXPECT_EQ("kept:\x83\x41", out);
}

// One pass with joining on the fly against the two literal passes, on lines
// dense in kana, marks, lead bytes and their look-alike second bytes.
TEST(WidenKana, MatchesTwoPassReferenceOnRandomLines) {
    std::mt19937 rng(7031);
    const unsigned char interesting[] = {0x81, 0x83, 0x82, 0x4A, 0x4B, 0x6E, 0x45, 0xDE,
                                         0xDF, 0xB6, 0xCA, 0xB3, 0xDC, 0xA1, 0xDD, 0x80,
                                         0xA0, 0xFF, 0xE0, 0xFC, 'a',  0x5C, 0x00};
    const unsigned char leadHeavy[] = {0x81, 0x83, 0x88, 0x9F, 0xE0, 0xFC, 0x82,
                                       0x40, 0x4A, 0x6E, 'a',  0x80, 0xFD};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        // Mostly short lines, and long ones that cross the 64-byte windows of
        // the fast search with runs of lead bytes of every length.
        const int length = static_cast<int>(round % 4 == 0 ? rng() % 400 : rng() % 16);
        // Long lines are mostly lead bytes and second bytes, so the search
        // runs over many windows before it meets a kana or a mark.
        const bool sparse = length >= 16 && rng() % 2;
        for (int k = 0; k < length; ++k) {
            if (sparse && rng() % 64) {
                line += static_cast<char>(leadHeavy[rng() % std::size(leadHeavy)]);
            } else {
                line +=
                    static_cast<char>(rng() % 4 ? interesting[rng() % std::size(interesting)] : rng() % 256);
            }
        }
        const std::string expected = testing::reference::widen(line);
        ASSERT_TRUE(sameBytes(expected, WidenKana(line)))
            << "line " << testing::hexDump(line, 0, line.size());
        // In two pieces, cut anywhere (inside a character, between a kana
        // and its mark): the same result.
        if (line.size() <= 40) {
            for (std::size_t cut = 0; cut <= line.size(); ++cut) {
                Cp932Pass pass;
                PassOptions widening;
                widening.widen = true;
                widening.form = {"", "\n", "\n"};  // line feeds kept, one added at the end
                pass.configure(widening);
                std::string out;
                pass.feed(line.data(), line.data() + cut, out);
                pass.feed(line.data() + cut, line.data() + line.size(), out);
                pass.finish(out);
                if (!line.empty() && line.back() != '\n') out.pop_back();
                ASSERT_TRUE(sameBytes(expected, out))
                    << "line " << testing::hexDump(line, 0, line.size()) << " cut at " << cut;
            }
        }
    }
}

}  // namespace
}  // namespace korimbe
