// The UTF-8 pass classifies 64 bytes at a time at each level of vector
// instructions (plain loop, SSE2, AVX2, AVX-512). Each is held against the
// literal UTF-8 model on long random texts cut into blocks at random: valid
// and invalid sequences, characters code page 932 cannot hold, kana runs
// with marks of both widths, 'h's before characters of every width,
// addresses, link text and line feeds, on UTF-8 and on Shift_JIS pages.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cp932/cp932.h"
#include "support.h"
#include "tests/support/convert_model_utf8.h"

namespace korimbe {
namespace {

using testing::assemble;
using testing::hexDump;
using testing::sameBytes;

std::string utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string randomText(std::mt19937& rng) {
    const std::string pieces[] = {
        "h",
        "ht",
        "http:",
        "http://a.jp/?x=1&y=2",
        "https://b/",
        "https",
        "hhttp:",
        "h\xEF\xBD\xB1\xEF\xBD\xB1\xEF\xBD\xB1http:",  // three kana read: the h after them too
        "h\xCE\xB1\xCE\xB1http:",                      // two characters worth two each
        "h\xE3\x82\xAB"
        "ahttp://x",  // the second h is read
        "http://a\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xB1&q",
        "http://a\xE3\x82\xAB\xE3\x82\x9B",  // a katakana ends it, then joins
        "http://a\xF0\x9F\x98\x80",
        "http://a\xFF\xE3\x81z",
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
        "\xE3\x82\xAB\xE3\x82\x9B",  // カ゛
        "\xE3\x83\x8F\xE3\x82\x9C",  // ハ゜
        "\xE3\x82\xBF\xEF\xBE\x9E",  // タﾞ: the joined form's second byte changes
        "\xE3\x82\xA6\xE3\x82\x9B",  // ウ゛ -> ヴ
        "\xE3\x81\x8B\xEF\xBE\x9E",  // か ﾞ: no join
        "\xE3\x82\x9B",
        "\xE3\x82\x9C",
        "\xEF\xBE\x9E",
        "\xEF\xBE\x9F",
        "\xEF\xBD\xA0",  // U+FF60, not a half-width katakana
        "\xEF\xBD",
        "\xE3\x82",
        "\xE3",
        "\xEF",
        "\x80",
        "\xC0\x80",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xFF",
        std::string(1, '\0'),
        "\xE8\xA1\xA8",
        "\xC3\xA9",
        "\xF0\x9F\x98\x80"};
    std::string text;
    const int count = static_cast<int>(rng() % 400);
    for (int k = 0; k < count; ++k) {
        switch (rng() % 7) {
            case 0: {  // characters of every length, some code page 932 cannot hold
                const int n = static_cast<int>(rng() % 40);
                const char32_t starts[] = {0xA0, 0x391, 0x3041, 0x30A1, 0x4E00, 0xFF01, 0x1F600, 0x20000};
                for (int i = 0; i < n; ++i) text += utf8Of(starts[rng() % std::size(starts)] + rng() % 90);
                break;
            }
            case 1: {  // half-width katakana, marks among them
                const int n = static_cast<int>(rng() % 40);
                for (int i = 0; i < n; ++i) text += utf8Of(0xFF61 + rng() % 63);
                break;
            }
            case 2: {  // full-width katakana and marks
                const int n = static_cast<int>(rng() % 30);
                for (int i = 0; i < n; ++i)
                    text += utf8Of(rng() % 3 ? 0x30A1 + rng() % 86 : 0x309B + rng() % 2);
                break;
            }
            case 3:
                text += std::string(rng() % 100, "xh <\xEF"[rng() % 5]);
                break;
            default:
                text += pieces[rng() % std::size(pieces)];
                break;
        }
    }
    return text;
}

Setting randomSetting(std::mt19937& rng) {
    const char* bits[] = {"0", "1"};
    Setting s = testing::options(bits[rng() % 4 != 0], "0000", bits[rng() % 2], bits[rng() % 2]);
    s.escapeQuote = bits[rng() % 2];
    s.escapeAmp = bits[rng() % 2];
    s.escapeLt = bits[rng() % 2];
    s.escapeGt = bits[rng() % 2];
    s.textAlign = rng() % 2 ? "3" : "2";
    s.inputEncoding = "2";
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

std::string modelBody(const std::string& input, const Setting& s, DocumentForm form) {
    return model::utf8::body(input, model::options(s, form), s.linkUrls == "1" && s.linkHttps == "1");
}

class Utf8Pass : public testing::EveryIsa {};

TEST_P(Utf8Pass, MatchesTheModel) {
    std::mt19937 rng(8);
    for (int round = 0; round < 400; ++round) {
        const std::string input = randomText(rng);
        Setting s = randomSetting(rng);
        const DocumentForm form = kForms[rng() % 4];
        const std::vector<std::size_t> cuts = randomCuts(rng, input.size());
        const std::string utf8 = modelBody(input, s, form);
        const std::string sjis = cp932::encodeWithReferences(utf8);
        SCOPED_TRACE("input " + hexDump(input, 0, 600));
        s.outputEncoding = "2";
        ASSERT_TRUE(sameBytes(utf8, assemble(input, s, form)));
        ASSERT_TRUE(sameBytes(utf8, assemble(input, s, form, cuts))) << "cut";
        s.outputEncoding = "1";
        ASSERT_TRUE(sameBytes(sjis, assemble(input, s, form, cuts))) << "Shift_JIS page, cut";
    }
}

// A long address's link is written in slices of 64 KiB: a slice does not
// end inside a katakana (the kana after "http://" and the x's stands across
// the first boundary in each of its three ways), and a katakana at the end of
// one and its mark at the start of the next are joined all the same (in a
// long run of ｶﾞ, slices that end between characters end between the two
// every other time).
TEST_P(Utf8Pass, LongAddressesAsTheModelHasThem) {
    const std::size_t slice = 64 * 1024;
    const std::string ka = "\xEF\xBD\xB6";
    const std::string voiced = "\xEF\xBE\x9E";
    const std::string scheme = "http://";
    for (const std::size_t before : {slice - 1, slice - 2, slice - 3}) {
        std::string a = scheme + std::string(before - scheme.size(), 'x') + ka + "&\xFF" + ka + voiced;
        for (std::size_t k = 0; k < slice; ++k) a += ka + voiced;
        a += "\xEF\xBE\x9F";
        const std::string cases[] = {"see " + a + " and more\nnext", "see " + a, "<A HREF " + a + ">>x"};
        for (const std::string& input : cases) {
            Setting s = testing::options("1", "1111", "1");
            s.inputEncoding = s.outputEncoding = "2";
            const std::string expected = modelBody(input, s, DocumentForm::Divisions);
            EXPECT_TRUE(sameBytes(expected, assemble(input, s, DocumentForm::Divisions)));
            EXPECT_TRUE(sameBytes(expected, assemble(input, s, DocumentForm::Divisions, {1000, 70001, 3})));
            s.outputEncoding = "1";
            EXPECT_TRUE(sameBytes(cp932::encodeWithReferences(expected),
                                  assemble(input, s, DocumentForm::Divisions, {1000, 70001, 3})))
                << "Shift_JIS page";
        }
    }
}

KORIMBE_EVERY_ISA(Utf8Pass);

}  // namespace
}  // namespace korimbe
