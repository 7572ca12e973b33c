/*
 * Checks HTML escaping in three places against each other: the EscapeHtml helper, a reference
 * renderer, and Cp932Pass fed in blocks. Hand-written cases pin the helper and the reference
 * first. Random lines then take the reference as the expected text for the helper and for the
 * pass, which is run once for each place a line can be cut. A flag text of 1 switches a
 * replacement on, while an empty text, a space, x or 0 leaves it off.
 */
#include "convert/pass/escape.h"

#include <gtest/gtest.h>

#include <random>

#include "convert/pass/cp932_pass.h"
#include "support.h"

namespace korimbe {
namespace {

using testing::EscapeHtml;
using testing::EscapeHtmlInto;
using testing::sameBytes;

struct EscapeCase {
    const char* what;
    std::string line;
    std::string flags;  // quote, amp, lt, gt, one character each; '_' stands for the empty text
    std::string expected;
};

// Turns one of the case's four characters into the text passed as a flag, so "1_11" gives an empty
// text for amp. The mark is needed because one character cannot spell an empty text.
std::string flag(const std::string& flags, int i) { return flags[i] == '_' ? "" : std::string(1, flags[i]); }

TEST(EscapeHtml, Cases) {
    const std::string so = "\x83\x5C";    // ソ
    const std::string hyou = "\x95\x5C";  // 表
    // A link text start lets everything through its second greater-than sign pass unescaped, or
    // the rest of the line when there are fewer than two. The NUL case gives explicit lengths,
    // since a plain literal would end at the NUL; 8 counts a, NUL, the five bytes of &amp; and b.
    const EscapeCase cases[] = {
        {"empty line", "", "1111", ""},
        {"all four in order", "\"&<>", "1111", "&quot;&amp;&lt;&gt;"},
        {"quote off", "\"&<>", "0111", "\"&amp;&lt;&gt;"},
        {"amp off by empty text", "\"&<>", "1_11", "&quot;&&lt;&gt;"},
        {"lt off by a space", "\"&<>", "11 1", "&quot;&amp;<&gt;"},
        {"only gt on", "a\"b&c<d>e", "xxx1", "a\"b&c<d&gt;e"},
        {"existing entity is not recognised", "&lt;", "1111", "&amp;lt;"},
        {"link text passes with its quote and amp", "x&<A HREF = \"http://a?b&c\">http://a?b&c</A>&y", "1111",
         "x&amp;<A HREF = \"http://a?b&c\">http://a?b&c</A>&amp;y"},
        {"source lookalike copied through its second >", "<A HREF\"&>&\"<>\"", "1111",
         "<A HREF\"&>&\"<>&quot;"},
        {"lower-case start is text", "<a href=\"x\">", "1111", "&lt;a href=&quot;x&quot;&gt;"},
        {"two spaces after A is text", "<A  HREF>>", "1111", "&lt;A  HREF&gt;&gt;"},
        {"only one > after the start", "<A HREF \"&\">\"&", "1111", "<A HREF \"&\">\"&"},
        {"no > after the start", "a&<A HREF \"&", "1111", "a&amp;<A HREF \"&"},
        {"start of only six bytes", "<A HRE", "1111", "&lt;A HRE"},
        {"start right after a link is escaped", "<A HREF>x><A HREF>y>", "1111",
         "<A HREF>x>&lt;A HREF&gt;y&gt;"},
        {"link text ending the line", "<A HREF>>", "1111", "<A HREF>>"},
        {"double-byte with 0x5C second byte", so + hyou + "\"", "1111", so + hyou + "&quot;"},
        {"kana and high bytes pass", "\xB1\xDE\xFF\x80", "1111", "\xB1\xDE\xFF\x80"},
        {"NUL kept", std::string("a\0&b", 4), "1111", std::string("a\0&amp;b", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got =
            EscapeHtml(c.line, flag(c.flags, 0), flag(c.flags, 1), flag(c.flags, 2), flag(c.flags, 3));
        EXPECT_TRUE(sameBytes(c.expected, got));
        // The random test below takes its expected text from this reference, so the reference has
        // to meet the same hand-written cases.
        const std::string ref = testing::reference::escape(c.line, flag(c.flags, 0), flag(c.flags, 1),
                                                           flag(c.flags, 2), flag(c.flags, 3));
        EXPECT_TRUE(sameBytes(c.expected, ref)) << "the reference disagrees with the case";
    }
}

// The Into form must add to what the caller's string already holds, never replace it.
TEST(EscapeHtml, IntoAppends) {
    std::string out = "kept:";
    EscapeHtmlInto(out, "a<b", "1", "1", "1", "1");
    EXPECT_EQ("kept:a&lt;b", out);
    EscapeHtmlInto(out, "", "1", "1", "1", "1");
    EXPECT_EQ("kept:a&lt;b", out) << "an empty line adds nothing";
}

// Random lines rich in the bytes that matter, against the literal rendering.
TEST(EscapeHtml, MatchesReferenceOnRandomLines) {
    const std::string pieces[] = {"\"", "&", "<",        ">",    "<A HREF",  "<A HREF = \"",
                                  "a",  " ", "\x83\x5C", "\xB1", "\x3E\x3E", "&lt;"};
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int length = static_cast<int>(rng() % 24);
        for (int k = 0; k < length; ++k) line += pieces[rng() % std::size(pieces)];
        std::string flags(4, '0');
        for (char& f : flags) f = rng() % 2 ? '1' : '0';
        const std::string q(1, flags[0]), a(1, flags[1]), l(1, flags[2]), g(1, flags[3]);
        const std::string expected = testing::reference::escape(line, q, a, l, g);
        ASSERT_TRUE(sameBytes(expected, EscapeHtml(line, q, a, l, g)))
            << "line " << testing::hexDump(line, 0, line.size()) << " flags " << flags;
        // In two blocks, cut anywhere (inside a link text start): the same.
        PassOptions options;
        options.escape = testing::escapeFlags(q, a, l, g);
        options.form = {"", "", ""};
        // Both ends are included: cut 0 makes the first block empty, and cut line.size() the
        // second. Each cut gets a new pass, so no state carries over from the one before.
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            Cp932Pass pass;
            pass.configure(options);
            std::string out;
            pass.feed(line.data(), line.data() + cut, out);
            pass.feed(line.data() + cut, line.data() + line.size(), out);
            // No piece holds a line feed, so the line is still open here and finish has to come
            // before the comparison.
            pass.finish(out);
            ASSERT_TRUE(sameBytes(expected, out))
                << "line " << testing::hexDump(line, 0, line.size()) << " cut at " << cut;
        }
    }
}

}  // namespace
}  // namespace korimbe
