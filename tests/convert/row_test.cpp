#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <random>

#include "base/text_stream.h"
#include "convert/page/document.h"
#include "convert/run/chunk_reader.h"
#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "settings/messages.h"
#include "support.h"
#include "tests/support/temp_dir.h"

namespace korimbe {

using testing::engineOptions;
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::readFile;
using testing::sameBytes;
using testing::writeFile;

struct Chunking {
    unsigned workers;
    std::size_t chunk;
};

class TempFolder : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_dir.file(name); }

    // The source text converted in style-sheet mode under each chunking:
    // head, the model's body, tail.
    void expectModelDocument(const std::string& text, const Setting& s,
                             std::initializer_list<Chunking> chunkings) {
        writeFile(path("in.txt"), text);
        std::string expected;
        appendHead(expected, engineOptions(s, DocumentForm::StyleSheet), "t");
        expected += testing::reference::body(model::textModeBytes(text), s, DocumentForm::StyleSheet);
        appendTail(expected, engineOptions(s, DocumentForm::StyleSheet));
        expected = model::storedBytes(expected);
        for (const Chunking& c : chunkings) {
            SCOPED_TRACE(std::to_string(c.workers) + " workers, chunks of " + std::to_string(c.chunk));
            RowConverter converter(c.workers, c.chunk);
            ASSERT_TRUE(converter
                            .convert(engineOptions(s, DocumentForm::StyleSheet), m_folder,
                                     {path("in.txt"), "o.html", "t"})
                            .ok());
            EXPECT_TRUE(sameBytes(expected, readFile(path("o.html"))));
        }
    }

    const testing::TempDir m_dir{"korimbe-row"};
    const std::string m_folder = m_dir.path();
};

Setting allOn() {
    Setting s;
    s.mode = "1";
    s.escapeQuote = s.escapeAmp = s.escapeLt = s.escapeGt = "1";
    s.linkUrls = "1";
    s.widenKana = "1";
    s.fontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
    s.fontStyle = "\x91\xBE\x8E\x9A \x8E\xCE\x91\xCC";                 // 太字 斜体
    s.fontSize = "12";
    s.textColor = "000000";
    s.backColor = "FFFFFF";
    s.textAlign = "1";
    s.marginTop = "10";
    s.marginLeft = "20";
    s.marginRight = "30";
    s.marginBottom = "40";
    s.lineSpacing = "1.5";
    s.lineSpacingUnit = "\x94\x7B";  // 倍
    s.letterSpacing = "0";
    s.letterSpacingUnit = "pt";
    return s;
}

Setting allOff() {
    Setting s = allOn();
    s.escapeQuote = s.escapeAmp = s.escapeLt = s.escapeGt = "0";
    s.linkUrls = "0";
    s.widenKana = "0";
    return s;
}

// The table layout both table fixtures were made with.
Setting tableLayout() {
    Setting table = allOn();
    table.textAlign = "3";
    table.fontStyle = "\x8E\xCE\x91\xCC";  // 斜体
    table.fontName = "Mono";
    table.fontSize = "9";
    table.marginTop = "1";
    table.marginLeft = "2";
    table.marginRight = "3";
    table.marginBottom = "4";
    table.lineSpacing = "120";
    table.lineSpacingUnit = "%";
    table.letterSpacing = "2";
    table.letterSpacingUnit = "mm";
    return table;
}

struct DocumentCase {
    const char* expectedFile;
    DocumentForm form;
    Setting setting;
    std::string title = "page";
};

std::vector<DocumentCase> documentCases() {
    Setting noAlign = allOff();
    noAlign.textAlign = "";
    noAlign.fontStyle = "\x91\xBE\x8E\x9A";  // 太字
    noAlign.fontSize = "";
    noAlign.fontName = "Serif";
    noAlign.backColor = "102030";
    noAlign.textColor = "A0B0C0";
    noAlign.marginTop = noAlign.marginLeft = noAlign.marginRight = noAlign.marginBottom = "0";
    noAlign.lineSpacingUnit = "em";
    noAlign.letterSpacing = "1";
    noAlign.letterSpacingUnit = "px";

    const Setting table = tableLayout();

    Setting escapeAndWiden = allOn();
    escapeAndWiden.linkUrls = "0";

    return {
        {"style_flow_left.html", DocumentForm::StyleSheet, allOn(), "題名 <&>"},
        {"style_flow_noalign.html", DocumentForm::StyleSheet, noAlign},
        {"style_table.html", DocumentForm::StyleSheet, table},
        {"plain_breaks.html", DocumentForm::LineBreaks, allOn()},
        {"plain_paragraphs.html", DocumentForm::Paragraphs, allOff()},
        {"plain_divisions.html", DocumentForm::Divisions, escapeAndWiden},
    };
}

