#include "cp932/cp932.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "cp932/byte_class.h"
#include "cp932/literal.h"
#include "iconv_support.h"
#include "tests/support/isa.h"

namespace {

using namespace korimbe;
using test::utf8Of;

std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}

// Where the reference on Windows, the system's own tables, parts from the C
// library's: it gives the lone bytes 80, A0 and FD-FF characters of their own
// (U+0080, U+F8F0-U+F8F3) and refuses the JIS forms typed on Unix, which are
// held to their bytes in a test of their own.
#ifdef _WIN32
bool referenceDiffers(char32_t c) {
    switch (c) {
        case 0x80:
        case 0xA2:
        case 0xA3:
        case 0xA5:
        case 0xAC:
        case 0x2014:
        case 0x2016:
        case 0x203E:
        case 0x2212:
        case 0x301C:
        case 0xF8F0:
        case 0xF8F1:
        case 0xF8F2:
        case 0xF8F3:
            return true;
        default:
            return false;
    }
}
bool referenceDiffers(std::string_view bytes) {
    const auto lone = [](unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; };
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (lone(first)) return true;
    return !cp932::isLeadByte(first) && bytes.size() > 1 && lone(static_cast<unsigned char>(bytes[1]));
}
#else
bool referenceDiffers(char32_t) { return false; }
bool referenceDiffers(std::string_view) { return false; }
#endif

// Every character, against the C library: the same bytes, or refused alike.
TEST(Cp932Table, EncodesEveryCodePointAsTheCLibrary) {
    test::Iconv reference("CP932", "UTF-8");
    int checked = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (referenceDiffers(c)) {
            ++checked;
            continue;
        }
        const std::string text = utf8Of(c);
        std::optional<std::string> expected = reference(text);
        // The C library drops the tag characters without a trace.
        if (c >= 0xE0000 && c <= 0xE007F && expected == "") expected.reset();
        const auto got = cp932::encode(text);
        ASSERT_EQ(expected.has_value(), got.has_value()) << std::hex << "U+" << static_cast<unsigned>(c);
        if (got) {
            ASSERT_EQ(hex(*expected), hex(*got)) << std::hex << "U+" << static_cast<unsigned>(c);
        }
        ++checked;
    }
    EXPECT_EQ(0x10FFFF + 1 - 0x800, checked);
}

// Every one- and two-byte sequence decodes as the C library decodes it; what
// it refuses is not exact and holds U+FFFD.
TEST(Cp932Table, DecodesEverySequenceAsTheCLibrary) {
    test::Iconv reference("UTF-8", "CP932");
    for (int first = 0; first < 0x100; ++first) {
        for (int second = -1; second < 0x100; ++second) {
            std::string bytes(1, static_cast<char>(first));
            if (second >= 0) bytes += static_cast<char>(second);
            if (referenceDiffers(bytes)) continue;
            const auto expected = reference(bytes);
            const cp932::Decoded got = cp932::decode(bytes);
            ASSERT_EQ(expected.has_value(), got.exact) << hex(bytes);
            if (expected) {
                ASSERT_EQ(*expected, got.utf8) << hex(bytes);
            } else {
                ASSERT_NE(std::string::npos, got.utf8.find("\xEF\xBF\xBD")) << hex(bytes);
            }
        }
    }
}

TEST(Cp932Table, AsciiAndHalfWidthKanaStandForThemselves) {
    for (int b = 0; b < 0x80; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(byte, cp932::decode(byte).utf8) << b;
        EXPECT_EQ(byte, cp932::encode(byte)) << b;
    }
    for (int b = 0xA1; b <= 0xDF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(utf8Of(0xFF61 + (b - 0xA1)), cp932::decode(byte).utf8) << b;
        EXPECT_EQ(byte, cp932::encode(utf8Of(0xFF61 + (b - 0xA1)))) << b;
    }
}

TEST(Cp932Table, JisFormsTypedOnUnixTakeTheirCodePage932Characters) {
    const struct {
        char32_t jis;
        const char* bytes;
    } cases[] = {
        {0x301C, "\x81\x60"}, {0x2016, "\x81\x61"}, {0x2212, "\x81\x7C"}, {0x00A2, "\x81\x91"},
        {0x00A3, "\x81\x92"}, {0x00AC, "\x81\xCA"}, {0x2014, "\x81\x5C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes, cp932::encode(utf8Of(c.jis))) << std::hex << static_cast<unsigned>(c.jis);
        EXPECT_EQ(c.bytes, cp932::encodeWithReferences(utf8Of(c.jis)));
    }
}

// A refused pair does not swallow a character that can stand alone.
TEST(Cp932Decode, ReplacesEachUndefinedSequenceOnce) {
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"a\x81 b", "a\uFFFD b"},  // lead byte before a byte that cannot follow it
        {"\x85\x40x", "\uFFFDx"},  // a pair the table leaves undefined
        {"x\x81", "x\uFFFD"},      // lead byte at the end
        {"\x80\xA0\xFD\xFE\xFF", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\x82\xA0\x81", "\u3042\uFFFD"},
    };
    for (const auto& c : cases) {
        const cp932::Decoded got = cp932::decode(c.bytes);
        EXPECT_EQ(c.utf8, got.utf8) << hex(c.bytes);
        EXPECT_FALSE(got.exact) << hex(c.bytes);
    }
    EXPECT_TRUE(cp932::decode("\x82\xA0\x1A\x1C\x7F").exact);

    std::string buffer = "kept ";
    EXPECT_TRUE(cp932::decodeAppend("\xB1\x82\xA0", buffer));
    EXPECT_FALSE(cp932::decodeAppend("\x80", buffer));
    EXPECT_EQ("kept \uFF71\u3042\uFFFD", buffer);
}

