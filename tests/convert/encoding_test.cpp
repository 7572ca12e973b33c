// Sources and pages in UTF-8 and code page 932: the character loop on UTF-8
// text, the conversions of the finished lines, https links, the charset
// line and the automatic choice of a source's encoding.
#include "convert/pass/encoding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "convert/page/document.h"
#include "convert/pass/line_assembler.h"
#include "convert/run/row_converter.h"
#include "cp932/cp932.h"
#include "support.h"
#include "tests/support/isa.h"
#include "tests/support/temp_dir.h"

namespace korimbe {

using testing::engineOptions;
namespace {

using testing::assemble;
using testing::options;
using testing::sameBytes;
using testing::WidenKana;
using testing::WidenKanaUtf8;

struct Encodings {
    const char* input;
    const char* output;
};

Setting withEncodings(Setting s, Encodings e) {
    s.inputEncoding = e.input;
    s.outputEncoding = e.output;
    return s;
}

// Whole, byte by byte and at every single cut: one result, which is given back.
std::string assembleEverywhere(std::string_view input, const Setting& s, DocumentForm form) {
    const std::string whole = assemble(input, s, form);
    EXPECT_TRUE(sameBytes(whole, assemble(input, s, form, std::vector<std::size_t>(input.size(), 1))))
        << "byte by byte";
    for (std::size_t cut = 1; cut < input.size(); ++cut)
        EXPECT_TRUE(sameBytes(whole, assemble(input, s, form, {cut}))) << "cut at " << cut;
    return whole;
}

std::string link(const std::string& address) { return "<A HREF = \"" + address + "\">" + address + "</A>"; }
std::string div(const std::string& line) { return "<DIV>" + line + "</DIV>\n"; }

std::string cp932Of(std::string_view utf8) {
    const auto bytes = cp932::encode(utf8);
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

constexpr Encodings kSjisToSjis{"1", "1"};
constexpr Encodings kUtf8ToUtf8{"2", "2"};
constexpr Encodings kUtf8ToSjis{"2", "1"};
constexpr Encodings kSjisToUtf8{"1", "2"};

struct Case {
    const char* what;
    std::string input;
    std::string expected;
    Setting setting;
};

TEST(HttpsLinks, OnlyWhenAsked) {
    const Setting on = options("1", "0000", "0", "1");
    const Setting off = options("1");
    const std::vector<Case> cases = {
        {"https address", "see https://a.jp/x now", div("see " + link("https://a.jp/x") + " now"), on},
        {"off: unchanged", "see https://a.jp/x now", div("see https://a.jp/x now"), off},
        {"http still linked", "http://a/ https://b/", div(link("http://a/") + " " + link("https://b/")), on},
        {"scheme alone", "https:", div(link("https:")), on},
        {"no colon after https", "httpsx http://c", div("httpsx " + link("http://c")), on},
        {"https at the end", "a https", div("a https"), on},
        {"https cut by a line feed", "https\nhttps:", div("https") + div(link("https:")), on},
        {"the h of a window starts nothing", "hhttps://a", div("hhttps://a"), on},
        {"upper case", "HTTPS://a", div("HTTPS://a"), on},
        {"second byte h never starts one", "\x83\x68ttps:x", div("\x83\x68ttps:x"), on},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameBytes(c.expected, assembleEverywhere(c.input, c.setting, DocumentForm::Divisions)));
    }
}

// What the byte classes of UTF-8 decide beyond text that code page 932 can
// hold: invalid bytes, characters it cannot hold, and the conversions.
TEST(Utf8Sources, ByteClassesAndConversions) {
    const Setting links = options("1");
    const Setting allOn = options("1", "1111", "1", "1");
    const std::vector<Case> cases = {
        {"a kana stays in an address", "http://a\xEF\xBD\xB1z b", div(link("http://a\xEF\xBD\xB1z") + " b"),
         withEncodings(links, kUtf8ToUtf8)},
        {"a two-byte character ends it", "http://a\xC3\xA9z", div(link("http://a") + "\xC3\xA9z"),
         withEncodings(links, kUtf8ToUtf8)},
        {"a four-byte character ends it", "http://a\xF0\x9F\x98\x80",
         div(link("http://a") + "\xF0\x9F\x98\x80"), withEncodings(links, kUtf8ToUtf8)},
        {"invalid bytes are data, in an address too", "http://a\xE3\x81z\xFF\xC0\x80 x\xED\xA0\x80",
         div(link("http://a\xE3\x81z\xFF\xC0\x80") + " x\xED\xA0\x80"), withEncodings(links, kUtf8ToUtf8)},
        {"a cut character at the end is data", "http://a\xE3\x81", div(link("http://a\xE3\x81")),
         withEncodings(links, kUtf8ToUtf8)},
        {"widening in UTF-8", "\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBE\x8A\xEF\xBE\x9F\xE3\x82\xAB\xE3\x82\x9B",
         div("\xE3\x82\xAC\xE3\x83\x91\xE3\x82\xAC"), withEncodings(options("0", "0000", "1"), kUtf8ToUtf8)},
        {"widening leaves invalid bytes and hiragana", "\xE3\x81\x8B\xEF\xBE\x9E\xEF\xBD\xFF\xEF\xBE\x9F",
         div("\xE3\x81\x8B\xE3\x82\x9B\xEF\xBD\xFF\xE3\x82\x9C"),
         withEncodings(options("0", "0000", "1"), kUtf8ToUtf8)},
        {"Shift_JIS page: references after escaping", "\xC3\xA9&\xF0\x9F\x98\x80<\xFF\xE3\x81\x82",
         div("&#xE9;&amp;&#x1F600;&lt;&#xFFFD;\x82\xA0"), withEncodings(allOn, kUtf8ToSjis)},
        {"Shift_JIS page: an address with references", "https://a/\xEF\xBD\xB1\xE2\x82\xAC",
         div(link("https://a/\xB1") + "&#x20AC;"),
         withEncodings(options("1", "0000", "0", "1"), kUtf8ToSjis)},
        {"UTF-8 page from code page 932, undefined bytes replaced", "\x82\xA0\xB1\x85\x40\xFF\x81",
         div("\xE3\x81\x82\xEF\xBD\xB1\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"),
         withEncodings(links, kSjisToUtf8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameBytes(c.expected, assembleEverywhere(c.input, c.setting, DocumentForm::Divisions)));
    }
}

// Random text that code page 932 holds and gives back unchanged, dense in
// what the loop cares about, with characters of every UTF-8 length.
std::string randomText(std::mt19937& rng) {
    static const std::vector<std::string> vocabulary = [] {
        std::vector<std::string> words = {
            "h",
            "http:",
            "https:",
            "http://a.jp/?x=1&y=2",
            "https://b/",
            "ttp:",
            "ttps:",
            " ",
            "\"<&>",
            "<A HREF",
            ">",
            "\n",
            "\n\n",
            "x",
            "\xEF\xBD\xB6",  // ｶ
            "\xEF\xBE\x9E",  // ﾞ
            "\xEF\xBE\x9F",  // ﾟ
            "\xEF\xBE\x8A",  // ﾊ
            "\xE3\x82\xAB",  // カ
            "\xE3\x82\x9B",  // ゛
            "\xE3\x82\x9C",  // ゜
            "\xE3\x83\x89",  // ド, whose code page 932 second byte is an h
            "\xE8\xA1\xA8",  // 表, second byte 0x5C
            "\xCE\xB1",      // α, two bytes in both
            "\xC2\xA7",      // §
        };
        return words;
    }();
    // And a spread of every kind the table holds.
    static const std::vector<std::string> spread = [] {
        std::vector<std::string> words;
        for (char32_t c : {0x3041u, 0x30A1u, 0x4E00u, 0x7D00u, 0x9000u, 0xFF01u, 0xFF61u, 0x0410u, 0x2460u}) {
            for (char32_t k = c; k < c + 40; ++k) {
                std::string utf8;
                if (k < 0x800) {
                    utf8 = {static_cast<char>(0xC0 | k >> 6), static_cast<char>(0x80 | (k & 0x3F))};
                } else {
                    utf8 = {static_cast<char>(0xE0 | k >> 12), static_cast<char>(0x80 | (k >> 6 & 0x3F)),
                            static_cast<char>(0x80 | (k & 0x3F))};
                }
                const auto bytes = cp932::encode(utf8);
                if (bytes && cp932::decode(*bytes).utf8 == utf8) words.push_back(utf8);
            }
        }
        return words;
    }();
    std::string text;
    const std::size_t words = rng() % 60;
    for (std::size_t i = 0; i < words; ++i)
        text += rng() % 3 ? vocabulary[rng() % vocabulary.size()] : spread[rng() % spread.size()];
    return text;
}

Setting randomSetting(std::mt19937& rng, DocumentForm& form) {
    const auto flag = [&] { return std::string(rng() % 2 ? "1" : "0"); };
    Setting s = options(flag(), flag() + flag() + flag() + flag(), flag(), flag());
    const DocumentForm forms[] = {DocumentForm::StyleSheet, DocumentForm::LineBreaks,
                                  DocumentForm::Paragraphs, DocumentForm::Divisions};
    form = forms[rng() % 4];
    s.textAlign = rng() % 2 ? "3" : "1";
    return s;
}

std::vector<std::size_t> randomCuts(std::mt19937& rng, std::size_t size) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < size;) {
        cuts.push_back(1 + rng() % 9);
        at += cuts.back();
    }
    return cuts;
}

// The deciding rule: text code page 932 holds, converted as UTF-8 into a
// UTF-8 page, is the UTF-8 form of its code page 932 bytes converted into a
// Shift_JIS page; the two mixed paths agree with them; and with https off
// all of it is the literal model's reading of the code page 932 bytes.
TEST(Utf8Sources, SameAsCodePage932OnRandomText) {
    std::mt19937 rng(932);
    for (int round = 0; round < 4000; ++round) {
        const std::string text = randomText(rng);
        const std::string bytes = cp932Of(text);
        DocumentForm form{};
        const Setting s = randomSetting(rng, form);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + testing::hexDump(text, 0, text.size()));

        const std::string sjis =
            assemble(bytes, withEncodings(s, kSjisToSjis), form, randomCuts(rng, bytes.size()));
        const std::string utf8 = cp932::decode(sjis).utf8;
        ASSERT_TRUE(sameBytes(
            utf8, assemble(text, withEncodings(s, kUtf8ToUtf8), form, randomCuts(rng, text.size()))));
        ASSERT_TRUE(sameBytes(
            sjis, assemble(text, withEncodings(s, kUtf8ToSjis), form, randomCuts(rng, text.size()))));
        ASSERT_TRUE(sameBytes(
            utf8, assemble(bytes, withEncodings(s, kSjisToUtf8), form, randomCuts(rng, bytes.size()))));
        if (s.linkHttps != "1") {
            ASSERT_TRUE(sameBytes(sjis, testing::reference::body(bytes, s, form))) << "the model disagrees";
        }
    }
}

