// korimbe-cli convert, end to end on a scratch settings folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "tests/cli/cli_runner.h"

namespace korimbe::testing {
namespace {

// Shared start of the expected pages. It stops right after HEAD so that a test can put its own
// line, such as the charset META of a UTF-8 page, in front of the title. Line ends are spelled out
// as CR LF because the pages are expected with them.
const std::string kDoctype =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
    "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<HTML>\r\n"
    "<HEAD>\r\n";

// The head of a page made with the installed default setting.
std::string defaultHead(const std::string& title) {
    // The result ends with BODY still open: a caller appends the body and both closing tags
    // itself. For an empty source that is just "</BODY>\r\n</HTML>\r\n". The title goes in as
    // given, without escaping.
    return kDoctype + "<TITLE>" + title + "</TITLE>\r\n" +
           "<STYLE TYPE=\"text/css\">\r\n"
           "<!--\r\n"
           "BODY {background-color:#FFFFFF;\r\n"
           "      color:#000000;\r\n"
           "      text-align:left;\r\n"
           "      font-family:\"IPAPGothic\";\r\n"
           "      font-size:12pt;\r\n"
           "      font-weight:normal;\r\n"
           "      font-style:normal;\r\n"
           "      margin-top:24pt;\r\n"
           "      margin-left:36pt;\r\n"
           "      margin-right:36pt;\r\n"
           "      margin-bottom:24pt;\r\n"
           "      line-height:18pt;\r\n"
           "      letter-spacing:0pt;}\r\n"
           "-->\r\n"
           "</STYLE>\r\n"
           "</HEAD>\r\n"
           "<BODY>\r\n";
}

// A whole page without a STYLE block, closing tags included, as the tests of 段落モード expect it.
// Title and body are pasted in unchanged, so the caller passes them escaped and in the page's own
// encoding: ガ is \x83\x4B on a Shift_JIS page but \xE3\x82\xAC on a UTF-8 one.
std::string plainPage(const std::string& title, const std::string& body) {
    return kDoctype + "<TITLE>" + title + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n" + body +
           "</BODY>\r\n</HTML>\r\n";
}

// Tests put the path in front exactly as they passed it, so one match covers both the path's bytes
// and the message. The system's reason, if a test checks it, follows directly after this text.
const std::string kOpenFailed = "がオープンできませんでした";

// Every file of the output folder by name, contents included.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    // The map sorts by name, which makes the result independent of the order the directory is read
    // in. Comparing it whole also catches files that should not be there, such as a leftover
    // temporary file. Subfolders are not descended into; they show up as one entry.
    std::map<std::string, std::string> files;
    // A file that cannot be read stays in the map with a marker as its contents, so a comparison
    // fails showing its name instead of quietly missing it.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path().string()).value_or("<unreadable>");
    return files;
}

// Runs the command line program on a private settings folder and a scratch folder, then compares
// exit status, standard error and the pages' bytes. Sources go into the scratch folder through
// source(), pages are expected in its subfolder "out", and settings.run() ties the two together.
// The exit statuses expected are 0 for success, 1 for a run that failed and 2 for a command line
// or list that is refused.
class ConvertTest : public ::testing::Test {
protected:
    // "out" must exist before a test asks outputEmpty(), since is_empty throws on a missing
    // folder. Tests that run several times delete the folder and create it again for the same
    // reason.
    void SetUp() override { std::filesystem::create_directory(work.file("out")); }

    // Writes the bytes as they are and returns the full path to pass to the program. The same name
    // can be written again, as the loops do with list.txt. Where the name has a folder in it, the
    // tests create that folder first.
    std::string source(const std::string& name, const std::string& bytes) const {
        writeBytes(work.file(name), bytes);
        return work.file(name);
    }
    std::string out(const std::string& name) const { return work.file("out/" + name); }
    // Stronger than checking that one page is absent: a temporary file left behind makes it false
    // too.
    bool outputEmpty() const { return std::filesystem::is_empty(work.file("out")); }

