#include "base/text_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>

#include "os/file.h"
#endif

#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "tests/support/isa.h"
#include "tests/support/text_mode.h"

namespace korimbe {
namespace {

using testing::fileHolds;
using testing::sameBytes;
using testing::TempDir;
using testing::writeBytes;

constexpr std::size_t kBlock = 64 * 1024;

std::string readAllBlocks(const std::string& path) {
    TextReader reader;
    EXPECT_TRUE(reader.open(path));
    std::string all;
    for (std::string_view block = reader.readBlock(); !block.empty(); block = reader.readBlock())
        all += block;
    EXPECT_FALSE(reader.failed());
    return all;
}

std::vector<std::string> readAllLines(const std::string& path) {
    TextReader reader;
    EXPECT_TRUE(reader.open(path));
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line)) lines.push_back(line);
    return lines;
}

TEST(TextReader, TranslatesLikeTextMode) {
    struct Case {
        std::string raw, delivered;
    };
    const Case cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb", "a\rb"},        // a lone CR is data
        {"a\r", "a\r"},          // ... also at the very end
        {"\r\r\n\n", "\r\n\n"},  // only the CR right before LF goes
        {"ab\x1A"
         "cd\r\n",
         "ab"},                // 0x1A ends the input
        {"a\r\x1A\n", "a\r"},  // a CR before 0x1A is a lone CR
        {std::string("\xFF\x00\x81\r\n", 5), std::string("\xFF\x00\x81\n", 4)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeBytes(dir.file("in"), c.raw);
        EXPECT_TRUE(sameBytes(c.delivered, readAllBlocks(dir.file("in"))))
            << "raw: " << testing::hexLine(c.raw, 0, 32);
    }
}

TEST(TextReader, CrLfSplitAcrossBlocks) {
    // The CR is the last byte of the first block; what follows decides.
    const std::string head(kBlock - 1, 'x');
    TempDir dir;
    for (const std::string next : {"\nz", "z", "", "\x1A\n", "\r\n"}) {
        const std::string raw = head + "\r" + next;
        writeBytes(dir.file("in"), raw);
        EXPECT_TRUE(sameBytes(model::textModeBytes(raw), readAllBlocks(dir.file("in"))))
            << "next: " << testing::hexLine(next, 0, 4);
    }
}

TEST(TextReader, MatchesByteModelOnLargeMixedInput) {
    std::mt19937 random(7);
    const char alphabet[] = {'\r', '\n', 'a', '\xFF', '\x81', '\0'};
    std::string raw;
    for (std::size_t i = 0; i < 5 * kBlock + 123; ++i) raw += alphabet[random() % sizeof alphabet];
    raw +=
        "\x1A"
        "tail";
    TempDir dir;
    writeBytes(dir.file("in"), raw);
    const std::string expected = model::textModeBytes(raw);
    EXPECT_TRUE(sameBytes(expected, readAllBlocks(dir.file("in"))));

    // Lines are the delivered bytes cut at each LF.
    std::string joined;
    for (const std::string& line : readAllLines(dir.file("in"))) joined += line + "\n";
    if (!expected.empty() && expected.back() != '\n') joined.pop_back();
    EXPECT_TRUE(sameBytes(expected, joined));
}