TEST(Utf8Sources, WidenKanaUtf8MatchesCodePage932Widening) {
    // Every half-width character alone and before each mark, and each full-width kana before each mark.
    std::string text;
    for (char32_t k = 0xFF61; k <= 0xFF9F; ++k) {
        const std::string c = {'\xEF', static_cast<char>(0x80 | (k >> 6 & 0x3F)),
                               static_cast<char>(0x80 | (k & 0x3F))};
        text += c + "a" + c + "\xEF\xBE\x9E" + c + "\xEF\xBE\x9F" + c + "\xE3\x82\x9B" + c + "\xE3\x82\x9C";
    }
    for (char32_t k = 0x30A1; k <= 0x30F6; ++k) {
        const std::string c = {'\xE3', static_cast<char>(0x80 | (k >> 6 & 0x3F)),
                               static_cast<char>(0x80 | (k & 0x3F))};
        text += c + "\xE3\x82\x9B" + c + "\xE3\x82\x9C" + c + "\xEF\xBE\x9E\xEF\xBE\x9E";
    }
    EXPECT_TRUE(sameBytes(cp932::decode(WidenKana(cp932Of(text))).utf8, WidenKanaUtf8(text)));
}

// Text code page 932 cannot hold, beside kana a mark may join, on a
// Shift_JIS page: widened as UTF-8 and then encoded, line by line.
TEST(Utf8Sources, WidenedAlikeBesideWhatCodePage932CannotHold) {
    const std::string lines[] = {
        "\xEF\xBD\xB6\xFF\xEF\xBE\x9E",                  // ｶ, a byte of no character, ﾞ
        "\xE3\x82\xAB\xF0\x9F\x98\x80\xE3\x82\x9B",      // カ, a character without a cp932 form, ゛
        "\xE3\x82\xEF\xBD\xB6\xEF\xBE\x9F",              // a cut character, ｶﾟ
        "\xEF\xBE\x8A\xED\xA0\x80\xEF\xBE\x9F\xEF\xBD",  // ﾊ, a surrogate, ﾟ, a cut end
        "\xEF\xBD\xB6",                                  // a kana at the end of a line, a mark on the next
        "\xEF\xBE\x9E\xE2\x82\xAC\xEF\xBD\xB3\xEF\xBE\x9E",
    };
    std::string text;
    std::string expected;
    for (const std::string& line : lines) {
        text += line + "\n";
        expected += cp932::encodeWithReferences(WidenKanaUtf8(line)) + "<BR>\n";
    }
    const Setting s = withEncodings(options("0", "0000", "1"), kUtf8ToSjis);
    EXPECT_TRUE(sameBytes(expected, assembleEverywhere(text, s, DocumentForm::LineBreaks)));
}