// The source holds CR LF lines, an empty line, a lone CR, a last line without
// a line feed and, after a 0x1A, bytes that must not appear.
TEST_F(TempFolder, DocumentsOfEveryModeAndLayout) {
    const std::string source = std::string(KORIMBE_TEST_DATA) + "/convert/source.txt";
    for (const DocumentCase& c : documentCases()) {
        SCOPED_TRACE(c.expectedFile);
        const Status done =
            convertRow(engineOptions(c.setting, c.form), m_folder, {source, "out.html", c.title});
        ASSERT_TRUE(done.ok()) << done.message();
        EXPECT_TRUE(sameBytes(fixture(c.expectedFile), readFile(path("out.html"))));
    }
}

TEST_F(TempFolder, EmptySourceGivesHeadAndTail) {
    writeFile(path("empty.txt"), "");
    const Setting table = tableLayout();
    ASSERT_TRUE(convertRow(engineOptions(table, DocumentForm::StyleSheet), m_folder,
                           {path("empty.txt"), "t.html", "page"})
                    .ok());
    EXPECT_TRUE(sameBytes(fixture("style_table_empty.html"), readFile(path("t.html"))));
    for (DocumentForm form : {DocumentForm::LineBreaks, DocumentForm::Paragraphs, DocumentForm::Divisions}) {
        ASSERT_TRUE(
            convertRow(engineOptions(allOn(), form), m_folder, {path("empty.txt"), "p.html", "page"}).ok());
        EXPECT_TRUE(sameBytes(fixture("plain_empty.html"), readFile(path("p.html"))));
    }
}

// Output of a long source, in blocks of many sizes, against the literal loop.
TEST_F(TempFolder, LargeSourceMatchesReference) {
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        text += "line " + std::to_string(i) + " \"q\" &amp; <b> http://x.jp/?n=" + std::to_string(i) +
                "&m \xB6\xDE\xCA\xDF \x83\x68ttp:z\r\n";
        if (i % 1000 == 0) text += std::string(70000 + i, 'h') + "\r\n";
        if (i % 777 == 0) text += "\r\n";
    }
    writeFile(path("big.txt"), text);
    const Setting s = allOn();
    ASSERT_TRUE(
        convertRow(engineOptions(s, DocumentForm::Paragraphs), m_folder, {path("big.txt"), "big.html", "t"})
            .ok());
    const std::string document = readFile(path("big.html"));
    const std::string expected =
        model::storedBytes(testing::reference::body(model::textModeBytes(text), s, DocumentForm::Paragraphs));
    const std::size_t bodyStart = document.find("<BODY>\r\n") + 8;
    ASSERT_GT(document.size(), bodyStart + 18);
    EXPECT_TRUE(
        sameBytes(expected, std::string_view(document).substr(bodyStart, document.size() - bodyStart - 18)));
    EXPECT_EQ("</BODY>\r\n</HTML>\r\n", document.substr(document.size() - 18));
}

// Chunks on worker threads, of every size down to a few bytes, give the same
// document as one pass on the caller's thread.
TEST_F(TempFolder, ChunkedConversionMatchesOnePass) {
    std::mt19937 rng(5);
    const std::string pieces[] = {"abc ",     "http://a.jp/?q=1&r ", "\r\n",     "\r\n\r\n", "\"<&>",
                                  "\xB6\xDE", "\x83\x68ttp:x",       "\x88\x9F", "h",        "\r"};
    std::string text;
    while (text.size() < 300000) {
        text += pieces[rng() % std::size(pieces)];
        if (rng() % 5000 == 0) text += std::string(20000, 'y');  // lines longer than a chunk
    }
    text += "no final line feed";
    Setting s = allOn();
    s.textAlign = "3";
    expectModelDocument(text, s, {{0, 1u << 30}, {0, 1000}, {3, 1000}, {3, 7}, {8, 64 * 1024}, {1, 1}});
}

