// The table layout as a browser lays it out: the table sits in the middle of
// the window, and its lines start at one left edge.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "chromium.h"
#include "convert/run/conversion.h"
#include "tests/support/engine_options.h"
#include "tests/support/temp_dir.h"

namespace korimbe {

using testing::engineOptions;
namespace {

Setting tableLayout() {
    Setting s;
    s.mode = "1";
    s.escapeQuote = s.escapeAmp = s.escapeLt = s.escapeGt = s.linkUrls = "1";
    s.widenKana = "0";
    s.textAlign = "3";
    s.fontName = "Serif";
    s.fontStyle = "";
    s.fontSize = "12";
    s.textColor = "000000";
    s.backColor = "FFFFFF";
    s.marginTop = s.marginBottom = "10";
    s.marginLeft = s.marginRight = "25";
    s.lineSpacing = "1.5";
    s.lineSpacingUnit = "em";
    s.letterSpacing = "0";
    s.letterSpacingUnit = "pt";
    return s;
}

// Reports, in the title: the table's gap to the left and to the right edge
// of the window, its width, and how far apart the cells' left edges are.
constexpr const char* kMeasure =
    "<SCRIPT>var t=document.getElementsByTagName('TABLE')[0].getBoundingClientRect();"
    "var w=document.documentElement.clientWidth;var c=document.getElementsByTagName('TD');"
    "var lo=1e9,hi=-1e9;for(var i=0;i<c.length;i++){var l=c[i].getBoundingClientRect().left;"
    "lo=Math.min(lo,l);hi=Math.max(hi,l);}"
    "document.title=t.left+' '+(w-t.right)+' '+t.width+' '+(hi-lo);</SCRIPT>\r\n";

TEST(TableLayout, IsCentredInTheBrowser) {
    const std::string browser = testing::chromiumCommand();
    if (browser.empty()) GTEST_SKIP() << "no headless Chromium installed";
    const testing::TempDir dir("korimbe-browser");
    {
        std::FILE* source = std::fopen(dir.file("in.txt").c_str(), "wb");
        ASSERT_TRUE(source);
        std::fputs("short\r\na somewhat longer line of text\r\n\r\nend\r\n", source);
        std::fclose(source);
    }
    ASSERT_TRUE(convertRow(engineOptions(tableLayout(), DocumentForm::StyleSheet), dir.path(),
                           {dir.file("in.txt"), "page.html", "t"})
                    .ok());

    // The page as written, with the measuring script just before its end.
    std::string page;
    {
        std::FILE* in = std::fopen(dir.file("page.html").c_str(), "rb");
        ASSERT_TRUE(in);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) page.append(buffer, n);
        std::fclose(in);
    }
    const std::size_t end = page.rfind("</BODY>");
    ASSERT_NE(std::string::npos, end);
    page.insert(end, kMeasure);
    {
        std::FILE* out = std::fopen(dir.file("measured.html").c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(page.data(), 1, page.size(), out);
        std::fclose(out);
    }

    const std::optional<std::string> title =
        testing::titleAfterScripts(browser, dir.file("measured.html"), dir.file("profile"));
    ASSERT_TRUE(title.has_value()) << "the browser gave no page";
    std::istringstream figures(*title);
    double left = -1, right = -1, width = -1, cellSpread = -1;
    ASSERT_TRUE(figures >> left >> right >> width >> cellSpread) << "measured: " << *title;
    EXPECT_GT(width, 50) << *title;
    EXPECT_LT(width, 500) << "a table as wide as the window would be centred anyway: " << *title;
    EXPECT_LE(std::fabs(left - right), 1.0) << "left and right gap: " << *title;
    EXPECT_EQ(0, cellSpread) << "the lines start at one edge: " << *title;
}

}  // namespace
}  // namespace korimbe