    // googletest builds a new fixture object for each test, so a test may edit or delete the
    // settings files without affecting the next one.
    SettingsFolder settings;
    TempDir work;
};

TEST_F(ConvertTest, WritesOnePagePerFileNamedAndTitledAfterIt) {
    const std::string a = source("memo.txt", "abc\r\n");
    std::filesystem::create_directory(work.file("sub"));
    // Only the last extension is dropped, so notes.v2.txt becomes notes.v2.html with the title
    // notes.v2. The file is empty, which still gives a complete page with nothing in its body, and
    // its folder "sub" is not repeated under the output folder.
    const std::string b = source("sub/notes.v2.txt", "");
    // No separator after the folder: one is added.
    const CliResult r = settings.run({"convert", "-o", work.file("out"), a, b});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // standard error is no terminal: no progress bar
    EXPECT_TRUE(
        fileHolds(out("memo.html"), defaultHead("memo") + "<DIV>abc</DIV>\r\n</BODY>\r\n</HTML>\r\n"));
    EXPECT_TRUE(fileHolds(out("notes.v2.html"), defaultHead("notes.v2") + "</BODY>\r\n</HTML>\r\n"));
}

TEST_F(ConvertTest, DefaultFolderIsTheCurrentOne) {
    const std::string a = source("memo.txt", "x\r\n");
    // The source is given relative to the child's working folder, so this covers finding the
    // source there as well as putting the page there. The page is expected beside memo.txt, not in
    // "out".
    const CliResult r = settings.run({"convert", "memo.txt"}, inFolder(work.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        fileHolds(work.file("memo.html"), defaultHead("memo") + "<DIV>x</DIV>\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST_F(ConvertTest, NamedSettingChoosesFormAndExtension) {
    // 段落モード: paragraphs, .html, half-width kana widened.
    const std::string a = source("k.txt", "\xB6\xDE\r\n");  // ｶﾞ
    // The output folder ends in a slash here and has none in the test of two files above, so both
    // spellings are covered.
    const CliResult r = settings.run({"convert", "-s", "段落モード", "-o", work.file("out/"), a});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fileHolds(out("k.html"), plainPage("k", "<P>\x83\x4B</P>\r\n")));  // ガ
}

// A UTF-8 source (ｶﾞ漢字) read with the options of one run: the page is
// UTF-8 and says so, the kana widened whole; read as Shift_JIS it is warned
// about, naming the file and the option; automatic input reads it as UTF-8.
TEST_F(ConvertTest, EncodingOptionsOverrideTheSettingForOneRun) {
    // The first six bytes are two characters, half-width ｶ and its voiced mark. They have to be
    // joined into the single ガ, E3 82 AC, which converting them one at a time would not give.
    const std::string a = source("u.txt", "\xEF\xBD\xB6\xEF\xBE\x9E\xE6\xBC\xA2\xE5\xAD\x97\r\n");
    const std::string utf8Page = kDoctype +
                                 "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                                 "<TITLE>u</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                                 "<P>\xE3\x82\xAC\xE6\xBC\xA2\xE5\xAD\x97</P>\r\n</BODY>\r\n</HTML>\r\n";
    const std::string warning =
        "korimbe-cli: warning: " + a +
        " is read as Shift_JIS, but holds bytes Shift_JIS does not define and is valid "
        "UTF-8; --input-encoding utf8 reads it as UTF-8\n";
    struct Run {
        std::vector<std::string> options;
        std::string page;
        std::string err;
    };
    // An empty page means that only the warning is compared, because text misread as Shift_JIS has
    // no page worth fixing in a test. The third row changes the input alone: the output stays with
    // the setting, so the same text comes out as Shift_JIS bytes and without a META line. The
    // warning does not change the exit status, which is 0 in all five rows.
    const Run runs[] = {
        {{"--input-encoding", "utf8", "--output-encoding", "utf8"}, utf8Page, ""},
        {{"--input-encoding", "auto", "--output-encoding", "utf8"}, utf8Page, ""},
        {{"--input-encoding", "utf8"}, plainPage("u", "<P>\x83\x4B\x8A\xBF\x8E\x9A</P>\r\n"), ""},
        {{"--output-encoding", "utf8"}, "", warning},
        {{}, "", warning},
    };
    for (const Run& run : runs) {
        std::vector<std::string> args = {"convert", "-s", "段落モード", "-o", work.file("out")};
        // The options go in before the file name and after -s, so they meet a setting that has
        // already been named and have to win over it for this run.
        args.insert(args.end(), run.options.begin(), run.options.end());
        args.push_back(a);
        SCOPED_TRACE(::testing::PrintToString(run.options));
        const CliResult r = settings.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(run.err, r.err);
        if (!run.page.empty()) {
            EXPECT_TRUE(fileHolds(out("u.html"), run.page));
        }
    }
    // Code page 932 text is no reason for a warning.
    const std::string b = source("s.txt", "\x8A\xBF\x8E\x9A\r\n");
    const CliResult r = settings.run({"convert", "-o", work.file("out"), b});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ("", r.err);
}

// Standard input from a pipe is judged on its whole text, and warned about
// like a file when it looks like UTF-8 read as Shift_JIS.
TEST_F(ConvertTest, StandardInputIsJudgedWholeAndWarnedAbout) {
    // 262144 - 2 = 262142, so the character's first two bytes are the last ones within 256 KiB and
    // its third lies just beyond. Judging only the first 256 KiB would see plain ASCII and a
    // character cut short.
    const std::string late = std::string(262142, 'a') + "\xE3\x81\x82";  // あ after 256 KiB
    const CliResult automatic = settings.run({"convert", "-s", "段落モード", "-o", work.file("out"),
                                              "--input-encoding", "auto", "--output-encoding", "utf8", "-"},
                                             withInput(late));
    ASSERT_EQ(automatic.status, 0) << automatic.err;
    EXPECT_EQ("", automatic.err);
    // The text is looked for in one piece, so a character broken or a line end added at the 256
    // KiB mark fails the test. value_or turns a missing page into a failed search instead of an
    // access to an empty optional.
    EXPECT_NE(std::string::npos, readBytes(out("stdin.html")).value_or("").find("<P>" + late + "</P>"));

    // Here the input encoding is left to the setting, which reads Shift_JIS. The warning has no
    // path to name, so it says "stdin".
    const CliResult misread = settings.run({"convert", "-s", "段落モード", "-o", work.file("out"), "-"},
                                           withInput("\xEF\xBD\xB6\xEF\xBE\x9E\xE6\xBC\xA2\r\n"));
    ASSERT_EQ(misread.status, 0) << misread.err;
    EXPECT_EQ(
        "korimbe-cli: warning: stdin is read as Shift_JIS, but holds bytes Shift_JIS does not define and "
        "is valid UTF-8; --input-encoding utf8 reads it as UTF-8\n",
        misread.err);
}

TEST_F(ConvertTest, UnknownEncodingIsAUsageError) {
    const std::string a = source("u.txt", "x");
    // The value "auto" is accepted for input, where there is text to judge, and refused for
    // output, where there is none.
    for (const auto& [option, value] :
         {std::pair{"--input-encoding", "latin1"}, {"--output-encoding", "auto"}}) {
        const CliResult r = settings.run({"convert", option, value, "-o", work.file("out"), a});
        EXPECT_EQ(2, r.status);
        // option is a const char*, so it has to become a std::string before the literal can be
        // appended to it.
        EXPECT_NE(std::string::npos, r.err.find(std::string(option) + " takes")) << r.err;
        EXPECT_TRUE(outputEmpty());
    }
}

TEST_F(ConvertTest, TitlesKeepWhatCodePage932CannotHoldAsReferences) {
    // The title mixes both cases: 日記 exists in code page 932 and becomes 93 FA 8B 4C, while the
    // emoji U+1F600 does not and becomes the reference &#x1F600;.
    const std::string a = source("日記😀.txt", "");
    const CliResult r = settings.run({"convert", "-s", "段落モード", "-o", work.file("out"), a});
    ASSERT_EQ(r.status, 0) << r.err;
    // The output name is a file name here, so it keeps the platform's bytes.
    EXPECT_TRUE(fileHolds(out("日記😀.html"), plainPage("\x93\xFA\x8B\x4C&#x1F600;", "")));
}

// On a UTF-8 page the title keeps the file name's characters, those code
// page 932 would change (¥, ‾, 〜) or lacks (é) included.
TEST_F(ConvertTest, AUtf8PageKeepsTheTitlesCharacters) {
    const std::string a = source("価格¥100‾〜café.txt", "");
    const CliResult r =
        settings.run({"convert", "-s", "段落モード", "--output-encoding", "utf8", "-o", work.file("out"), a});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(*readBytes(out("価格¥100‾〜café.html")), "<TITLE>価格¥100‾〜café</TITLE>"));
}

TEST_F(ConvertTest, FileNamesThatAreNotUtf8KeepTheirBytes) {
    // A name copied from Windows: メモ.txt in cp932.
    const std::string a = source("\x83\x81\x83\x82.txt", "");
    const CliResult r = settings.run({"convert", "-s", "段落モード", "-o", work.file("out"), a});
    ASSERT_EQ(r.status, 0) << r.err;
    // The same four bytes are expected twice, unchanged: as the name of the page and as its title,
    // since they already are code page 932 text.
    EXPECT_TRUE(fileHolds(out("\x83\x81\x83\x82.html"), plainPage("\x83\x81\x83\x82", "")));
}

TEST_F(ConvertTest, ListFileRowsGiveSourceOutputNameAndTitle) {
    const std::string a = source("a.txt", "one\r\n");
    const std::string b = source("b.txt", "two\r\n");
    // A byte order mark, CR LF line ends, an empty line and an empty title.
    writeBytes(work.file("list.txt"),
               "\xEF\xBB\xBF" + a + "\tfirst page.htm\tタイトル 😀 <&>\r\n\r\n" + b + "\tsecond.html\t\r\n");
    const CliResult r = settings.run(
        {"convert", "-s", "段落モード", "-o", work.file("out"), "--list", work.file("list.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The name is taken from the row as it stands, with its space and its .htm, whatever extension
    // the setting has. In the title the emoji becomes a reference, but <&> is expected unescaped,
    // unlike in a page's body.
    EXPECT_TRUE(fileHolds(out("first page.htm"),
                          plainPage("\x83\x5E\x83\x43\x83\x67\x83\x8B &#x1F600; <&>", "<P>one</P>\r\n")));
    EXPECT_TRUE(fileHolds(out("second.html"), plainPage("", "<P>two</P>\r\n")));
    // The name in a row replaces the one derived from the source; the page is not written under
    // both.
    EXPECT_FALSE(std::filesystem::exists(out("a.html")));
}

TEST_F(ConvertTest, ListFileFromStandardInput) {
    // The text has no line end, yet the paragraph is expected to be closed and followed by CR LF,
    // the same page as for "one\r\n".
    const std::string a = source("a.txt", "one");
    const CliResult r = settings.run({"convert", "-s", "段落モード", "-o", work.file("out"), "--list", "-"},
                                     withInput(a + "\tz.html\tZ\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fileHolds(out("z.html"), plainPage("Z", "<P>one</P>\r\n")));
}

TEST_F(ConvertTest, ListLinesOfAPathAloneAreNamedAfterTheFileWithTheSettingsExtension) {
    // This is a separate run that stores the setting on disk for the conversion below to find. It
    // is an ASSERT because everything after it depends on the setting: with these values pages are
    // expected as paragraphs and with the extension .HTM.
    ASSERT_EQ(
        settings.run({"settings", "set", "大文字", "mode=3", "extension=2", "upperCaseExtension=1"}).status,
        0);
    const std::string a = source("a.txt", "one\r\n");
    std::filesystem::create_directory(work.file("sub"));
    const std::string b = source("sub/notes.v2.txt", "two\r\n");
    // Mixes lines of a path alone with a full row, and LF with CR LF. The source b is listed twice
    // and gives two pages: mine.html, whose name keeps its lower case because the row states it,
    // and notes.v2.HTM, which is named after the file and takes the setting's extension.
    const std::string list = source("list.txt", a + "\n" + b + "\tmine.html\tMine\n" + b + "\r\n");
    const CliResult r = settings.run({"convert", "-s", "大文字", "-o", work.file("out"), "--list", list});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"a.HTM", plainPage("a", "<P>one</P>\r\n")},
                  {"mine.html", plainPage("Mine", "<P>two</P>\r\n")},
                  {"notes.v2.HTM", plainPage("notes.v2", "<P>two</P>\r\n")},
              }),
              folderContents(work.file("out")));
}

// Standard input is read in text mode like any source; it is named "stdin"
// unless a list line names it.
TEST_F(ConvertTest, DashReadsASourceFromStandardInput) {
    // The byte 1A ends a text read in text mode, so nothing after it may reach the page. The
    // escape in the literal stops after two digits because the n that follows is not a hexadecimal
    // digit.
    const std::string input = "one\r\ntwo <&>\x1Anot read\r\n";
    const std::string body = "<P>one</P>\r\n<P>two &lt;&amp;&gt;</P>\r\n";
    const std::string b = source("b.txt", "bee\r\n");
    // Three ways to name standard input: as a FILE argument, in a full list row that gives it a
    // name and a title, and as a list line of its own. It comes first in two cases and last in
    // one, always next to an ordinary file.
    const struct {
        std::vector<std::string> rows;  // FILE arguments, or the list's lines after "--list"
        std::string page, title;
    } cases[] = {
        {{"-", b}, "stdin.html", "stdin"},
        {{"--list", b + "\tb.html\tB\n-\tz.html\tZ\n"}, "z.html", "Z"},
        {{"--list", "-\n" + b + "\n"}, "stdin.html", "stdin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page + " " + c.rows.back());
        // The folder is emptied for each case so that the count of two files at the end holds only
        // what this run wrote.
        std::filesystem::remove_all(work.file("out"));
        std::filesystem::create_directory(work.file("out"));
        std::vector<std::string> args = {"convert", "-s", "段落モード", "-o", work.file("out")};
        // For a list, the last element of rows is the list's text and not a path, so it is first
        // saved to list.txt and that path is passed instead.
        if (c.rows.front() == "--list")
            args.insert(args.end(), {"--list", source("list.txt", c.rows.back())});
        else
            args.insert(args.end(), c.rows.begin(), c.rows.end());
        const CliResult r = settings.run(args, withInput(input));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fileHolds(out(c.page), plainPage(c.title, body)));
        EXPECT_EQ(2u, folderContents(work.file("out")).size()) << "and the page of b.txt, nothing else";
    }
}

TEST_F(ConvertTest, DashOutputWritesTheOnePageToStandardOutput) {
    const std::string a = source("a.txt", "one\r\n");
    // In the last case standard input holds the list and the source is a file. The row's title is
    // used, but its output name has no effect, since the page goes to standard output.
    const struct {
        std::vector<std::string> args;
        std::string input, page;
    } cases[] = {
        {{"a.txt"}, "", plainPage("a", "<P>one</P>\r\n")},
        {{"-"}, "in\r\n", plainPage("stdin", "<P>in</P>\r\n")},
        {{"--list", "-"}, a + "\tignored.html\tTitle\n", plainPage("Title", "<P>one</P>\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"convert", "-s", "段落モード", "-o", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Running inside the scratch folder lets the first case find "a.txt" by its bare name, and
        // it is also where a file or folder wrongly named "-" would turn up in the listing below.
        CliOptions options = inFolder(work.path());
        options.input = c.input;
        const CliResult r = settings.run(args, options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(c.page, r.out);
        // No page and no temporary file beside the source or in a folder "-".
        EXPECT_EQ((std::vector<std::string>{"a.txt", "out"}), [&] {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(work.path()))
                names.push_back(entry.path().filename().string());
            // A directory is read in no particular order, so the names are sorted before they are
            // compared with the fixed list.
            std::sort(names.begin(), names.end());
            return names;
        }());
    }
}

TEST_F(ConvertTest, DashOutputThatCannotBeWrittenOrIsTheSourceFails) {
    CliOptions full;
    // On Linux /dev/full opens normally and then fails every write for lack of space, so the error
    // appears only when the page is written out. The run has to notice it and exit with 1.
    full.outputFile = "/dev/full";
    const CliResult r = settings.run({"convert", "-o", "-", source("a.txt", "x\r\n")}, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korimbe-cli: stdoutの書き込み中にエラーが発生しました (No space left on device)\n");

    // Appending the page to its own source would read what it writes.
    CliOptions ownSource;
    // Standard output of the child is the source file itself. The program has to recognise this
    // from the open file, as no output path is given that it could compare.
    ownSource.outputFile = source("b.txt", "keep me\r\n");
    const CliResult self = settings.run({"convert", "-o", "-", work.file("b.txt")}, ownSource);
    EXPECT_EQ(self.status, 1);
    EXPECT_TRUE(contains(self.err, "stdoutは変換元のファイルと同じファイルのため作成できません\n"))
        << self.err;
    // Unchanged contents show that the refusal came before anything was written.
    EXPECT_TRUE(fileHolds(work.file("b.txt"), "keep me\r\n"));
}

TEST_F(ConvertTest, StandardStreamsUsedTwiceAreUsageErrors) {
    const std::string a = source("a.txt", "x\r\n");
    // The list is a file, so standard input is claimed only by its two "-" lines, one alone and
    // one in a full row. The other file, empty.txt, is a list with one empty line: it is well
    // formed but names no source, which gives the "not 0" message.
    const std::string twoFromInput = source("two.txt", "-\n-\tz.html\tZ\n");
    const std::string empty = source("empty.txt", "\n");
    const struct {
        std::vector<std::string> args;
        std::string input, why;
    } cases[] = {
        {{"-", a, "-"}, "x", "standard input ('-') can be only one of the sources, not 2"},
        {{"--list", twoFromInput}, "x", "standard input ('-') can be only one of the sources, not 2"},
        {{"--list", "-"}, a + "\n-\n", "standard input cannot hold both the list (--list -) and a source"},
        {{"-o", "-", a, a}, "", "-o - writes one page to standard output: give one source, not 2"},
        {{"-o", "-", "--list", empty}, "", "give one source, not 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The last two cases bring their own "-o -" after this one. The message they expect is the
        // one for standard output, so the later option must win.
        std::vector<std::string> args = {"convert", "-o", work.file("out")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = settings.run(args, withInput(c.input));
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, c.why)) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(outputEmpty());
    }
}

// A list without line ends is refused once its first line is too long,
// without reading on.
TEST_F(ConvertTest, EndlessListIsRefusedAtItsFirstLine) {
    // /dev/zero never ends and never holds a line feed. A reader that collected the whole line or
    // the whole file before checking its length would not return, so the limit has to be tested
    // while reading.
    const CliResult r = settings.run({"convert", "-o", work.file("out"), "--list", "/dev/zero"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "/dev/zero:1: the line is longer than 65536 bytes")) << r.err;
}

// No FILE and standard input that is no terminal: a filter, as iconv is.
TEST_F(ConvertTest, WithoutFilesStandardInputIsConverted) {
    const std::string page = plainPage("stdin", "<P>one</P>\r\n");
    // Without -o the page goes to standard output. The second run adds -o, and then the same page
    // goes to stdin.html in that folder and standard output stays empty.
    CliResult r = settings.run({"convert", "-s", "段落モード"}, withInput("one\r\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, page);
    r = settings.run({"convert", "-s", "段落モード", "-o", work.file("out")}, withInput("one\r\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fileHolds(out("stdin.html"), page));
    // On a terminal the program must not sit waiting for someone to type: with no FILE it reports
    // a usage error instead.
    CliOptions terminal = withInput("");
    terminal.stdinIsTerminal = true;
    r = settings.run({"convert"}, terminal);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "no files to convert")) << r.err;
}

TEST_F(ConvertTest, OutputFolderIsMadeWithItsParents) {
    const std::string a = source("a.txt", "one\r\n");
    // Neither "new" nor "deeper" exists, so two levels have to be made in one run.
    CliResult r = settings.run({"convert", "-o", work.file("new/deeper/"), a});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::exists(work.file("new/deeper/a.html")));
    // A file where the folder should be is named, and nothing is written.
    source("taken", "");
    // In the second case the folder asked for lies below the file. The message still names
    // "taken", the part of the path that is in the way, and not the longer path from the command
    // line.
    for (const std::string& folder : {work.file("taken"), work.file("taken/sub/")}) {
        SCOPED_TRACE(folder);
        r = settings.run({"convert", "-o", folder, a});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, work.file("taken") + " はファイルでフォルダーではありません")) << r.err;
    }
    EXPECT_TRUE(fileHolds(work.file("taken"), ""));
}

// The run does as told, the later page winning, but says which rows collide
// and which list rows write outside the folder.
TEST_F(ConvertTest, RowsWritingOnePageOrOutsideTheFolderAreWarnedAbout) {
    source("memo.txt", "txt\r\n");
    source("memo.md", "md\r\n");
    std::filesystem::create_directories(work.file("a"));
    std::filesystem::create_directories(work.file("b"));
    source("a/x.txt", "a\r\n");
    source("b/x.txt", "b\r\n");
    // Sources and folder are given relative to the scratch folder, so that the warnings can be
    // compared as exact text without the scratch folder's own path in them.
    CliResult r = settings.run({"convert", "-s", "段落モード", "-o", "out", "memo.txt", "memo.md", "a/x.txt"},
                               inFolder(work.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "korimbe-cli: warning: memo.txt and memo.md both write out/memo.html; the later page is kept\n");
    EXPECT_TRUE(fileHolds(out("memo.html"), plainPage("memo", "<P>md</P>\r\n")));

    std::filesystem::create_directories(out("sub"));
    // The empty second line counts, so the two rows for x.html are list:1 and list:3, and the row
    // leaving the folder is list:4. The fifth row writes into a subfolder of the output folder and
    // is expected to draw no warning.
    writeBytes(work.file("list"),
               "a/x.txt\n\nb/x.txt\nmemo.txt\t../up.html\tUp\nmemo.txt\tsub/in.html\tIn\n");
    r = settings.run({"convert", "-s", "段落モード", "-o", "out", "--list", "list"}, inFolder(work.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "korimbe-cli: warning: list:1 and list:3 both write out/x.html; the later page is kept\n"
              "korimbe-cli: warning: list:4: the page out/../up.html lands outside the output folder out/\n");
    EXPECT_TRUE(fileHolds(out("x.html"), plainPage("x", "<P>b</P>\r\n")));
    // The warning does not hold the page back: out/../up.html is the scratch folder's up.html, and
    // it is written there.
    EXPECT_TRUE(fileHolds(work.file("up.html"), plainPage("Up", "<P>txt</P>\r\n")));
}

TEST_F(ConvertTest, MalformedListFileIsAUsageErrorNamingTheLine) {
    const std::string a = source("a.txt", "one\r\n");
    const std::string good = a + "\tok.html\tOK\n";
    // The wrong field counts are 2 and 4 where a full row has 3. The NUL byte is built with a
    // string constructor because inside a literal it would end the text there. The title \x83\x81
    // is valid code page 932 but not UTF-8, which a list has to be.
    const struct {
        std::string badLine;
        std::string why;
    } cases[] = {
        {a + "\tonly-two.html", "found 2"},
        {a + "\tx.html\tX\textra", "found 4"},
        {"\tx.html\tX", "source path is empty"},
        {a + "\t\tX", "output file name is empty"},
        {a + "\tx.html\t\x83\x81", "not UTF-8"},
        {a + "\tr1" + std::string(1, '\0') + ".html\tX", "NUL byte"},
        // Across the reader's buffers, and never quoted whole.
        {std::string(200000, 'x'), "the line is longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        writeBytes(work.file("list.txt"), good + "\n" + c.badLine + "\n" + good);
        const CliResult r =
            settings.run({"convert", "-o", work.file("out"), "--list", work.file("list.txt")});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, "list.txt:3: ")) << r.err;
        EXPECT_TRUE(contains(r.err, c.why)) << r.err;
        // Bounds the message for the line of 200000 bytes, which would fill the terminal if it
        // were quoted whole.
        EXPECT_LT(r.err.size(), 400u);
        EXPECT_TRUE(outputEmpty()) << "nothing is converted when the list is wrong";
    }
}

TEST_F(ConvertTest, UnknownSettingIsAnErrorNamingIt) {
    const std::string a = source("a.txt", "x\r\n");
    const CliResult r = settings.run({"convert", "-s", "ないもの", "-o", work.file("out"), a});
    // The status is 1 and not 2: the command line is well formed, only the setting it names does
    // not exist.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "設定名ないものの設定内容が見つかりませんでした")) << r.err;
    EXPECT_TRUE(outputEmpty());
}

TEST_F(ConvertTest, BadModeIsReportedBeforeAnyPageIsWritten) {
    std::string file = settings.settings();
    // 段落モード's mode line "3" becomes "9".
    const std::string name = "\x92\x69\x97\x8E\x83\x82\x81\x5B\x83\x68\r\n//\x83\x82\x81\x5B\x83\x68\r\n";
    // The search text is the setting's name line followed by the comment line above its mode, so
    // adding its length gives the offset of the mode value itself. The check below stops the test
    // if anything but "3" and a line end stands there, so a change in the file's layout cannot
    // lead to the wrong byte being edited.
    const std::size_t at = file.find(name) + name.size();
    ASSERT_EQ(file.substr(at, 3), "3\r\n");
    // One digit replaces another, so the rest of the settings file keeps its place and the mode is
    // the only thing wrong with it.
    file[at] = '9';
    writeBytes(settings.file("korim2.ini"), file);

    const std::string a = source("a.txt", "x\r\n");
    const CliResult r = settings.run({"convert", "-s", "段落モード", "-o", work.file("out"), a});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "モードの振り分け処理で不正な値を読み込みました")) << r.err;
    EXPECT_TRUE(outputEmpty());
}

// An option korim3.ini holds that is none of its values: show marks it, and
// a conversion stops naming it instead of reading the default.
TEST_F(ConvertTest, AnOptionThatCannotBeReadIsSaidNotGuessed) {
    std::string file = settings.options();
    // コリンベDEFAULT's first option, the input encoding "1", becomes "yes".
    const std::size_t at = file.find("\r\n1\r\n") + 2;
    file.replace(at, 1, "yes");
    writeBytes(settings.file("korim3.ini"), file);

    const CliResult shown = settings.run({"settings", "show", "コリンベDEFAULT"});
    // Showing the setting succeeds although one value is bad, and the next option is still read as
    // sjis: the bad value does not shift the ones after it.
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(contains(shown.out, "\ninputEncoding=yes (not understood)\noutputEncoding=sjis\n"))
        << shown.out;

    const std::string a = source("a.txt", "x\r\n");
    const CliResult r = settings.run({"convert", "-o", work.file("out"), a});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(
        r.err, "korim3.ini の設定「コリンベDEFAULT」にある入力文字コードの値「yes」を読み取れませんでした"))
        << r.err;
    EXPECT_TRUE(outputEmpty());
    // Given on the command line, the encoding is no longer the stored one.
    EXPECT_EQ(settings.run({"convert", "--input-encoding", "sjis", "-o", work.file("out"), a}).status, 0);
}

TEST_F(ConvertTest, MessagesNameFilesAsTheyWereGiven) {
    // The path is UTF-8, the rest of the message cp932: both must read right.
    const CliResult r = settings.run({"convert", "-o", work.file("out"), work.file("ない.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, work.file("ない.txt") + kOpenFailed)) << r.err;
}

TEST_F(ConvertTest, FileFailuresGiveTheSystemsReason) {
    std::filesystem::create_directory(work.file("フォルダ"));
    const std::string locked = source("読めない.txt", "x");
    // Taking away all permissions does not stop root from reading, so "Permission denied" can be
    // expected only because the runs below are made without root.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // nobody must reach the settings and the sources.
    for (const std::string& folder : {settings.path(), work.path()}) {
        std::filesystem::permissions(
            folder, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
            std::filesystem::perm_options::add);
    }
    CliOptions asUser;
    asUser.withoutRoot = true;
    // A copy nobody reaches, wherever the build tree lies (a clone under
    // mktemp -d is mode 0700).
    asUser.program = work.file("korimbe-cli");
    std::filesystem::copy_file(KORIMBE_CLI, asUser.program);
    // Together these make mode 0755, so the user without root can read and run the copy but not
    // change it.
    std::filesystem::permissions(
        asUser.program, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                            std::filesystem::perms::others_exec);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {work.file("ない.txt"), " (No such file or directory)"},
        {work.file("フォルダ"), " (Is a directory)"},
        {locked, " (Permission denied)"},
    };
    // Path, message, reason and line feed have to follow one another with nothing between, so a
    // reason belonging to another file or another call would not match.
    for (const auto& c : cases) {
        const CliResult r = settings.run({"convert", "-o", work.file("out"), c.path}, asUser);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, c.path + kOpenFailed + c.reason + "\n")) << r.err;
    }

    // The page's name already exists as a link to /dev/full, so the source opens normally and the
    // failure comes while the page is written. The message is expected to name the page, not the
    // device behind the link.
    std::filesystem::create_symlink("/dev/full", out("full.html"));
    const CliResult full =
        settings.run({"convert", "-o", work.file("out"), source("full.txt", "x\r\n")}, asUser);
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(contains(full.err, "full.htmlの書き込み中にエラーが発生しました (No space left on device)\n"))
        << full.err;
}

TEST_F(ConvertTest, MissingSettingsFile) {
    // The default setting is used here, so this shows that the settings file is needed even when
    // -s is not given.
    std::filesystem::remove(settings.file("korim2.ini"));
    const CliResult r = settings.run({"convert", "-o", work.file("out"), source("a.txt", "")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "korim2.ini " + kOpenFailed)) << r.err;
}

TEST_F(ConvertTest, SourceIsNeverOverwrittenByItsOwnPage) {
    // page.html converted into its own folder would be written over itself.
    const std::string a = source("page.html", "keep me\r\n");
    const CliResult r = settings.run({"convert", "-o", work.path(), a});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err, "");
    EXPECT_TRUE(fileHolds(a, "keep me\r\n"));
}

TEST_F(ConvertTest, AFailingRowStopsEveryLaterPageWhateverTheJobs) {
    // Rows 3 and 7 have no source.
    std::vector<std::string> files;
    // Two sources are missing so that with several threads the later failure, row 7, may happen
    // first. The run still has to report row 3, as a single thread would.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        files.push_back(i == 3 || i == 7 ? work.file(name)
                                         : source(name, "line " + std::to_string(i) + "\r\n"));
    }
    // "" is the default: one thread per processor.
    for (const std::string jobs : {"1", "4", "12", ""}) {
        SCOPED_TRACE("-j " + jobs);
        std::filesystem::remove_all(work.file("out"));
        std::filesystem::create_directory(work.file("out"));
        std::vector<std::string> args = {"convert", "-s", "段落モード", "-o", work.file("out")};
        // With an empty value the option is left out altogether, which is the only way to reach
        // the default.
        if (!jobs.empty()) args.insert(args.end(), {"-j", jobs});
        args.insert(args.end(), files.begin(), files.end());
        const CliResult r = settings.run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, work.file("f3.txt") + kOpenFailed)) << r.err;
        EXPECT_FALSE(contains(r.err, "f7.txt")) << r.err;
        std::map<std::string, std::string> expected;
        // Exactly the pages of rows 0, 1 and 2 may remain. With 4 or 12 jobs, rows after the third
        // can already be under way when it fails, and their pages must not be left in the folder.
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            expected["f" + n + ".html"] = plainPage("f" + n, "<P>line " + n + "</P>\r\n");
        }
        EXPECT_EQ(expected, folderContents(work.file("out")));
    }
}