TEST(Cp932Encode, RefusesAndNamesWhatCodePage932CannotHold) {
    EXPECT_EQ(std::nullopt, cp932::encode("a\U0001F600b"));
    EXPECT_EQ(std::nullopt, cp932::encode("a\xFF"));  // invalid UTF-8
    EXPECT_EQ("\U0001F600\u00E9\uFFFD", cp932::unencodable("x\U0001F600\u3042\u00E9\U0001F600\xC0\xAF"));
    EXPECT_EQ("", cp932::unencodable("\u3042\uFF71~"));
}

TEST(Cp932Encode, WritesReferencesForWhatCodePage932CannotHold) {
    const struct {
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"\u3042\U0001F600", "\x82\xA0&#x1F600;"},
        {"\u00E9t\u00E9", "&#xE9;t&#xE9;"},  // no leading zeros
        {"\uFFFD", "&#xFFFD;"},
        {"a\xFF", "a&#xFFFD;"},                        // invalid UTF-8
        {"\xED\xA0\x80", "&#xFFFD;&#xFFFD;&#xFFFD;"},  // an encoded surrogate is three bad bytes
        {"\u0001\u001A\u007F", "\x01\x1A\x7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(c.bytes), hex(cp932::encodeWithReferences(c.utf8))) << c.utf8;
}

// Long text is encoded through a buffer in pieces that end between
// characters: a character of each length, a byte of no character and a cut
// start at every place around the first piece's end come out as alone.
TEST(Cp932Encode, LongTextAsItsCharactersAlone) {
    const std::string characters[] = {"\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xEF\xBD\xB1",
                                      "\xFF",     "\xE3\x81",     "\xF0\x9F\x98"};
    for (const std::string& c : characters) {
        for (std::size_t pad = 2030; pad < 2060; ++pad) {
            std::string text(pad, 'a');
            std::string expected(pad, 'a');
            for (int k = 0; k < 3; ++k) {
                text += c + "\xE3\x81\x82";
                expected += cp932::encodeWithReferences(c) + "\x82\xA0";
            }
            ASSERT_EQ(hex(expected), hex(cp932::encodeWithReferences(text))) << hex(c) << " after " << pad;
        }
    }
}

// Runs of characters of three bytes are taken two at a time: a character
// that breaks a run (an overlong form, here of U+00A7; a form that is no
// character; one byte or none in code page 932; a cut end) converts as it
// does alone, at either place of a pair.
TEST(Cp932Encode, ThreeByteRunsBrokenAnywhere) {
    const std::string breakers[] = {"\xE0\x82\xA7", "\xED\xA0\x80", "\xEF\xBD\xB1",
                                    "\xEF\xBF\xBD", "\xE3\x81",     "a",
                                    "\xC3\xA9",     "\xE3\x83\xBD"};
    for (const std::string& c : breakers) {
        for (int before = 0; before < 5; ++before) {
            for (int after = 0; after < 4; ++after) {
                std::string text;
                std::string expected;
                for (int k = 0; k < before; ++k) text += "\u4E9C", expected += "\x88\x9F";
                text += c;
                expected += cp932::encodeWithReferences(c);
                for (int k = 0; k < after; ++k) text += "\u3042", expected += "\x82\xA0";
                ASSERT_EQ(hex(expected), hex(cp932::encodeWithReferences(text))) << hex(c) << " " << before;
            }
        }
    }
}

// The vector paths encode blocks of ASCII and characters of three bytes
// and hand everything else to the plain loop one character at a time: each
// level gives the plain level's bytes for random mixes, so that every kind of
// character falls at every place of a block, at a block's end, after the
// sixteenth character of one and at the end of the text (cut there too).
class Cp932EncodeLevels : public korimbe::testing::EveryIsa {};

TEST_P(Cp932EncodeLevels, GiveThePlainLevelsBytes) {
    const std::string pieces[] = {"a",
                                  "abcdefghijklmnopqrstu",  // ASCII
                                  "\u4E9C",
                                  "\u3042",
                                  "\u30A2",
                                  "\u3000",
                                  "\uFF01",
                                  "\u9ED2",  // two bytes
                                  "\uFF71",
                                  "\uFF9E",  // half-width katakana: one byte
                                  "\u203E",  // one byte, but no katakana
                                  "\uFFFD",
                                  "\U0001F600",
                                  "\u00E9",
                                  "\u00A2",
                                  "\u0391",  // references; two-byte forms
                                  "\xE0\x82\xA7",
                                  "\xED\xA0\x80",
                                  "\xEF\xBF\xBF",
                                  "\xE3\x81",
                                  "\xE3",
                                  "\x80",
                                  "\xFF",
                                  "\xF0\x9F\x98",
                                  std::string(1, '\0')};
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(rng() % 120);
        for (int k = 0; k < count; ++k) {
            // Mostly the characters the vector path takes, in runs.
            const std::size_t which = rng() % 4 ? 2 + rng() % 6 : rng() % std::size(pieces);
            text += pieces[which];
        }
        std::string plain;
        {
            const korimbe::testing::IsaScope scope(isa::Level::Scalar);
            plain = cp932::encodeWithReferences(text);
        }
        ASSERT_EQ(hex(plain), hex(cp932::encodeWithReferences(text))) << hex(text);
        // Through the form the engine calls, which ends where the text does.
        std::string at(8 * text.size(), '\0');
        at.resize(static_cast<std::size_t>(
            cp932::encodeWithReferencesAt(at.data(), text.data(), text.data() + text.size()) - at.data()));
        ASSERT_EQ(hex(plain), hex(at)) << hex(text);
    }
}