TEST(CharsetLine, FollowsHeadWhenDeclaredOrUtf8) {
    Setting s;
    s.textAlign = "1";
    s.fontName = "\x82\x6C\x82\x72";           // ＭＳ
    const std::string title = "\xE8\xA1\xA8";  // 表
    struct Expect {
        const char* declare;
        const char* output;
        std::string line;
    };
    const std::string meta = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=";
    const Expect expects[] = {{"0", "1", ""},
                              {"1", "1", meta + "Shift_JIS\">\n"},
                              {"0", "2", meta + "UTF-8\">\n"},
                              {"1", "2", meta + "UTF-8\">\n"}};
    for (const DocumentForm form : {DocumentForm::StyleSheet, DocumentForm::LineBreaks,
                                    DocumentForm::Paragraphs, DocumentForm::Divisions}) {
        for (const Expect& e : expects) {
            SCOPED_TRACE(std::string(e.declare) + e.output);
            s.declareCharset = e.declare;
            s.outputEncoding = e.output;
            Setting plain = s;
            plain.declareCharset = "0";
            plain.outputEncoding = "1";
            std::string without;
            appendHead(without, engineOptions(plain, form), title);
            const std::size_t at = without.find("<HEAD>\n") + 7;
            std::string expected = without.substr(0, at) + e.line + without.substr(at);
            if (std::string_view(e.output) == "2") expected = cp932::decode(expected).utf8;
            std::string head;
            appendHead(head, engineOptions(s, form), title);
            EXPECT_TRUE(sameBytes(expected, head));
        }
    }
    // The UTF-8 head holds the title and the font as UTF-8.
    s.outputEncoding = "2";
    std::string head;
    appendHead(head, engineOptions(s, DocumentForm::StyleSheet), title);
    EXPECT_NE(std::string::npos, head.find("<TITLE>\xE8\xA1\xA8</TITLE>"));
    EXPECT_NE(std::string::npos, head.find("font-family:\"\xEF\xBC\xAD\xEF\xBC\xB3\";"));
}

