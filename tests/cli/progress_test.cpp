// The progress line itself: reading a source moves it before the row is done,
// and TERM=dumb gets no cursor controls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli/progress_bar.h"
#include "tests/settings/test_support.h"

namespace korimbe::testing {
namespace {

// Watches what cli::ProgressBar writes to standard error while the test itself reads an 8 MiB
// file. The bar is given a row count and a byte total but no descriptor, yet it has to show the
// bytes read before rowDone() is called. CapturedStderr turns descriptor 2 into a pipe that
// waitFor() polls, so it must be set up before the bar and outlive it; TERM is set before both.
constexpr std::uint64_t kSize = 8 * 1024 * 1024;

// Standard error goes to a pipe for the object's life.
class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        if (::pipe(m_pipe) != 0) throw std::runtime_error("pipe failed");
        ::fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
        m_saved = ::dup(2);
        ::dup2(m_pipe[1], 2);
    }
    ~CapturedStderr() {
        // Buffered text has to reach the pipe before descriptor 2 is switched back, or it would
        // come out on the real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    // Everything written so far.
    const std::string& text() {
        char buffer[4096];
        ssize_t n;
        // The read end is non-blocking: once the pipe is drained read() gives -1 and the loop ends
        // instead of hanging.
        while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0)
            m_text.append(buffer, static_cast<std::size_t>(n));
        return m_text;
    }
    // Waits until part shows up (the bar redraws on its own every 100 ms).
    bool waitFor(const std::string& part) {
        // 500 rounds of 10 ms: gives up after about five seconds.
        for (int i = 0; i < 500; ++i) {
            if (text().find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    int m_pipe[2]{};
    int m_saved = -1;
    std::string m_text;
};

class ScopedTerm {
public:
    explicit ScopedTerm(const char* value) {
        // Copied at once, since setenv() may invalidate getenv()'s pointer. An empty TERM is
        // restored as unset.
        if (const char* old = std::getenv("TERM")) m_old = old;
        ::setenv("TERM", value, 1);
    }
    ~ScopedTerm() {
        if (m_old.empty())
            ::unsetenv("TERM");
        else
            ::setenv("TERM", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

void readBytes(int fd, std::uint64_t count) {
    std::string buffer(64 * 1024, '\0');
    while (count > 0) {
        const ssize_t n = ::read(fd, buffer.data(), std::min<std::uint64_t>(count, buffer.size()));
        // End of file (0) fails like an error (-1), so the loop cannot spin.
        ASSERT_GT(n, 0);
        count -= static_cast<std::uint64_t>(n);
    }
}

class ProgressBarTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgressBarTest, ReadingOneLargeSourceMovesTheBarBeforeItsRowIsDone) {
    const bool dumb = std::string(GetParam()) == "dumb";
    const ScopedTerm term(GetParam());
    const TempDir dir;
    writeBytes(dir.file("large.txt"), std::string(kSize, 'x'));
    const int fd = ::open(dir.file("large.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);

    CapturedStderr err;
    {
        cli::ProgressBar bar(true, 1, kSize);
        ASSERT_TRUE(err.waitFor("0/1 file, 0.0/8.0 MiB")) << err.text();
        readBytes(fd, kSize / 2);
        // Half of the total, 4 of 8 MiB, fills 15 of the 30 cells while the row count still says
        // 0.
        ASSERT_TRUE(err.waitFor("[###############---------------] 0/1 file, 4.0/8.0 MiB")) << err.text();
        readBytes(fd, kSize / 2);
        ASSERT_TRUE(err.waitFor("0/1 file, 8.0/8.0 MiB")) << err.text();
        bar.rowDone(kSize);
        ASSERT_TRUE(err.waitFor("1/1 file, 8.0/8.0 MiB")) << err.text();
        bar.clear();
    }
    ::close(fd);
    const std::string& shown = err.text();
    EXPECT_EQ(shown.find('\x1b') == std::string::npos, dumb) << shown;
    // The last thing written leaves the line empty for a message.
    if (dumb) {
        // No erase sequence here: the line is wiped by a space over each character, between two
        // carriage returns.
        const std::string lastLine = "[##############################] 1/1 file, 8.0/8.0 MiB";
        EXPECT_TRUE(shown.ends_with(lastLine + "\r" + std::string(lastLine.size(), ' ') + "\r")) << shown;
    } else {
        EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProgressBarTest, ::testing::Values("xterm", "dumb"));

}  // namespace
}  // namespace korimbe::testing