// Two rows whose sources are FIFOs: the second is opened while the first
// still waits for its writer exactly when the rows run at once.
TEST_F(ConvertTest, ByDefaultRowsRunOnePerProcessorThatTheProcessMayUse) {
    cpu_set_t ours;
    ASSERT_EQ(0, ::sched_getaffinity(0, sizeof ours, &ours));
    // Counts the processors this process may use and not those of the machine, because a container
    // or taskset can allow fewer. With one, the run on two processors below could not be set up.
    if (CPU_COUNT(&ours) < 2) GTEST_SKIP() << "needs two processors";
    const std::string first = work.file("first.txt"), second = work.file("second.txt");
    ASSERT_EQ(0, ::mkfifo(first.c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo(second.c_str(), 0600));
    // A FIFO's writer opens without waiting only once a reader has it open.
    auto feedOnceOpened = [](const std::string& fifo, std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        // Opening a FIFO for writing without waiting fails until a reader has it open, so it is
        // tried again every 5 ms until the deadline. The loop tries at least once, however short
        // the time.
        do {
            if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                // Five bytes are far below what a pipe takes in one piece, so they are written
                // whole or not at all. Closing the descriptor afterwards gives the reader its end
                // of file; without that the conversion would keep waiting.
                const bool written = ::write(fd, "fed\r\n", 5) == 5;
                ::close(fd);
                return written;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    };
    for (const int processors : {1, 2}) {
        SCOPED_TRACE(std::to_string(processors) + " processors");
        CliOptions confined;
        confined.processors = processors;
        // The run blocks until both FIFOs have been fed, so it needs a thread of its own while
        // this one feeds them. The async policy matters: a deferred call would start only at
        // get(), after the feeding had already timed out.
        auto run = std::async(std::launch::async, [&] {
            return settings.run({"convert", "-s", "段落モード", "-o", work.file("out"), first, second},
                                confined);
        });
        // On one processor this is expected to use up its two seconds and return false, because
        // the only thread is still waiting for the first FIFO. On two, the second row has its FIFO
        // open as well and is fed at once.
        const bool secondWhileFirstWaits = feedOnceOpened(second, std::chrono::milliseconds(2000));
        EXPECT_EQ(processors > 1, secondWhileFirstWaits);
        EXPECT_TRUE(feedOnceOpened(first, std::chrono::seconds(30)));
        // If the second row had not started, it opens its FIFO only after the first is finished,
        // so it is fed here. Leaving this out would make run.get() wait forever; feeding it twice
        // would find no reader.
        if (!secondWhileFirstWaits) {
            EXPECT_TRUE(feedOnceOpened(second, std::chrono::seconds(30)));
        }
        const CliResult r = run.get();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fileHolds(out("first.html"), plainPage("first", "<P>fed</P>\r\n")));
        EXPECT_TRUE(fileHolds(out("second.html"), plainPage("second", "<P>fed</P>\r\n")));
    }
}

TEST_F(ConvertTest, KeepGoingConvertsEveryRowAndReportsEveryFailure) {
    std::vector<std::string> args = {"convert", "-s",           "段落モード", "-j",
                                     "4",       "--keep-going", "-o",         work.file("out")};
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        // Rows 2 and 6 fail in the middle of the run, so pages before, between and after the
        // failures show that neither of them stopped anything.
        const bool missing = i == 2 || i == 6;
        args.push_back(missing ? work.file("f" + n + ".txt")
                               : source("f" + n + ".txt", "line " + n + "\r\n"));
        if (!missing) expected["f" + n + ".html"] = plainPage("f" + n, "<P>line " + n + "</P>\r\n");
    }
    const CliResult r = settings.run(args);
    // Going on does not hide the failures: the exit status is still 1 although eight pages were
    // written.
    EXPECT_EQ(r.status, 1);
    const std::size_t first = r.err.find(work.file("f2.txt") + kOpenFailed);
    const std::size_t second = r.err.find(work.file("f6.txt") + kOpenFailed);
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(second, std::string::npos) << r.err;
    // With four threads row 6 may fail before row 2, so the messages have to be put into list
    // order before they are printed.
    EXPECT_LT(first, second) << "failures in list order";
    EXPECT_EQ(expected, folderContents(work.file("out")));
}