KORIMBE_EVERY_ISA(Cp932EncodeLevels);

// Text cut into pieces anywhere decodes as it does whole, also where a
// piece ends inside a character or before a byte that completes none.
TEST(Cp932Stream, PiecesGiveWhatTheWholeTextGives) {
    std::mt19937 rng(3);
    const std::string sjisWords[] = {"a",    "\x82\xA0", "\x81",     "\x85\x40", "\xB1",
                                     "\x80", "\xFF",     "\x83\x68", "\n"};
    for (int round = 0; round < 2000; ++round) {
        std::string sjis;
        for (int k = 0; k < 20; ++k) sjis += sjisWords[rng() % std::size(sjisWords)];
        cp932::StreamDecoder decoder;
        std::string decoded;
        for (std::size_t at = 0, size; at < sjis.size(); at += size) {
            size = 1 + rng() % 4;
            decoder.append(std::string_view(sjis).substr(at, size), decoded);
        }
        decoder.finish(decoded);
        ASSERT_EQ(hex(cp932::decode(sjis).utf8), hex(decoded)) << hex(sjis);
    }
}

// The runs of ASCII and of other characters are taken in blocks: a character
// converts alike wherever a block boundary falls before, inside or after it.
TEST(Cp932Runs, CharactersConvertAlikeAtEveryOffsetOfABlock) {
    const struct {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"\x82\xA0", "\u3042"}, {"\xB1\xDE", "\uFF71\uFF9E"}, {"\x81 ", "\uFFFD "},   {"\x85\x40", "\uFFFD"},
        {"\x81", "\uFFFD"},     {"\x80\xFF", "\uFFFD\uFFFD"}, {"\x83\x5C", "\u30BD"}, {"\\~", "\\~"},
    };
    for (const auto& c : cases) {
        for (std::size_t pad = 0; pad <= 40; ++pad) {
            // Characters before too, so that the run of them crosses blocks.
            for (std::size_t before : {std::size_t{0}, std::size_t{9}}) {
                std::string sjis(pad, 'a');
                std::string utf8(pad, 'a');
                for (std::size_t k = 0; k < before; ++k) sjis += "\x88\x9F", utf8 += "\u4E9C";
                std::string encoded = sjis;
                // After a space, which no first byte takes as its second.
                sjis += c.sjis + std::string(pad, ' ');
                utf8 += c.utf8 + std::string(pad, ' ');
                encoded += cp932::encodeWithReferences(c.utf8) + std::string(pad, ' ');
                ASSERT_EQ(hex(utf8), hex(cp932::decode(sjis).utf8)) << hex(sjis);
                ASSERT_EQ(hex(encoded), hex(cp932::encodeWithReferences(utf8))) << hex(utf8);
            }
        }
    }
}

// Two bytes read as one character exactly when the first is a lead byte and
// the second may follow it; every character of two bytes starts with a lead byte.
TEST(Cp932Bytes, ClassesMatchTheTable) {
    const auto codePoints = [](const std::string& utf8) {
        int n = 0;
        for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
        return n;
    };
    for (int lead = 0; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const bool onePair = cp932::isLeadByte(static_cast<unsigned char>(lead)) &&
                                 cp932::isTrailByte(static_cast<unsigned char>(trail));
            ASSERT_EQ(onePair, codePoints(cp932::decode(pair).utf8) == 1) << hex(pair);
        }
    }
}

TEST(Cp932Literal, EncodesProgramTextsWhileCompiling) {
    using namespace cp932::literals;
    test::Iconv reference("CP932", "UTF-8");
    constexpr std::string_view kLabel = "//半角カナ変換"_cp932;
    static_assert(kLabel.size() == 2 + 6 * 2);
    EXPECT_EQ(reference("//半角カナ変換"), std::string(kLabel));
    EXPECT_EQ(reference("「START」とｶﾅ 1A\n"), std::string("「START」とｶﾅ 1A\n"_cp932));
}

}  // namespace
