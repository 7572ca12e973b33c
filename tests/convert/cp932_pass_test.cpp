// The code page 932 pass classifies 64 bytes at a time at each level of
// vector instructions (plain loop, SSE2, AVX2, AVX-512). Each is held against
// the model on long random texts cut into blocks at random, so that windows
// are full, characters and constructs straddle windows and blocks, and runs
// of kana, lead bytes and 'h's cross the places where the masks meet.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support.h"

namespace korimbe {
namespace {

using testing::assemble;
using testing::hexDump;
using testing::IsaScope;
using testing::sameBytes;

// Text dense in what the pass looks at, in runs long enough to fill windows.
std::string randomText(std::mt19937& rng) {
    const std::string pieces[] = {"h",
                                  "ht",
                                  "http:",
                                  "http://a.jp/?x=1&y=2",
                                  "https://b/",
                                  "https",
                                  "hhttp:",
                                  "ttp:",
                                  "\n",
                                  "\n\n",
                                  " ",
                                  "\"",
                                  "&",
                                  "<",
                                  ">",
                                  "<A HREF",
                                  "<A HREF = \"x\">",
                                  ">>",
                                  "abc",
                                  "the ",
                                  "\x83\x68",
                                  "\x83\x4A\x81\x4A",
                                  "\x83\x6E\x81\x4B",
                                  "\x81\x4A",
                                  "\x82\xA0",
                                  "\x95\x5C",
                                  "\xB6\xDE",
                                  "\xCA\xDF",
                                  "\xDE",
                                  "\xDF",
                                  "\xB1",
                                  "\x81",
                                  "\xE0",
                                  "\xFC",
                                  "\x80",
                                  "\xA0",
                                  "\xFD",
                                  std::string(1, '\0'),
                                  "http://\xB6\xDE\xCA&q"};
    std::string text;
    const int count = static_cast<int>(rng() % 400);
    for (int k = 0; k < count; ++k) {
        switch (rng() % 6) {
            case 0: {  // double-byte characters, among them lead bytes as second bytes
                const int n = static_cast<int>(rng() % 90);
                for (int i = 0; i < n; ++i) {
                    text += static_cast<char>(rng() % 2 ? 0x81 + rng() % 31 : 0xE0 + rng() % 29);
                    text += static_cast<char>(0x40 + rng() % 189);
                }
                break;
            }
            case 1: {  // half-width katakana, marks among them
                const int n = static_cast<int>(rng() % 40);
                for (int i = 0; i < n; ++i) text += static_cast<char>(0xA1 + rng() % 63);
                break;
            }
            case 2:
                text += std::string(rng() % 100, static_cast<char>("xh <\x81"[rng() % 5]));
                break;
            default:
                text += pieces[rng() % std::size(pieces)];
                break;
        }
    }
    return text;
}

Setting randomSetting(std::mt19937& rng, bool https) {
    const char* bits[] = {"0", "1"};
    Setting s = testing::options(bits[rng() % 4 != 0], "0000", bits[rng() % 2], https ? "1" : "0");
    s.escapeQuote = bits[rng() % 2];
    s.escapeAmp = bits[rng() % 2];
    s.escapeLt = bits[rng() % 2];
    s.escapeGt = bits[rng() % 2];
    s.textAlign = rng() % 2 ? "3" : "2";
    return s;
}

std::vector<std::size_t> randomCuts(std::mt19937& rng, std::size_t size) {
    std::vector<std::size_t> cuts;
    const std::size_t most = rng() % 2 ? 9 : 300;
    for (std::size_t total = 0; total < size; total += cuts.back()) cuts.push_back(rng() % most);
    return cuts;
}

constexpr DocumentForm kForms[] = {DocumentForm::StyleSheet, DocumentForm::LineBreaks,
                                   DocumentForm::Paragraphs, DocumentForm::Divisions};

class Cp932Pass : public testing::EveryIsa {};

TEST_P(Cp932Pass, MatchesTheModel) {
    std::mt19937 rng(1402);
    for (int round = 0; round < 400; ++round) {
        const std::string input = randomText(rng);
        const Setting s = randomSetting(rng, false);
        const DocumentForm form = kForms[rng() % 4];
        const std::vector<std::size_t> cuts = randomCuts(rng, input.size());
        const std::string expected = testing::reference::body(input, s, form);
        ASSERT_TRUE(sameBytes(expected, assemble(input, s, form))) << "input " << hexDump(input, 0, 600);
        ASSERT_TRUE(sameBytes(expected, assemble(input, s, form, cuts)))
            << "cut, input " << hexDump(input, 0, 600);
    }
}

// The model knows no https links: with them, each level is held against the
// plain loop in one block, cut.
TEST_P(Cp932Pass, AgreesWithThePlainLoopOnHttpsLinks) {
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        const std::string input = randomText(rng);
        const Setting s = randomSetting(rng, true);
        const DocumentForm form = kForms[rng() % 4];
        std::string expected;
        {
            const IsaScope plain(isa::Level::Scalar);
            expected = assemble(input, s, form);
        }
        const std::vector<std::size_t> cuts = randomCuts(rng, input.size());
        ASSERT_TRUE(sameBytes(expected, assemble(input, s, form, cuts)))
            << "input " << hexDump(input, 0, 600);
    }
}

// A long address's link is written in slices of 64 KiB: a katakana at the end
// of one and its mark at the start of the next are joined all the same.
TEST_P(Cp932Pass, LongAddressesAsTheModelHasThem) {
    const std::size_t slice = 64 * 1024;
    std::string marks = "http://";
    marks += std::string(slice - 1 - marks.size(), 'x') + "\xB6\xDE&\xB6" + std::string(3 * slice, '\xB1') +
             "\xDF";
    const std::string cases[] = {
        "see " + marks + " and more\nnext",
        "see " + marks,  // the address ends the source
        "<A HREF " + marks + ">>x",
    };
    for (const std::string& input : cases) {
        const Setting s = testing::options("1", "1111", "1");
        const std::string expected = testing::reference::body(input, s, DocumentForm::Divisions);
        EXPECT_TRUE(sameBytes(expected, assemble(input, s, DocumentForm::Divisions)));
        EXPECT_TRUE(sameBytes(expected, assemble(input, s, DocumentForm::Divisions, {1000, 70000, 3})));
    }
}

KORIMBE_EVERY_ISA(Cp932Pass);

}  // namespace
}  // namespace korimbe