TEST_F(ConvertTest, RowsSharingAFileUnderOtherSpellingsGiveTheOneJobPages) {
    // out/p.html is written through a link to the folder as well, and is the
    // source of a later row; a link to a source is a page written in place,
    // which a later row reads.
    std::filesystem::create_directory_symlink(work.file("out"), work.file("alias"));
    auto runWith = [&](const char* jobs) {
        std::filesystem::remove_all(work.file("out"));
        std::filesystem::create_directory(work.file("out"));
        // At 300000 bytes the source is larger than one 256 KiB chunk, which gives rows running at
        // the same time a real chance to overlap. It lies in the output folder because a later row
        // overwrites it through link.html.
        source("out/s.txt", std::string(300000, 's') + "\r\n");
        std::filesystem::create_symlink("s.txt", out("link.html"));
        // Each row depends on an earlier one. Rows 1 and 2 write the same p.html under two
        // spellings, row 3 reads it and writes q.html, row 4 reads that and writes through
        // link.html into s.txt, and row 5 reads s.txt again. Only running them as if in list order
        // gives the right pages.
        const std::string list =
            source("rows.txt", out("s.txt") + "\tp.html\tone\n" + out("s.txt") + "\t../alias/p.html\ttwo\n" +
                                   out("p.html") + "\tq.html\tthree\n" + out("q.html") +
                                   "\tlink.html\tfour\n" + out("s.txt") + "\tr.html\tfive\n");
        const CliResult r =
            settings.run({"convert", "-s", "段落モード", "-j", jobs, "-o", work.file("out"), "--list", list});
        EXPECT_EQ(r.status, 0) << r.err;
        return folderContents(work.file("out"));
    };
    const auto one = runWith("1");
    EXPECT_TRUE(contains(one.at("q.html"), "<TITLE>three</TITLE>"));
    EXPECT_TRUE(contains(one.at("r.html"), "<TITLE>five</TITLE>"));
    // Row 4 put a page with the title "four" into s.txt. Row 5 reads that page as text and escapes
    // its tags, so the end of the title tag shows up as &gt; in front of "four".
    EXPECT_TRUE(contains(one.at("r.html"), "TITLE&gt;four")) << "row 5 read what row 4 wrote";
    // A wrong order between threads need not show in every run, so the parallel run is repeated
    // five times against the pages of one thread.
    for (int round = 0; round < 5; ++round) EXPECT_EQ(one, runWith("5")) << "round " << round;
}