// A title is UTF-8 text: a UTF-8 page keeps every character of it, even
// those code page 932 would change or lack; only a Shift_JIS page encodes it.
TEST(Head, AUtf8PageKeepsTheTitlesCharacters) {
    Setting s = options("0");
    for (const char* title : {"価格¥100", "‾〜—−‖¢£¬", "café", "ｲﾝ"}) {
        SCOPED_TRACE(title);
        s.outputEncoding = "2";
        std::string head;
        appendHead(head, engineOptions(s), title);
        EXPECT_NE(std::string::npos, head.find("<TITLE>" + std::string(title) + "</TITLE>")) << head;
        s.outputEncoding = "1";
        head.clear();
        appendHead(head, engineOptions(s), title);
        EXPECT_NE(std::string::npos, head.find("<TITLE>" + cp932::encodeWithReferences(title) + "</TITLE>"));
    }
    std::string head;
    appendHead(head, engineOptions(s), "café");
    EXPECT_NE(std::string::npos, head.find("<TITLE>caf&#xE9;</TITLE>"));
}

struct CheckCase {
    const char* what;
    std::string bytes;
    bool utf8;
    bool misread;  // as code page 932 it holds undefined sequences, yet is valid UTF-8
};

TEST(SourceCheck, AutomaticChoiceAndMisreadSources) {
    const std::vector<CheckCase> cases = {
        {"empty", "", false, false},
        {"ASCII", "abc\n", false, false},
        {"byte-order mark, then invalid", "\xEF\xBB\xBF\xFF", true, false},
        {"three-byte character, a first byte last as code page 932", "a\xE3\x81\x82", true, true},
        {"three-byte character, all defined as code page 932",
         "\xE3\x81\x82"
         "a",
         true, false},
        {"four-byte character", "\xF0\x9F\x98\x80", true, true},
        {"two-byte characters only", "\xD0\x9F\xD1\x80", false, true},
        {"half-width katakana of code page 932 that is valid UTF-8", "\xC3\xBD\xC4\xB1", false, false},
        {"code page 932 text", "\x82\xA0\x82\xA2", false, false},
        {"valid UTF-8 then an invalid byte", "\xE3\x81\x82\x80", false, false},
        {"surrogate", "\xED\xA0\x80", false, false},
        {"cut at the end", "\xE3\x81\x82\xE3\x81", false, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{2}}) {
            SourceCheck check(true);
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                check.feed(std::string_view(c.bytes).substr(at, piece));
            check.finish();
            EXPECT_EQ(c.utf8, check.isUtf8()) << "pieces of " << piece;
            EXPECT_EQ(c.misread, check.looksMisread()) << "pieces of " << piece;
        }
    }
}