// Lines far longer than every buffer (the reader's blocks, the chunks, the
// window of the line stages): the same document wherever they are cut.
TEST_F(TempFolder, LongLinesMatchReference) {
    std::mt19937 rng(17);
    const std::string pieces[] = {"abc ",
                                  "http://a.jp/?q=1&copy=2 ",
                                  "\"<&>",
                                  "<A HREF",
                                  ">",
                                  "\xB6",
                                  "\xDE",
                                  "\x83\x4A",
                                  "\x81\x4A",
                                  "\x83\x68ttp:x",
                                  "\x88\x9F",
                                  "h",
                                  "\x81",
                                  "\r",
                                  std::string(1, '\0')};
    // Lines of scale times 700,000 bytes, a long address, then no final line feed.
    const auto longLines = [&](std::size_t scale) {
        std::string text;
        for (std::size_t line = 0; line < 3; ++line) {
            while (text.size() < scale * 7000u * (line + 1)) text += pieces[rng() % std::size(pieces)];
            text += "\r\n";
        }
        return text + "http://" + std::string(scale * 1500, 'x') +
               "&copy=" + std::string(scale * 1500, '\xB6') + "\xDE";
    };
    expectModelDocument(longLines(100), allOn(), {{0, 1u << 30}, {0, 4096}, {3, 100000}, {8, 256 * 1024}});
    // Chunks of one byte, on lines still longer than the 64 KiB window.
    expectModelDocument(longLines(12), allOn(), {{3, 1}});
}

// The text-mode bytes that decide across a cut: a CR at a chunk's end and
// what follows it, a 0x1A on either side of a cut, a last line without its
// line feed. Chunks of 64 bytes are read as 64 raw bytes and then cut.
TEST_F(TempFolder, ChunkCutsKeepTheTextMode) {
    const std::string before(63, 'x');  // the 64th byte ends the first chunk
    const std::string words = std::string(200, 'w') + " a b c\r\nmore\r\n";
    const std::string cases[] = {
        before + "\r\n" + words,                                    // CR LF cut in two
        before + "\r" + words,                                      // a lone CR at the cut
        before + "\r\r\n" + words,                                  // a lone CR, then CR LF
        before + "\r\x1A\n" + words,                                // a CR that the text's end leaves alone
        before + "\x1A" + words,                                    // the text ends at the chunk's last byte
        before + "y\x1A\r\n" + words,                               // ... at the next chunk's first
        before + "\n\x1A" + words,                                  // ... after a line feed at the cut
        "\x1A" + words,                                             // an empty text
        before + "\r",                                              // the file ends with a lone CR
        before + "y" + words + "\r\n\r\n" + std::string(130, 'z'),  // no final line feed
        // A line cut after its space, then an address that runs past the next cut.
        std::string(60, 'w') + " http://" + std::string(200, 'x') + " end\r\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::hexDump(text, 60, 8));
        expectModelDocument(text, allOn(), {{0, 64}, {2, 64}, {2, 61}});
    }
}

// A long line goes to the workers in parts wherever nothing is held across
// (after an ASCII character outside an address, or after a double-byte
// character); an address or an unclosed link text start longer than a chunk
// is cut Open and stays in order.
TEST(ChunkReader, LongLinesAreCutWhereNothingIsHeld) {
    const testing::TempDir dir{"korimbe-chunks"};
    struct Case {
        std::string line;
        ChunkEnd expected;
    };
    std::string words;
    while (words.size() < 5000) words += "a word or two ";
    const Case cases[] = {
        {words, ChunkEnd::Inside},
        {[] {
             std::string kanji;
             while (kanji.size() < 5000) kanji += "\x88\x9F\x82\xA0";
             return kanji;
         }(),
         ChunkEnd::Inside},
        {std::string(5000, 'x'), ChunkEnd::Inside},                    // after ASCII outside an address
        {std::string(5000, '\0'), ChunkEnd::Inside},                   // NUL is ASCII like any other
        {"http://a.jp/ " + std::string(5000, 'x'), ChunkEnd::Inside},  // ... once the address has ended
        {"http://" + std::string(5000, 'x'), ChunkEnd::Open},
        // An unclosed link text start: no cut until two '>' have come.
        {"<A HREF " + words, ChunkEnd::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 10));
        writeFile(dir.file("in.txt"), c.line + "\n");
        TextReader reader;
        ASSERT_TRUE(reader.open(dir.file("in.txt")));
        std::string carry;
        ChunkReader chunks(reader, 500, CutRules::from(engineOptions(allOn())), carry);
        Chunk chunk;
        std::size_t total = 0;
        int counted = 0;
        while (chunks.next(chunk)) {
            total += chunk.size;
            if (chunk.end == ChunkEnd::Inside || chunk.end == ChunkEnd::Open) {
                EXPECT_EQ(c.expected, chunk.end);
                ++counted;
            }
        }
        EXPECT_EQ(c.line.size() + 1, total);
        EXPECT_GT(counted, 5);
    }
}