TEST(TextReader, Lines) {
    struct Case {
        std::string raw;
        std::vector<std::string> lines;
    };
    const std::string longLine(kBlock * 2 + 5, 'q');
    const Case cases[] = {
        {"", {}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\r\nB", {"A", "B"}},  // bytes after the last LF form one more line
        {"\r\n\r\n", {"", ""}},
        {"A\rB\r\n", {"A\rB"}},
        {longLine + "\r\nz", {longLine, "z"}},
        {"A\r\n\x1A"
         "B\r\n",
         {"A"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeBytes(dir.file("in"), c.raw);
        EXPECT_EQ(c.lines, readAllLines(dir.file("in"))) << "raw size " << c.raw.size();
    }
}

TEST(TextReader, MixingLinesAndBlocksLosesNothing) {
    TempDir dir;
    writeBytes(dir.file("in"), "first\r\nrest\r\nmore");
    TextReader reader;
    ASSERT_TRUE(reader.open(dir.file("in")));
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ("first", line);
    EXPECT_EQ("rest\nmore", reader.readBlock());
    EXPECT_TRUE(reader.readBlock().empty());
    EXPECT_FALSE(reader.readLine(line));
}

TEST(TextReader, OpenFailuresAndReadErrors) {
    TempDir dir;
    TextReader reader;
    EXPECT_FALSE(reader.open(dir.file("missing")));
    EXPECT_FALSE(reader.open(dir.path()));  // a folder is no text file
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.readBlock().empty());

    // Reading this process's memory from address 0 fails with an I/O error.
    if (reader.open("/proc/self/mem")) {
        EXPECT_TRUE(reader.readBlock().empty());
        EXPECT_TRUE(reader.failed());
    }
}

bool isOpenDescriptor(int fd) {
#ifdef _WIN32
    return ::_get_osfhandle(fd) != -1;
#else
    return ::fcntl(fd, F_GETFD) != -1;
#endif
}

// A descriptor (standard input) reads like a file, and is the reader's.
TEST(TextReader, AttachedDescriptorsReadLikeFiles) {
    int ends[2];
#ifdef _WIN32
    ASSERT_EQ(0, ::_pipe(ends, 4096, _O_BINARY));
#else
    ASSERT_EQ(0, ::pipe(ends));
#endif
    const std::string raw =
        "a\r\nb\rc\x1A"
        "d\r\n";
    ASSERT_EQ(static_cast<ssize_t>(raw.size()), ::write(ends[1], raw.data(), raw.size()));
    ::close(ends[1]);
    TextReader reader;
    ASSERT_TRUE(reader.attach(ends[0]));
    std::string all;
    for (std::string_view block = reader.readBlock(); !block.empty(); block = reader.readBlock())
        all += block;
    EXPECT_EQ("a\nb\rc", all);
    reader.close();
    EXPECT_FALSE(isOpenDescriptor(ends[0])) << "closed with the reader";

    TempDir dir;
#ifdef _WIN32
    const int folder = os::openForReading(dir.path()).value();
#else
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
#endif
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(reader.attach(folder));
    EXPECT_EQ(EISDIR, errno);
    EXPECT_FALSE(isOpenDescriptor(folder)) << "closed on failure too";
}

// The translation in place, on its own, at each level of vector instructions
// (AVX2 takes the SSE2 way, AVX-512 its own where bytes compress): CR LF
// pairs at every offset from the first one and across every block boundary
// of the vector loops, lone CRs beside them, and a 0x1A anywhere, before the
// first pair or among the bytes moved after it. The bytes from the 0x1A on
// stay as they were.
class ToTextMode : public testing::EveryIsa {};

TEST_P(ToTextMode, MatchesTheByteModelAtEveryOffset) {
    std::mt19937 random(11);
    const char alphabet[] = {'\r', '\n', 'a', '\r', '\n', '\xFF', '\0'};
    std::vector<std::string> inputs;
    for (std::size_t size = 0; size <= 200; ++size) {
        for (int round = 0; round < 100; ++round) {
            std::string raw;
            for (std::size_t i = 0; i < size; ++i) raw += alphabet[random() % sizeof alphabet];
            if (size > 0 && round % 8 == 0) raw[random() % size] = '\x1A';
            inputs.push_back(raw);
        }
    }
    // One CR LF, and two, at each place of a run of plain bytes.
    for (std::size_t size = 2; size <= 150; ++size) {
        for (std::size_t at = 0; at + 1 < size; ++at) {
            std::string raw(size, 'x');
            raw.replace(at, 2, "\r\n");
            inputs.push_back(raw);
            raw.replace(size - 2, 2, "\r\n");
            inputs.push_back(raw);
            raw.back() = '\r';  // a last CR stays: the bytes after it decide
            inputs.push_back(raw);
        }
    }
    // A 0x1A at every place after a CR LF, where the bytes are being moved,
    // and right after a CR, which stays.
    for (std::size_t at = 0; at < 80; ++at) {
        for (std::size_t eot = at + 2; eot < 150; ++eot) {
            std::string raw(150, 'x');
            raw.replace(at, 2, "\r\n");
            raw[eot] = '\x1A';
            inputs.push_back(raw);
            raw[eot - 1] = '\r';
            inputs.push_back(raw);
        }
    }
    std::size_t none = 99;  // no bytes at all, not even a buffer
    EXPECT_EQ(0u, toTextMode(nullptr, 0, none));
    EXPECT_EQ(0u, none);
    for (const std::string& raw : inputs) {
        std::string bytes = raw;
        std::size_t stop = 0;
        const std::size_t kept = toTextMode(bytes.data(), bytes.size(), stop);
        const std::size_t eot = raw.find('\x1A');
        ASSERT_EQ(eot == std::string::npos ? raw.size() : eot, stop) << testing::hexLine(raw, 0, 200);
        ASSERT_TRUE(sameBytes(model::textModeBytes(raw), bytes.substr(0, kept)))
            << testing::hexLine(raw, 0, 200);
        ASSERT_EQ(raw.substr(stop), bytes.substr(stop)) << testing::hexLine(raw, 0, 200);
    }
}
KORIMBE_EVERY_ISA(ToTextMode);

TEST(TextWriter, StoresLineFeedsAsCrLf) {
    TempDir dir;
    TextWriter writer;
    ASSERT_TRUE(writer.open(dir.file("out")));
    writer.write("a\nb");
    writer.writeLine("c");
    writer.writeLine("");
    writer.write(std::string("\r\xFF\0\n", 4));
    ASSERT_TRUE(writer.close(true));
    EXPECT_TRUE(fileHolds(dir.file("out"), std::string("a\r\nbc\r\n\r\n\r\xFF\0\r\n", 14)));
}

TEST(TextWriter, LargeWritesAcrossBlocks) {
    std::mt19937 random(11);
    std::string text, expected;
    for (std::size_t i = 0; i < 3 * kBlock + 17; ++i) {
        const char c = random() % 5 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
        text += c;
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string bigRun(kBlock * 2, 'z');  // a run longer than the buffer
    TempDir dir;
    TextWriter writer;
    ASSERT_TRUE(writer.open(dir.file("out")));
    // Pieces of odd sizes so LFs land on every buffer position.
    for (std::size_t at = 0; at < text.size(); at += 997)
        writer.write(std::string_view(text).substr(at, 997));
    writer.writeLine(bigRun);
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(fileHolds(dir.file("out"), expected + bigRun + "\r\n"));
}

TEST(TextWriter, RawBytesKeepTheirOrderAndLineFeeds) {
    TempDir dir;
    TextWriter writer;
    ASSERT_TRUE(writer.open(dir.file("out")));
    const std::string big(kBlock + 5, 'r');
    writer.write("a\n");
    writer.writeRaw("b\r\nc\n");  // a bare LF stays bare
    writer.write("d\n");
    writer.writeRaw(big);  // past the buffer: written after what is buffered
    writer.writeLine("e");
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(fileHolds(dir.file("out"), "a\r\nb\r\nc\nd\r\n" + big + "e\r\n"));

#ifndef _WIN32  // a full device
    ASSERT_TRUE(writer.open("/dev/full"));
    writer.writeRaw(big);
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.close());
#endif
}

TEST(TextWriter, AppendKeepsWhatIsThere) {
    TempDir dir;
    writeBytes(dir.file("out"), "old\r\n");
    TextWriter writer;
    ASSERT_TRUE(writer.open(dir.file("out"), TextWriter::Mode::Append));
    writer.writeLine("new");
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(fileHolds(dir.file("out"), "old\r\nnew\r\n"));

    ASSERT_TRUE(writer.open(dir.file("out")));  // Truncate empties it
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(fileHolds(dir.file("out"), ""));
}

TEST(TextWriter, ReportsFailures) {
    TempDir dir;
    TextWriter writer;
    EXPECT_FALSE(writer.open(dir.file("no/such/folder/out")));
    EXPECT_FALSE(writer.open(dir.path()));  // a folder
    EXPECT_FALSE(writer.close());

#ifndef _WIN32  // a full device
    // The device is full: a small write fails only when flushed at close.
    ASSERT_TRUE(writer.open("/dev/full"));
    writer.writeLine("x");
    EXPECT_FALSE(writer.failed());
    EXPECT_FALSE(writer.close(true));
    EXPECT_TRUE(writer.failed());

    // A write larger than the buffer fails at once, and later writes are dropped.
    ASSERT_TRUE(writer.open("/dev/full"));
    writer.write(std::string(kBlock * 2, 'x'));
    EXPECT_TRUE(writer.failed());
    writer.writeLine("more");
    EXPECT_FALSE(writer.close());
#endif

    // Reopening clears the failure.
    ASSERT_TRUE(writer.open(dir.file("ok")));
    EXPECT_FALSE(writer.failed());
    writer.writeLine("fine");
    EXPECT_TRUE(writer.close(true));
    EXPECT_TRUE(fileHolds(dir.file("ok"), "fine\r\n"));
}

}  // namespace
}  // namespace korimbe