TEST_F(ConvertTest, ParallelRowsWithOneOutputNameEndWithTheLastRow) {
    // Twenty sources all named n.txt in different folders write out/n.html:
    // as on one thread, the last row's page is what remains.
    std::vector<std::string> args = {"convert", "-s", "段落モード", "-j", "8", "-o", work.file("out")};
    for (int i = 0; i < 20; ++i) {
        const std::string dir = "d" + std::to_string(i);
        std::filesystem::create_directory(work.file(dir));
        // Each row has a letter of its own, so the page that remains tells which row wrote it. The
        // last one, i = 19, is 'a' + 19 = 't', the letter expected below.
        args.push_back(source(dir + "/n.txt", std::string(20000, 'a' + static_cast<char>(i % 26)) + "\r\n"));
    }
    const CliResult r = settings.run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fileHolds(out("n.html"), plainPage("n", "<P>" + std::string(20000, 't') + "</P>\r\n")));
}

TEST_F(ConvertTest, ParallelRowsOfManyChunksGiveTheSamePagesAsOneThread) {
    // Sources of several 256 KiB chunks, mixed with small ones, so that a row
    // thread's converter runs chunks on workers and is then reused.
    std::vector<std::string> files, expected;
    for (int i = 0; i < 4; ++i) {
        const int lines = i % 2 == 0 ? 40000 : 3;
        std::string text, body;
        for (int n = 0; n < lines; ++n) {
            // Every line has its own number, so a chunk that is lost, doubled or put in the wrong
            // place changes the page.
            const std::string line = "row " + std::to_string(i) + " line " + std::to_string(n);
            text += line + "\r\n";
            body += "<P>" + line + "</P>\r\n";
        }
        files.push_back(source("m" + std::to_string(i) + ".txt", text));
        expected.push_back(plainPage("m" + std::to_string(i), body));
    }
    for (const char* jobs : {"1", "2"}) {
        std::vector<std::string> args = {"convert", "-s", "段落モード", "-j", jobs, "-o", work.file("out")};
        args.insert(args.end(), files.begin(), files.end());
        const CliResult r = settings.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(fileHolds(out("m" + std::to_string(i) + ".html"), expected[i]))
                << "-j " << jobs << " row " << i;
        }
        // Emptied after each round so that the run with two jobs cannot pass on pages left by the
        // run with one.
        std::filesystem::remove_all(work.file("out"));
        std::filesystem::create_directory(work.file("out"));
    }
}

TEST_F(ConvertTest, ProgressBarOnlyOnATerminalAndNotWhenQuiet) {
    const std::string a = source("a.txt", "x\r\n");
    // Standard error has to be a terminal for the bar to appear. The second run differs from this
    // one only by -q, so its empty standard error is due to that option.
    const CliResult shown = settings.run({"convert", "-o", work.file("out"), a}, onTerminal());
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(contains(shown.err, "1/1 file,")) << shown.err;
    const CliResult quiet = settings.run({"convert", "-q", "-o", work.file("out"), a}, onTerminal());
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace korimbe::testing
