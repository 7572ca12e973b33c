// Memory of one conversion: bounded by the longest address, not by the line,
// and an address that does not fit fails the row instead of ending the
// program. Each case runs in a forked child, which measures its own peak or
// lives under a lowered address-space limit. Sources are sparse files: their
// zeros are ordinary text bytes and stop no address.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

#include "child_answer.h"
#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "test_support.h"
#include "tests/support/engine_options.h"

#if defined(__SANITIZE_ADDRESS__)
#define KORIMBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORIMBE_ASAN 1
#endif
#endif
#ifndef KORIMBE_ASAN
#define KORIMBE_ASAN 0
#endif

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

Setting everyOption() {
    Setting s;
    s.mode = "1";
    s.escapeQuote = s.escapeAmp = s.escapeLt = s.escapeGt = s.linkUrls = s.widenKana = "1";
    s.textAlign = "1";
    return s;
}

// A source of text bytes, then zeros up to size, with no line feed.
void sparseSource(const std::string& path, const std::string& text, std::uintmax_t size) {
    writeBytes(path, text);
    fs::resize_file(path, size);
}

class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        if (KORIMBE_ASAN) GTEST_SKIP() << "the sanitizer's own memory would be measured";
    }
    TempDir dir;
};

TEST_F(Memory, OneLongLineConvertsInFlatMemory) {
    // Ordinary text with addresses, kana and specials for a start, so that
    // every stage holds state, then the rest of the line; in each pair of
    // source and page encodings.
    std::string sjis;
    std::string utf8;
    for (int i = 0; i < 20000; ++i) {
        sjis += "see http://a.jp/?q=1&copy=2 \xB6\xDE <&> \x8A\xBF\x83\x68ttp: ";
        utf8 +=
            "see https://a.jp/?q=1&copy=2 \xEF\xBD\xB6\xEF\xBE\x9E <&> \xE6\xBC\xA2\xE3\x83\x89ttp: \xC3\xA9";
    }
    const struct {
        const char* input;
        const char* output;
        const std::string& text;
    } runs[] = {{"1", "1", sjis}, {"1", "2", sjis}, {"2", "2", utf8}, {"2", "1", utf8}, {"3", "2", utf8}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string("input ") + run.input + ", output " + run.output);
        sparseSource(dir.file("line.txt"), run.text, 256ULL << 20);  // 256 MiB
        Setting s = everyOption();
        s.inputEncoding = run.input;
        s.outputEncoding = run.output;
        s.linkHttps = "1";
        const std::optional<std::string> reply = answerFromChild([&] {
            const Status done = convertRow(engineOptions(s, DocumentForm::StyleSheet), "/dev/",
                                           {dir.file("line.txt"), "null", "t"});
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            return (done.ok() ? "ok " : "failed ") + std::to_string(usage.ru_maxrss);
        });
        ASSERT_TRUE(reply && reply->starts_with("ok ")) << (reply ? *reply : "no child");
        const long peakKiB = std::stol(reply->substr(3));
        EXPECT_LT(peakKiB, 64 * 1024) << "peak resident memory in KiB";
    }
}

TEST_F(Memory, AnAddressThatDoesNotFitFailsTheRow) {
    // An address of 4 GiB under a limit of 1 GiB.
    sparseSource(dir.file("huge.txt"), "see http://", 4ULL << 30);
    const std::optional<std::string> reply = answerFromChild([&] {
        const rlimit space{1ULL << 30, 1ULL << 30};
        if (::setrlimit(RLIMIT_AS, &space) != 0) return std::string("no limit");
        const Status done = convertRow(engineOptions(everyOption(), DocumentForm::StyleSheet), dir.path(),
                                       {dir.file("huge.txt"), "huge.html", "t"});
        return done.ok() ? std::string("converted") : done.message();
    });
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(sameBytes(msg::readFailure(dir.file("huge.txt"), 0).message, *reply))
        << "an empty reply: the child aborted";
    EXPECT_FALSE(fs::exists(dir.file("huge.html")));
}

}  // namespace
}  // namespace korimbe