TEST_F(TempFolder, WriteErrorStopsTheWorkers) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: /dev/full";
#else
    writeFile(path("in.txt"), std::string(3000000, 'a') + "\n" + std::string(3000000, 'b'));
    RowConverter converter(4, 4096);
    const Status done = converter.convert(engineOptions(allOn(), DocumentForm::Divisions), "/dev/",
                                          {path("in.txt"), "full", "t"});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::writeFailure("/dev/full", 0).message, done.message());
#endif
}

TEST_F(TempFolder, OutputThatIsItsSourceIsRefused) {
    const std::string text = "keep me\r\n";
    writeFile(path("self.txt"), text);
    fs::create_hard_link(path("self.txt"), path("hard.txt"));
#ifdef _WIN32
    // Symbolic links need a privilege on Windows; the hard link is the case
    // that needs the file's identity there.
    for (const char* name : {"self.txt", "hard.txt"}) {
#else
    fs::create_symlink(path("self.txt"), path("link.txt"));
    for (const char* name : {"self.txt", "hard.txt", "link.txt"}) {
#endif
        SCOPED_TRACE(name);
        const Status done = convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder,
                                       {path("self.txt"), name, "t"});
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(msg::sameAsSourceFailure(path(name)).message, done.message());
        EXPECT_EQ(text, readFile(path("self.txt")));
    }
    // The same file reached through another spelling of the folder.
    const Status done = convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder + "./",
                                   {path("self.txt"), "self.txt", "t"});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(text, readFile(path("self.txt")));
}

TEST_F(TempFolder, OpenFailuresNameTheirFile) {
    writeFile(path("in.txt"), "x\n");
    const Status noSource = convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder,
                                       {path("missing.txt"), "o.html", "t"});
    ASSERT_FALSE(noSource.ok());
    EXPECT_EQ(msg::cannotOpen(path("missing.txt")), noSource.message());
    EXPECT_FALSE(fs::exists(path("o.html"))) << "the output is opened only after the source";

    const std::string folder = path("no such folder/");
    const Status noOutput =
        convertRow(engineOptions(allOn(), DocumentForm::Divisions), folder, {path("in.txt"), "o.html", "t"});
    ASSERT_FALSE(noOutput.ok());
    EXPECT_EQ(msg::cannotOpen(folder + "o.html"), noOutput.message());
}

#ifdef _WIN32
// A page that another program holds open without sharing it for deletion (an
// editor, a scanner that stays) cannot be replaced: the row fails naming
// it, the page stays whole, and no temporary page is left beside it.
TEST_F(TempFolder, APageHeldOpenElsewhereIsReportedAndKept) {
    writeFile(path("in.txt"), "x\n");
    writeFile(path("held.html"), "the page as it was");
    const std::wstring held = std::filesystem::path(path("held.html")).wstring();
    const HANDLE handle = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    const Status done = convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder,
                                   {path("in.txt"), "held.html", "t"});
    CloseHandle(handle);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::writeFailure(path("held.html"), 0).message, done.message());
    EXPECT_EQ("the page as it was", readFile(path("held.html")));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));

    // Once it is let go, the page is replaced.
    ASSERT_TRUE(convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder,
                           {path("in.txt"), "held.html", "t"})
                    .ok());
    EXPECT_NE(std::string::npos, readFile(path("held.html")).find("<DIV>x</DIV>"));
}

