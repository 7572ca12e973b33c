// Pages of every source and page encoding in every document form, checked
// as users meet them: HTML Tidy finds nothing to report, and a browser with
// no setting of its own shows the text that was written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "chromium.h"
#include "convert/run/conversion.h"
#include "cp932/cp932.h"
#include "tests/convert/support.h"
#include "tests/support/temp_dir.h"

namespace korimbe {

using testing::engineOptions;
namespace {

using testing::readFile;
using testing::writeFile;

Setting pageSetting(std::string_view mode, std::string_view textAlign) {
    Setting s;
    s.mode = mode;
    s.escapeQuote = s.escapeAmp = s.escapeLt = s.escapeGt = s.linkUrls = "1";
    s.linkHttps = "1";
    s.widenKana = "0";
    s.textAlign = textAlign;
    s.fontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
    s.fontStyle = "";
    s.fontSize = "12";
    s.textColor = "000000";
    s.backColor = "FFFFFF";
    s.marginTop = s.marginBottom = s.marginLeft = s.marginRight = "10";
    s.lineSpacing = "1.5";
    s.lineSpacingUnit = "em";
    s.letterSpacing = "0";
    s.letterSpacingUnit = "pt";
    s.declareCharset = "1";
    return s;
}

// What Tidy reports about the page, one line each, and its exit status
// last. Tidy advises a summary for every table; HTML 4.01 makes it optional
// and the table layout has none, so that advice is left out.
std::string tidyReport(const std::string& path, bool utf8) {
    const std::string command = std::string("tidy -q -e ") + (utf8 ? "-utf8" : "--input-encoding shiftjis") +
                                " '" + path + "' 2>&1; echo \"exit $?\"";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "tidy did not start";
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
    std::string report;
    bool advised = false;
    for (std::size_t at = 0, lf; (lf = output.find('\n', at)) != std::string::npos; at = lf + 1) {
        const std::string line = output.substr(at, lf + 1 - at);
        if (line.find("<table> lacks \"summary\" attribute") != std::string::npos) {
            advised = true;
        } else if (!(advised && line == "exit 1\n")) {
            report += line;
        }
    }
    return advised && report.empty() ? "exit 0\n" : report;
}

// The page's text as the browser shows it, whitespace runs as one space,
// and the target of its first link, both percent-encoded in the title.
constexpr const char* kReport =
    "<SCRIPT>var a=document.links;document.title=encodeURIComponent("
    "document.body.innerText.replace(/\\s+/g,' ').trim()+'|'+(a.length?a[0].href:''));</SCRIPT>\r\n";

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Source {
    const char* what;
    std::string utf8;   // the text, UTF-8
    std::string shown;  // what the browser shows, then '|' and the first link
    bool cp932Too;      // code page 932 can hold it
};

const Source& sourceAt(int index) {
    static const std::string kana =
        "\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84 \xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85";
    static const std::string mixed =
        "\xE8\xA1\xA8\xE7\xA4\xBA https://example.jp/a?b=1&c=2 \"<&>\" \xEF\xBD\xB6\xEF\xBE\x9E";
    static const Source sources[] = {
        {"half-width katakana only", kana + "\r\n" + kana + "\r\n", kana + " " + kana + "|", true},
        {"kanji, link, markup characters", mixed + "\r\n", mixed + "|https://example.jp/a?b=1&c=2", true},
        {"characters code page 932 lacks", "caf\xC3\xA9 \xF0\x9F\x98\x80\r\n",
         "caf\xC3\xA9 \xF0\x9F\x98\x80|", false},
    };
    return sources[index];
}

// One source into pages of one encoding, in every layout, from each source
// encoding that holds it; a test each, so that each stays well within its time.
class EncodedPages : public ::testing::TestWithParam<std::tuple<int, std::string>> {};

TEST_P(EncodedPages, ValidateAndShowInTheBrowser) {
    const std::string browser = testing::chromiumCommand();
    if (browser.empty()) GTEST_SKIP() << "no headless Chromium installed";
    if (std::system("command -v tidy >/dev/null 2>&1") != 0) GTEST_SKIP() << "no HTML Tidy installed";
    const testing::TempDir dir("korimbe-encodings");
    const Source& source = sourceAt(std::get<0>(GetParam()));
    const std::string output = std::get<1>(GetParam());

    struct Form {
        const char* mode;
        const char* textAlign;
    };
    const Form forms[] = {{"1", "1"}, {"1", "3"}, {"2", "1"}, {"3", "1"}, {"4", "1"}};
    int page = 0;
    for (const char* input : {"1", "2"}) {
        if (std::string_view(input) == "1" && !source.cp932Too) continue;
        const std::string bytes =
            std::string_view(input) == "1" ? cp932::encode(source.utf8).value() : source.utf8;
        writeFile(dir.file("in.txt"), bytes);
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(source.what) + ", input " + input + ", output " + output + ", mode " +
                         form.mode + ", align " + form.textAlign);
            Setting s = pageSetting(form.mode, form.textAlign);
            s.inputEncoding = input;
            s.outputEncoding = output;
            const std::string name = "p" + std::to_string(page++) + ".html";
            const Result<DocumentForm> documentForm = chooseDocumentForm(s.mode);
            ASSERT_TRUE(documentForm.ok());
            ASSERT_TRUE(convertRow(engineOptions(s, documentForm.value()), dir.path(),
                                   {dir.file("in.txt"), name, "ｲﾝ"})
                            .ok());
            EXPECT_EQ("exit 0\n", tidyReport(dir.file(name), output == "2"));

            std::string html = readFile(dir.file(name));
            html.insert(html.rfind("</BODY>"), kReport);
            writeFile(dir.file(name), html);
            const auto title = testing::titleAfterScripts(browser, dir.file(name), dir.file("profile"));
            ASSERT_TRUE(title.has_value());
            EXPECT_EQ(source.shown, percentDecoded(*title));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SourcesAndPages, EncodedPages,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values("1", "2")),
                         [](const auto& info) {
                             return "source" + std::to_string(std::get<0>(info.param)) + "_output" +
                                    std::get<1>(info.param);
                         });

}  // namespace
}  // namespace korimbe