// The verdict on texts that mix valid characters of every length with bytes
// that break them (cut, overlong, surrogate, too large, stray
// continuations), at every length across the 32-byte windows, whole and in
// pieces, against a character by character reading.
class SourceCheckAtEveryIsa : public testing::EveryIsa {};
KORIMBE_EVERY_ISA(SourceCheckAtEveryIsa);

TEST_P(SourceCheckAtEveryIsa, ValidityMatchesACharacterByCharacterReading) {
    const std::vector<std::string> parts = {"a",
                                            "\n",
                                            "\xC3\xA9",
                                            "\xE3\x81\x82",
                                            "\xEF\xBD\xB1",
                                            "\xF0\x9F\x98\x80",
                                            "\xC3",
                                            "\xE3\x81",
                                            "\x80",
                                            "\xC0\xAF",
                                            "\xE0\x80\xAF",
                                            "\xED\xA0\x80",
                                            "\xF4\x90\x80\x80",
                                            "\xF5",
                                            "\xFF",
                                            "\xED\x9F\xBF",
                                            "\xF4\x8F\xBF\xBF",
                                            std::string(40, 'a')};
    const auto reference = [](const std::string& text, bool& hasLong) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        hasLong = false;
        while (p < end) {
            const int n = utf8::charLength(p, end);
            if (n <= 0) return false;
            hasLong = hasLong || n >= 3;
            p += n;
        }
        return true;
    };
    std::mt19937 rng(26);
    for (int round = 0; round < 4000; ++round) {
        std::string text(rng() % 70, 'x');  // ASCII windows before the characters
        const std::size_t count = rng() % 40;
        // Mostly valid, so that the errors fall at every place.
        for (std::size_t i = 0; i < count; ++i) text += parts[rng() % 3 ? rng() % 6 : rng() % parts.size()];
        bool hasLong = false;
        const bool valid = reference(text, hasLong);
        SCOPED_TRACE(::testing::PrintToString(text));
        for (std::size_t piece : {text.size() + 1, std::size_t{33}, std::size_t{5}}) {
            SourceCheck check;
            for (std::size_t at = 0; at < text.size(); at += piece)
                check.feed(std::string_view(text).substr(at, piece));
            check.finish();
            ASSERT_EQ(valid, check.validUtf8()) << "pieces of " << piece;
            if (valid) {
                ASSERT_EQ(hasLong, check.hasLongCharacter()) << "pieces of " << piece;
            }
        }
    }
}