// Japanese names and backslashes: the wide calls take the UTF-8 path.
TEST_F(TempFolder, JapaneseNamesAndBackslashes) {
    const std::string folder = m_folder + "\xE5\x87\xBA\xE5\x8A\x9B\\";  // 出力
    ASSERT_TRUE(fs::create_directory(fs::path(std::u8string(folder.begin(), folder.end()))));
    const std::string source = m_folder + "\xE3\x83\xA1\xE3\x83\xA2.txt";  // メモ.txt
    const std::u8string wide(source.begin(), source.end());
    {
        std::FILE* file = _wfopen(fs::path(wide).c_str(), L"wb");
        ASSERT_NE(nullptr, file);
        std::fputs("x\n", file);
        std::fclose(file);
    }
    const std::string page = "\xE3\x83\xA1\xE3\x83\xA2.html";
    ASSERT_TRUE(
        convertRow(engineOptions(allOn(), DocumentForm::Divisions), folder, {source, page, "t"}).ok());
    const std::string written = folder + page;
    EXPECT_TRUE(fs::exists(fs::path(std::u8string(written.begin(), written.end()))));
}
#endif

TEST_F(TempFolder, OutputFolderIsJoinedWithoutSeparator) {
    writeFile(path("in.txt"), "x\n");
    const std::string folderText = m_folder + "box";  // no separator at the end
    ASSERT_TRUE(convertRow(engineOptions(allOn(), DocumentForm::Divisions), folderText,
                           {path("in.txt"), "o.html", "t"})
                    .ok());
    EXPECT_TRUE(fs::exists(path("boxo.html")));
}

TEST_F(TempFolder, WriteErrorOnDeviceIsReportedAndDeviceKept) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: /dev/full";
#else
    writeFile(path("in.txt"), "x\n");
    const Status done =
        convertRow(engineOptions(allOn(), DocumentForm::Divisions), "/dev/", {path("in.txt"), "full", "t"});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::writeFailure("/dev/full", 0).message, done.message());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
#endif
}

// A file-size limit makes the writes of a regular file fail part way: the
// half-written page goes, and the page that was there stays as it was.
TEST_F(TempFolder, HalfWrittenOutputIsRemovedAndTheOldPageKept) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: setrlimit";
#else
    writeFile(path("in.txt"), std::string(300000, 'a') + "\n");
    writeFile(path("old.html"), "an older page");
    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100000;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
    const Status done = convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder,
                                   {path("in.txt"), "old.html", "t"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::writeFailure(path("old.html"), 0).message, done.message());
    EXPECT_EQ("an older page", readFile(path("old.html")));
    EXPECT_EQ(300001u, fs::file_size(path("in.txt")));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
#endif
}

// Reading the process's own memory from address 0 fails with an I/O error.
TEST_F(TempFolder, ReadErrorIsReportedAndOutputRemoved) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    const Status done = convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder,
                                   {"/proc/self/mem", "o.html", "t"});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::readFailure("/proc/self/mem", 0).message, done.message());
    EXPECT_FALSE(fs::exists(path("o.html")));
}

// Open descriptors in place of paths (a command line's standard streams):
// the page a path gives, written as it is made, no temporary file, the
// output folder unused and the caller's descriptors left open.
TEST_F(TempFolder, DescriptorsInPlaceOfPaths) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: fcntl and /dev/full";
#else
    const std::string source = std::string(KORIMBE_TEST_DATA) + "/convert/source.txt";
    ASSERT_TRUE(
        convertRow(engineOptions(allOn(), DocumentForm::LineBreaks), m_folder, {source, "by-path.html", "t"})
            .ok());
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(path("by-descriptor").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ConversionItem row{"stdin", "stdout", "t"};
    row.sourceDescriptor = in;
    row.outputDescriptor = out;
    const Status done =
        convertRow(engineOptions(allOn(), DocumentForm::LineBreaks), path("no such folder/"), row);
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_TRUE(sameBytes(readFile(path("by-path.html")), readFile(path("by-descriptor"))));
    EXPECT_NE(-1, ::fcntl(in, F_GETFD));
    EXPECT_NE(-1, ::fcntl(out, F_GETFD));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));

    // Failures name the streams as the row does.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_EQ(0, ::lseek(in, 0, SEEK_SET));
    row.outputDescriptor = full;
    EXPECT_EQ(msg::writeFailure("stdout", 0).message,
              convertRow(engineOptions(allOn(), DocumentForm::LineBreaks), m_folder, row).message());
    ::close(full);
    ::close(in);
    EXPECT_EQ(msg::cannotOpen("stdin"),
              convertRow(engineOptions(allOn(), DocumentForm::LineBreaks), m_folder, row).message())
        << "the source descriptor is closed now";
    ::close(out);
