/*
 * Checks the text that appendHead and appendTail write around a page's body. Each test fills a
 * Setting, turns it into engine options for one DocumentForm and compares the appended string,
 * either line by line through headLines or as a whole. The style sheet form is tested for how
 * settings change its rules, the other three forms for one fixed head and tail.
 */
#include "convert/page/document.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/engine_options.h"

namespace korimbe {

using testing::engineOptions;
namespace {

std::vector<std::string> headLines(const Setting& s, DocumentForm form = DocumentForm::StyleSheet) {
    std::string head;
    appendHead(head, engineOptions(s, form), "t");
    std::vector<std::string> lines;
    std::istringstream in(head);
    // getline drops the line feed and yields no empty entry after a final one, so back() is the
    // last line written.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lines 8.. of the flow head are the BODY rules; the third is the alignment.
TEST(DocumentHead, FlowAlignmentLine) {
    const struct {
        const char* textAlign;
        const char* line;  // nullptr: no alignment line, twelve rule lines
    } cases[] = {{"1", "      text-align:left;"},
                 {"2", "      text-align:center;"},
                 {"4", "      text-align:right;"},
                 {"", nullptr},
                 {"5", nullptr},
                 {"1 ", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textAlign);
        Setting s;
        s.textAlign = c.textAlign;
        s.fontName = "F";
        const std::vector<std::string> lines = headLines(s);
        // Stops the test before the fixed indexes below could read past the end of a short head.
        ASSERT_GT(lines.size(), 10u);
        EXPECT_EQ("BODY {background-color:#;", lines[7]);
        EXPECT_EQ("      color:#;", lines[8]);
        // Without an alignment line the font rule moves up to index 9 and the total falls from 24
        // to 23. "1 " takes this path, so a trailing space is enough to make a value unknown.
        if (c.line) {
            EXPECT_EQ(c.line, lines[9]);
            EXPECT_EQ(24u, lines.size());
        } else {
            EXPECT_EQ("      font-family:\"F\";", lines[9]);
            EXPECT_EQ(23u, lines.size());
        }
        EXPECT_EQ("<BODY>", lines.back());
    }
}

TEST(DocumentHead, FontStyleLines) {
    const struct {
        std::string style;
        const char* weight;
        const char* italic;
    } cases[] = {
        {"\x91\xBE\x8E\x9A \x8E\xCE\x91\xCC", "bold", "italic"},           // 太字 斜体
        {"\x91\xBE\x8E\x9A", "bold", "normal"},                            // 太字
        {"\x8E\xCE\x91\xCC", "normal", "italic"},                          // 斜体
        {"\x91\xBE\x8E\x9A\x81\x40\x8E\xCE\x91\xCC", "normal", "normal"},  // full-width space between
        {"", "normal", "normal"},
        {"bold", "normal", "normal"},
    };
    for (const auto& c : cases) {
        for (const char* textAlign : {"1", "3"}) {
            Setting s;
            s.fontStyle = c.style;
            s.textAlign = textAlign;
            std::string head;
            appendHead(head, engineOptions(s, DocumentForm::StyleSheet), "t");
            // The line feeds on both sides make the match cover a whole line, indentation
            // included.
            EXPECT_NE(std::string::npos, head.find(std::string("\n      font-weight:") + c.weight + ";\n"))
                << c.style << " " << textAlign;
            EXPECT_NE(std::string::npos, head.find(std::string("\n      font-style:") + c.italic + ";\n"))
                << c.style << " " << textAlign;
        }
    }
}

TEST(DocumentHead, PlainHeadIgnoresTheSetting) {
    Setting s;
    s.textAlign = "3";
    for (DocumentForm form : {DocumentForm::LineBreaks, DocumentForm::Paragraphs, DocumentForm::Divisions}) {
        std::string head;
        // The title must come out byte for byte: < and & stay unescaped, and %s would be lost if
        // the title were used as a format string.
        appendHead(head, engineOptions(s, form), "a<&%s");
        EXPECT_EQ(
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n"
            "\"http://www.w3.org/TR/html4/loose.dtd\">\n<HTML>\n<HEAD>\n<TITLE>a<&%s</TITLE>\n</"
            "HEAD>\n<BODY>\n",
            head);
        std::string tail;
        appendTail(tail, engineOptions(s, form));
        EXPECT_EQ("</BODY>\n</HTML>\n", tail);
    }
}

}  // namespace
}  // namespace korimbe