class Pages : public ::testing::Test {
protected:
    // The page of text (stored bytes) in the file in.txt, with the setting.
    std::string page(const std::string& text, const Setting& s, DocumentForm form, unsigned workers = 0,
                     std::size_t chunk = 1u << 20) {
        testing::writeFile(m_dir.file("in.txt"), text);
        RowConverter converter(workers, chunk);
        const Status done =
            converter.convert(engineOptions(s, form), m_dir.path(), {m_dir.file("in.txt"), "o.html", kTitle});
        EXPECT_TRUE(done.ok()) << done.message();
        return testing::readFile(m_dir.file("o.html"));
    }

    static constexpr const char* kTitle = "表 t";
    const testing::TempDir m_dir{"korimbe-encoding"};
};

Setting pageSetting() {
    Setting s = options("1", "1111", "1", "1");
    s.mode = "1";
    s.fontName = "\x82\x6C\x82\x72";
    s.lineSpacingUnit = "\x94\x7B";
    s.declareCharset = "1";
    return s;
}

std::string utf8Declared(std::string page) {
    const std::string sjis = "charset=Shift_JIS";
    page.replace(page.find(sjis), sjis.size(), "charset=UTF-8");
    return page;
}

// Whole pages, CR LF and all, of random UTF-8 text cut into chunks of every
// size on worker threads: the UTF-8 form of the code page 932 page.
TEST_F(Pages, Utf8PagesAtEveryChunkingMatchCodePage932) {
    std::mt19937 rng(8);
    std::string text;
    while (text.size() < 200000) {
        text += randomText(rng);
        text += rng() % 4 ? "\r\n" : "\r";
        if (rng() % 300 == 0) text += std::string(20000, 'y');  // lines longer than a chunk
    }
    const Setting s = pageSetting();
    const std::string sjis = page(cp932Of(text), withEncodings(s, kSjisToSjis), DocumentForm::StyleSheet);
    const std::string expected = utf8Declared(cp932::decode(sjis).utf8);
    for (const auto& [workers, chunk] :
         {std::pair{0u, 1000u}, {3u, 1000u}, {3u, 7u}, {8u, 65536u}, {1u, 1u}}) {
        SCOPED_TRACE(std::to_string(workers) + " workers, chunks of " + std::to_string(chunk));
        EXPECT_TRUE(sameBytes(
            expected, page(text, withEncodings(s, kUtf8ToUtf8), DocumentForm::StyleSheet, workers, chunk)));
        EXPECT_TRUE(sameBytes(
            sjis, page(text, withEncodings(s, kUtf8ToSjis), DocumentForm::StyleSheet, workers, chunk)));
        EXPECT_TRUE(sameBytes(expected, page(cp932Of(text), withEncodings(s, kSjisToUtf8),
                                             DocumentForm::StyleSheet, workers, chunk)));
    }
}

// Automatic input decides on the whole file: a source whose one long
// character comes after many chunks of ASCII is UTF-8; a byte-order mark
// decides at once and is dropped; text mode as for any source.
TEST_F(Pages, AutomaticInputReadsTheWholeSource) {
    Setting s = options("0");
    s.inputEncoding = "3";
    s.outputEncoding = "2";
    const std::string ascii(300000, 'a');
    struct Source {
        const char* what;
        std::string bytes;
        std::string line;  // the last line of the page, before its CR LF
    };
    const Source sources[] = {
        {"UTF-8 late in the file", ascii + "\r\n\xE3\x81\x82\r\n", "<DIV>\xE3\x81\x82</DIV>"},
        {"code page 932", ascii + "\r\n\x82\xA0\r\n", "<DIV>\xE3\x81\x82</DIV>"},
        {"two-byte UTF-8 only is code page 932", "\xC3\xBD\xC4\xB1",
         "<DIV>\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84\xEF\xBD\xB1</DIV>"},
        {"byte-order mark", "\xEF\xBB\xBF\xC3\xA9\r\n", "<DIV>\xC3\xA9</DIV>"},
        {"text after 0x1A is not judged", "a\r\n\x1A\xE3\x81\x82", "<DIV>a</DIV>"},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        for (unsigned workers : {0u, 3u}) {
            const std::string result = page(source.bytes, s, DocumentForm::Divisions, workers, 4096);
            const std::size_t tail = result.rfind("</BODY>");
            ASSERT_NE(std::string::npos, tail);
            const std::size_t start = result.rfind("\r\n", tail - 3) + 2;
            EXPECT_TRUE(sameBytes(source.line, result.substr(start, tail - 2 - start)));
        }
    }
    // A UTF-8 source with its mark, read as UTF-8: the mark is not text.
    s.inputEncoding = "2";
    s.outputEncoding = "1";
    EXPECT_NE(std::string::npos,
              page("\xEF\xBB\xBFx", s, DocumentForm::Divisions).find("<BODY>\r\n<DIV>x</DIV>"));
}