#endif
}

TEST_F(TempFolder, DescriptorOnTheSourceFileIsRefusedButADeviceIsNot) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: /dev/null";
#else
    const std::string text = "keep me\r\n";
    writeFile(path("self.txt"), text);
    // The page appended to its own source would read what it writes.
    const int appending = ::open(path("self.txt").c_str(), O_WRONLY | O_APPEND);
    ConversionItem toOutput{path("self.txt"), "stdout", "t"};
    toOutput.outputDescriptor = appending;
    EXPECT_EQ(msg::sameAsSourceFailure("stdout").message,
              convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder, toOutput).message());
    // Standard input redirected from the page's own file.
    const int reading = ::open(path("self.txt").c_str(), O_RDONLY);
    ConversionItem fromInput{"stdin", "self.txt", "t"};
    fromInput.sourceDescriptor = reading;
    EXPECT_EQ(msg::sameAsSourceFailure(path("self.txt")).message,
              convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder, fromInput).message());
    EXPECT_EQ(text, readFile(path("self.txt")));
    // A terminal both read and written is one device too, and destroys nothing.
    const int nullIn = ::open("/dev/null", O_RDONLY), nullOut = ::open("/dev/null", O_WRONLY);
    ConversionItem device{"stdin", "stdout", "t"};
    device.sourceDescriptor = nullIn;
    device.outputDescriptor = nullOut;
    EXPECT_TRUE(convertRow(engineOptions(allOn(), DocumentForm::Divisions), m_folder, device).ok());
    for (const int fd : {appending, reading, nullIn, nullOut}) ::close(fd);
#endif
}

// A thread confined to fewer processors (taskset, a container's cpuset)
// gets fewer chunk workers, not as many as the machine has.
TEST(RowConverter, WorkersFollowTheAffinityMask) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: pthread affinity";
#else
    cpu_set_t original;
    ASSERT_EQ(0, ::pthread_getaffinity_np(::pthread_self(), sizeof original, &original));
    // The later tests of this process run on every processor again, whatever fails here.
    struct Restore {
        const cpu_set_t& set;
        ~Restore() { ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set); }
    } restore{original};
    int first = 0;
    while (!CPU_ISSET(first, &original)) ++first;
    for (const int wanted : {1, 3, 12}) {
        cpu_set_t confined;
        CPU_ZERO(&confined);
        int count = 0;
        for (int cpu = first; cpu < CPU_SETSIZE && count < wanted; ++cpu) {
            if (CPU_ISSET(cpu, &original)) {
                CPU_SET(cpu, &confined);
                ++count;
            }
        }
        if (count < wanted) continue;
        ASSERT_EQ(0, ::pthread_setaffinity_np(::pthread_self(), sizeof confined, &confined));
        EXPECT_EQ(static_cast<unsigned>(wanted), processorCount());
        EXPECT_EQ(wanted <= 2 ? 0u : std::min(8u, static_cast<unsigned>(wanted) - 1),
                  RowConverter::defaultWorkers())
            << wanted << " processors";
    }
#endif
}

TEST(ChooseDocumentForm, ModesAndTheModeMessage) {
    EXPECT_EQ(DocumentForm::StyleSheet, chooseDocumentForm("1").value());
    EXPECT_EQ(DocumentForm::LineBreaks, chooseDocumentForm("2").value());
    EXPECT_EQ(DocumentForm::Paragraphs, chooseDocumentForm("3").value());
    EXPECT_EQ(DocumentForm::Divisions, chooseDocumentForm("4").value());
    const std::string badMode =
        "\x83\x82\x81\x5B\x83\x68\x82\xCC\x90\x55\x82\xE8\x95\xAA\x82\xAF\x8F\x88\x97\x9D\x82\xC5\x95\x73\x90"
        "\xB3"
        "\x82\xC8\x92\x6C\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";  // モードの振り分け処理で不正な値を読み込みました
    for (const char* mode : {"", "0", "5", " 1", "1 ", "01"}) {
        const Result<DocumentForm> form = chooseDocumentForm(mode);
        ASSERT_FALSE(form.ok()) << mode;
        EXPECT_EQ(badMode, form.message());
    }
}

}  // namespace
}  // namespace korimbe
