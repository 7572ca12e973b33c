/*
 * Checks how LineAssembler turns source bytes into HTML lines: where an http: address starts and
 * ends, what is escaped, and how each document form wraps a line. Named cases pin both the
 * assembler and testing::reference::body, and the random test then uses that reference as its
 * expected output. Input is also replayed in small blocks, because an address, its start or a
 * double-byte pair may straddle two feeds. Text goes in through feed, and finish closes the
 * source, after which the same object takes the next one.
 */
#include "convert/pass/line_assembler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support.h"

namespace korimbe {

using testing::engineOptions;
namespace {

using testing::assemble;
using testing::options;
using testing::sameBytes;

// Writes the address as given into both places, so callers pass it in its output form: with
// escapeAmp on, an & in the address is already spelled &amp; in the argument.
std::string link(const std::string& address) { return "<A HREF = \"" + address + "\">" + address + "</A>"; }
std::string div(const std::string& line) { return "<DIV>" + line + "</DIV>\n"; }

struct LoopCase {
    const char* what;
    std::string input;
    std::string expected;
    Setting setting = options("1");
};

std::vector<LoopCase> loopCases() {
    std::vector<LoopCase> cases = {
        {"word, address, word", "see http://a.jp/x?q=1 now",
         div("see " + link("http://a.jp/x?q=1") + " now")},
        {"full stop and comma belong to the address", "at http://a.jp/x., then",
         div("at " + link("http://a.jp/x.,") + " then")},
        {"double-byte character ends the address", "http://a\x82\xA0z", div(link("http://a") + "\x82\xA0z")},
        {"kana, tab and lone CR belong to it", "http://a\xB1\t\rb c", div(link("http://a\xB1\t\rb") + " c")},
        {"https is not linked", "https://a.jp", div("https://a.jp")},
        {"upper-case scheme is not linked", "HTTP://a Http://b", div("HTTP://a Http://b")},
        {"doubled h gives no link", "hhttp://a", div("hhttp://a")},
        {"bytes read after h never start an address", "httphttp://a", div("httphttp://a")},
        {"http: alone is a link", "http:", div(link("http:"))},
        {"http: alone before a line feed", "http:\nx", div(link("http:")) + div("x")},
        {"address at the end of the file", "go http://e.jp", div("go " + link("http://e.jp"))},
        {"address ending the line", "http://a\nnext\n", div(link("http://a")) + div("next")},
        // A second byte 0x68 (the h of DO, 0x83 0x68) never starts an address,
        // whichever step read the first byte before it.
        {"second byte h of DO", "\x83\x68ttp://a b", div("\x83\x68ttp://a b")},
        {"address after GAIDO and a space", "\x83\x4B\x83\x43\x83\x68 http://example.org/guide",
         div("\x83\x4B\x83\x43\x83\x68 " + link("http://example.org/guide"))},
        {"first byte among the four read after h", "hxyz\x83http://a", div("hxyz\x83http://a")},
        {"first byte as the stop byte", "http://a\x83http://b", div(link("http://a") + "\x83http://b")},
        {"lead byte that is a second byte", "\x83\x83http://a", div("\x83\x83" + link("http://a"))},
        {"three lead bytes then h", "\x83\x83\x83http://a", div("\x83\x83\x83http://a")},
        {"a line feed ends the pairing", "\x83\nhttp://a", div("\x83") + div(link("http://a"))},
        {"h and a line feed within four bytes", "ah\nhtt\nb", div("ah") + div("htt") + div("b")},
        {"h at the end of the file", "ah", div("ah")},
        {"h near the end of the file", "ahtt", div("ahtt")},
        {"two addresses on a line", "http://a http://b", div(link("http://a") + " " + link("http://b"))},
        {"links off: h is an ordinary byte", "x http://a y", div("x http://a y"), options("0")},
        {"links need exactly 1", "x http://a y", div("x http://a y"), options("1 ")},
        {"empty input writes nothing", "", ""},
        {"final line feed adds no line", "a\n", div("a")},
        {"empty middle line", "a\n\nb", div("a") + div("") + div("b")},
        {"NUL is kept like any byte", std::string("a\0b\nc", 5), div(std::string("a\0b", 3)) + div("c")},
        // With escapeAmp on, an address's & is &amp; in both places of its link.
        {"ampersand escaped in the address and outside it", "a&b http://x?p=1&copy=2 &",
         div("a&amp;b " + link("http://x?p=1&amp;copy=2") + " &amp;"), options("1", "1111")},
        {"ampersand of an address kept without escapeAmp", "a&b http://x?p=1&q=2 &",
         div("a&b " + link("http://x?p=1&q=2") + " &"), options("1", "1011")},
        // Link text is never escaped, even where escaping does not take it for
        // link text: here the source's own link text ends right before it.
        {"link right after link text of the source", "<A HREF>>http://x?a=\"&b",
         div("<A HREF>>" + link("http://x?a=") + "&quot;&amp;b"), options("1", "1111")},
        // After link text the next byte starts none: after a link, whose
        // opening is taken for link text, unless it follows link text itself.
        {"link text start right after a link", "http://x<A HREF>y>z",
         div(link("http://x") + "&lt;A HREF&gt;y&gt;z"), options("1", "1111")},
        {"link text start after a link right after link text", "<A HREF>>http://x<A HREF>y>z",
         div("<A HREF>>" + link("http://x") + "<A HREF>y>z"), options("1", "1111")},
        {"source link text whose second > is the link's", "<A HREF x>http://x?a&b c>d",
         div("<A HREF x>" + link("http://x?a&amp;b") + " c&gt;d"), options("1", "1111")},
        {"less-than after a link is escaped, the next link kept", "http://a<http://b",
         div(link("http://a") + "&lt;" + link("http://b")), options("1", "1111")},
        {"address widened in both copies", "http://\xB6\xDE x", div(link("http://\x83\x4B") + " x"),
         options("1", "0000", "1")},
    };
    // Every ASCII stop byte ends an address and follows the link.
    for (char stop : std::string("\\}{<>[]()'\" ")) {
        // The stop byte is left out of the address and follows the closed link; the z shows that
        // ordinary text resumes after it.
        cases.push_back(
            {"ASCII stop byte", std::string("http://a") + stop + "z", div(link("http://a") + stop + "z")});
    }
    // Lead-byte ranges: 0x81..0x9F and 0xE0..0xFC stop, their neighbours do not.
    for (unsigned char b : {0x81, 0x9F, 0xE0, 0xFC}) {
        const std::string byte(1, static_cast<char>(b));
        // The @ is not a stop byte, so the lead byte alone has to end the address, and both stay
        // outside the link.
        cases.push_back({"lead byte stops", "http://a" + byte + "@", div(link("http://a") + byte + "@")});
    }
    // 0x80 and 0xA0 lie on either side of the first range, 0xDF and 0xFD on either side of the
    // second, so a bound that is off by one fails here.
    for (unsigned char b : {0x7F, 0x80, 0xA0, 0xDF, 0xFD, 0xFF}) {
        const std::string byte(1, static_cast<char>(b));
        cases.push_back(
            {"non-lead byte continues", "http://a" + byte + "@ ", div(link("http://a" + byte + "@") + " ")});
    }
    return cases;
}

TEST(LineAssembler, LinkAndLineCases) {
    for (const LoopCase& c : loopCases()) {
        // Cases made in the loops share a name, so the dump of the input tells them apart,
        // unprintable bytes included.
        SCOPED_TRACE(std::string(c.what) + ": " + testing::hexDump(c.input, 0, c.input.size()));
        EXPECT_TRUE(sameBytes(c.expected, assemble(c.input, c.setting, DocumentForm::Divisions)));
        EXPECT_TRUE(
            sameBytes(c.expected, testing::reference::body(c.input, c.setting, DocumentForm::Divisions)))
            << "the reference disagrees with the case";
    }
}

TEST(LineAssembler, LineFormsOfEveryForm) {
    // Three lines, the middle one empty, because the forms differ there: StyleSheet and LineBreaks
    // write a BR for it, while Paragraphs and Divisions leave the element empty.
    const std::string input = "a\n\n<b>";
    Setting flow = options("0", "1111");
    Setting table = flow;
    // This value turns the lines of StyleSheet into table rows; the LineBreaks and Divisions
    // checks below use it too and expect no rows.
    table.textAlign = "3";
    EXPECT_EQ("<DIV>a</DIV>\n<DIV><BR></DIV>\n<DIV>&lt;b&gt;</DIV>\n",
              assemble(input, flow, DocumentForm::StyleSheet));
    EXPECT_EQ("<TR><TD>a</TD></TR>\n<TR><TD><BR></TD></TR>\n<TR><TD>&lt;b&gt;</TD></TR>\n",
              assemble(input, table, DocumentForm::StyleSheet));
    EXPECT_EQ("a<BR>\n<BR>\n&lt;b&gt;<BR>\n", assemble(input, table, DocumentForm::LineBreaks));
    EXPECT_EQ("<P>a</P>\n<P></P>\n<P>&lt;b&gt;</P>\n", assemble(input, flow, DocumentForm::Paragraphs));
    EXPECT_EQ("<DIV>a</DIV>\n<DIV></DIV>\n<DIV>&lt;b&gt;</DIV>\n",
              assemble(input, table, DocumentForm::Divisions));
    // A percent sign is data, not a format.
    EXPECT_EQ("<P>100%s%d</P>\n", assemble("100%s%d", flow, DocumentForm::Paragraphs));
}

// The same output wherever the blocks are cut: whole, byte by byte, and at
// every single cut position.
TEST(LineAssembler, BlockBoundariesDoNotMatter) {
    for (const LoopCase& c : loopCases()) {
        SCOPED_TRACE(c.what);
        const std::string whole = assemble(c.input, c.setting, DocumentForm::Divisions);
        EXPECT_TRUE(sameBytes(whole, assemble(c.input, c.setting, DocumentForm::Divisions,
                                              std::vector<std::size_t>(c.input.size(), 1))));
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
            // Braces make a list holding the single size cut, whereas the parentheses above made a
            // list of as many ones as there are input bytes. Cut 0 starts with an empty block,
            // which must change nothing.
            ASSERT_TRUE(sameBytes(whole, assemble(c.input, c.setting, DocumentForm::Divisions, {cut})))
                << "cut at " << cut;
        }
    }
}

// Seeded random code page 932-ish text, dense in the bytes the loop cares
// about, against the literal byte-at-a-time loop, with random block cuts.
TEST(LineAssembler, MatchesReferenceOnRandomInput) {
    const std::string pieces[] = {
        "h",
        "http:",
        "http://",
        "http://a.jp/?x=1&y=2",
        "https:",
        "hhttp:",
        "ttp:",
        "\n",
        "\n\n",
        " ",
        "\t",
        "\r",
        "\"",
        "&",
        "<",
        ">",
        "<A HREF",
        "<A HREF = \"",
        "\\",
        "{",
        "}",
        "[",
        "]",
        "(",
        ")",
        "'",
        "abc",
        "\x83\x68",
        "\x83\x4A\x81\x4A",
        "\x82\xA0",
        "\x95\x5C",
        "\xB6\xDE",
        "\xCA\xDF",
        "\xDE",
        "\xB1",
        "\x81",
        "\xE0",
        "\xFC",
        "\x80",
        "\xA0",
        "\xFD",
        "\xFF",
        std::string(1, '\0'),
        "%s",
    };
    const DocumentForm forms[] = {DocumentForm::StyleSheet, DocumentForm::LineBreaks,
                                  DocumentForm::Paragraphs, DocumentForm::Divisions};
    std::mt19937 rng(91);
    int withoutSecondH = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string input;
        const int count = static_cast<int>(rng() % 60);
        for (int k = 0; k < count; ++k) input += pieces[rng() % std::size(pieces)];
        if (rng() % 8 == 0) input += std::string(rng() % 300, 'x');

        const char* bits[] = {"0", "1"};
        Setting s = options(rng() % 4 ? "1" : "0", "0000", rng() % 2 ? "1" : "0");
        s.escapeQuote = bits[rng() % 2];
        s.escapeAmp = bits[rng() % 2];
        s.escapeLt = bits[rng() % 2];
        s.escapeGt = bits[rng() % 2];
        s.textAlign = rng() % 2 ? "3" : "2";
        const DocumentForm form = forms[rng() % 4];

        std::vector<std::size_t> pieceSizes;
        // Sizes run from 0 to 8, so empty blocks occur and the last one may reach past the end:
        // for ten bytes, draws of 4, 0 and 8 stop at a total of 12. Empty input leaves the list
        // empty.
        for (std::size_t total = 0; total < input.size();) {
            pieceSizes.push_back(rng() % 9);
            total += pieceSizes.back();
        }
        const std::string expected = testing::reference::body(input, s, form);
        ASSERT_TRUE(sameBytes(expected, assemble(input, s, form)))
            << "input " << testing::hexDump(input, 0, 400);
        ASSERT_TRUE(sameBytes(expected, assemble(input, s, form, pieceSizes)))
            << "input " << testing::hexDump(input, 0, 400);
        // Pairing only matters where a second byte is an h.
        if (!model::hasSecondByte(input, 'h')) {
            // For input without such a byte, the model with pairing turned off must still match
            // the expected output, which ties any effect of pairing to a second byte h.
            model::Options unpaired = model::options(s, form);
            unpaired.pairing = false;
            ++withoutSecondH;
            ASSERT_TRUE(sameBytes(model::body(input, unpaired), expected))
                << "input " << testing::hexDump(input, 0, 400);
        }
    }
    // The comparison above is skipped in some rounds; this bound, a fifth of the 1500, makes the
    // test fail if it hardly ever ran.
    EXPECT_GT(withoutSecondH, 300) << "too few inputs without a second byte h to compare";
}

TEST(LineAssembler, FinishPreparesTheNextSource) {
    const Setting s = options("1");
    LineAssembler lines(engineOptions(s, DocumentForm::Divisions));
    std::string out;
    // The source ends inside an address and without a line feed, so finish has to close both the
    // link and the line.
    lines.feed("half a line http://a", out);
    lines.finish(out);
    EXPECT_EQ(div("half a line " + link("http://a")), out);
    out.clear();
    lines.feed("next", out);
    lines.finish(out);
    // Nothing of the first source may show here: no open line, no address and no leftover bytes.
    EXPECT_EQ(div("next"), out);
}

}  // namespace
}  // namespace korimbe