// Automatic input from what cannot be read twice (a FIFO named as the
// source, a pipe as standard input) is judged on its whole text too, by way
// of a scratch file that leaves nothing behind.
TEST_F(Pages, AutomaticInputFromAPipeIsJudgedWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: FIFOs, pipes and TMPDIR";
#else
    const std::string scratch = m_dir.file("scratch");
    ASSERT_TRUE(std::filesystem::create_directory(scratch));
    ::setenv("TMPDIR", scratch.c_str(), 1);
    Setting s = options("0");
    s.inputEncoding = "3";
    s.outputEncoding = "2";
    struct Source {
        const char* what;
        std::string bytes;
        std::string line;  // the last line of the page, before its CR LF
    };
    const Source sources[] = {
        {"UTF-8 after 256 KiB of ASCII", std::string(262142, 'a') + "\xE3\x81\x82",
         std::string(262142, 'a') + "\xE3\x81\x82"},
        {"code page 932 after 300,000 bytes of UTF-8",
         "\xE3\x81\x82" + std::string(300000, 'a') + "\r\n\x82\xA0", "\xE3\x81\x82"},
        {"text after 0x1A is not judged", "\xE3\x81\x82\r\n\x1A\x82\xA0", "\xE3\x81\x82"},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        for (const bool named : {true, false}) {
            SCOPED_TRACE(named ? "a FIFO" : "a pipe");
            int ends[2];
            const std::string fifo = m_dir.file("fifo");
            if (named) {
                ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
            } else {
                ASSERT_EQ(0, ::pipe(ends));
            }
            std::thread writer([&] {
                if (named) {
                    testing::writeFile(fifo, source.bytes);
                    return;
                }
                // The reader may stop at the 0x1A: what it leaves is not waited for.
                ::signal(SIGPIPE, SIG_IGN);
                for (std::size_t at = 0; at < source.bytes.size();) {
                    const ssize_t n = ::write(ends[1], source.bytes.data() + at, source.bytes.size() - at);
                    if (n <= 0) break;
                    at += static_cast<std::size_t>(n);
                }
                ::close(ends[1]);
            });
            ConversionItem row{named ? fifo : "stdin", "p.html", "t"};
            if (!named) row.sourceDescriptor = ends[0];
            RowConverter converter(3, 4096);
            const Status done =
                converter.convert(engineOptions(s, DocumentForm::Divisions), m_dir.path(), row);
            writer.join();
            if (named) {
                std::filesystem::remove(fifo);
            } else {
                ::close(ends[0]);
            }
            ASSERT_TRUE(done.ok()) << done.message();
            const std::string result = testing::readFile(m_dir.file("p.html"));
            const std::size_t tail = result.rfind("</BODY>");
            ASSERT_NE(std::string::npos, tail);
            const std::size_t start = result.rfind("<DIV>", tail);
            ASSERT_NE(std::string::npos, start);
            EXPECT_TRUE(sameBytes("<DIV>" + source.line + "</DIV>", result.substr(start, tail - 2 - start)));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(scratch));
    ::unsetenv("TMPDIR");
#endif
}

// A large source of automatic input is judged in parts on the workers: the
// choice, the page and the misread verdict are those of one reading, with
// characters cut at every place by the parts' ends, a 0x1A in an early part
// before a fault in a later one, and faults in any part.
TEST_F(Pages, AutomaticInputJudgedInPartsAgreesWithOneReading) {
    Setting s = options("0");
    s.inputEncoding = "3";
    s.outputEncoding = "2";
    const std::vector<std::string> characters = {"a", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\r\n"};
    std::mt19937 rng(24);
    for (int round = 0; round < 24; ++round) {
        std::string text;
        // Some rounds hold only one- and two-byte characters.
        const std::size_t kinds = round % 3 == 0 ? 2 : characters.size();
        while (text.size() < 300000) text += characters[rng() % kinds];
        switch (round % 4) {
            case 1:
                text[rng() % text.size()] = '\x80';  // a fault anywhere
                break;
            case 2:
                text[text.size() / 10] = '\x1A';  // the text ends early, a fault after it
                text[text.size() - text.size() / 10] = '\xFF';
                break;
            default:
                break;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        testing::writeFile(m_dir.file("in.txt"), text);
        std::string pages[2];
        bool misread[2] = {};
        for (const unsigned workers : {0u, 3u}) {
            RowConverter converter(workers, 4096);
            ASSERT_TRUE(converter
                            .convert(engineOptions(s, DocumentForm::Divisions), m_dir.path(),
                                     {m_dir.file("in.txt"), "o.html", "t"})
                            .ok());
            pages[workers ? 1 : 0] = testing::readFile(m_dir.file("o.html"));
            misread[workers ? 1 : 0] = converter.sourceMisread();
        }
        EXPECT_TRUE(sameBytes(pages[0], pages[1]));
        EXPECT_EQ(misread[0], misread[1]);
    }
}

// Parts longer than one read: a character that the part's end cuts is still
// read whole when the part's last read ends a byte or two after that end
// (a part of 1 MiB less one byte, the reads of 1 MiB).
TEST_F(Pages, AutomaticInputPartsReadTheCutCharacterWhole) {
    Setting s = options("0");
    s.inputEncoding = "3";
    s.outputEncoding = "2";
    constexpr std::size_t kPart = 1024 * 1024 - 1;
    for (const std::string character : {"\xE3\x81\x82", "\xF0\x9F\x98\x80"}) {
        for (std::size_t at = kPart - 3; at <= kPart; ++at) {
            SCOPED_TRACE(std::to_string(character.size()) + " bytes at " + std::to_string(at));
            std::string text(2 * kPart, 'a');
            for (std::size_t line = 80; line < text.size(); line += 81) text[line] = '\n';
            text.replace(at, character.size(), character);
            testing::writeFile(m_dir.file("in.txt"), text);
            // Two parts on one worker; the chunk size sets the smallest part.
            RowConverter converter(1, 4096);
            ASSERT_TRUE(converter
                            .convert(engineOptions(s, DocumentForm::Divisions), m_dir.path(),
                                     {m_dir.file("in.txt"), "o.html", "t"})
                            .ok());
            EXPECT_NE(testing::readFile(m_dir.file("o.html")).find(character), std::string::npos);
        }
    }
}

// Whether a source read as code page 932 looks like UTF-8 is decided by the
// row's own reading, chunk by chunk or by the whole text automatic input
// reads first, and only on a text read to its end.
TEST_F(Pages, MisreadSourcesAreFoundWhileTheRowReads) {
    const std::string ascii(300000, 'a');
    struct Case {
        const char* what;
        const char* input;
        std::string bytes;
        bool misread;
    };
    const Case cases[] = {
        {"UTF-8 read as code page 932", "1", "a\xE3\x81\x82", true},
        {"a four-byte character after many chunks", "1", ascii + "\xF0\x9F\x98\x80", true},
        {"code page 932 text", "1", "\x82\xA0\x82\xA2", false},
        {"ASCII", "1", ascii, false},
        {"invalid after many chunks", "1", "\xE3\x81\x82" + ascii + "\x80", false},
        {"what follows 0x1A is no text", "1", "\xE3\x81\x82\r\n\x1A\x80", true},
        {"automatic, two-byte characters only", "3", "\xD0\x9F\xD1\x80", true},
        {"automatic, chosen as UTF-8", "3", "a\xE3\x81\x82", false},
        {"read as UTF-8", "2", "a\xE3\x81\x82", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting s = options("1");
        s.inputEncoding = c.input;
        testing::writeFile(m_dir.file("in.txt"), c.bytes);
        for (unsigned workers : {0u, 3u}) {
            RowConverter converter(workers, 4096);
            ASSERT_TRUE(converter
                            .convert(engineOptions(s, DocumentForm::Divisions), m_dir.path(),
                                     {m_dir.file("in.txt"), "o.html", "t"})
                            .ok());
            EXPECT_EQ(c.misread, converter.sourceMisread()) << workers << " workers";
        }
    }
}

}  // namespace
}  // namespace korimbe
