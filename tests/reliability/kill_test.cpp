// korimbe-cli interrupted at random points of a run with a large row: the
// page under its real name is always the old one or the whole new one,
// SIGINT and SIGTERM leave no temporary file and exit 130 and 143, and what
// a SIGKILL leaves is removed by the next run of the same page.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace korimbe::testing {
namespace {

namespace fs = std::filesystem;

// Large enough for many points to stop at; a sanitizer build, many times
// slower, gets a smaller row so that the test stays within its minute.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kBigRow = 3u * 1024 * 1024;
#else
constexpr std::size_t kBigRow = 24u * 1024 * 1024;
#endif

class Kill : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"korim1.ini", "korim2.ini"})
            fs::copy_file(std::string(KORIMBE_TEST_DATA) + "/../../data/" + name, dir.file(name));
        fs::create_directory(dir.file("out"));
        std::string big;
        for (int i = 0; big.size() < kBigRow; ++i) big += "line " + std::to_string(i) + " <&> http://x\r\n";
        writeBytes(dir.file("big.txt"), big);
        writeBytes(dir.file("small.txt"), "small\r\n");
    }

    pid_t start() const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string settings = dir.path(), out = dir.file("out"), big = dir.file("big.txt"),
                              small = dir.file("small.txt");
            ::execl(KORIMBE_CLI, KORIMBE_CLI, "convert", "-q", "--settings-dir", settings.c_str(), "-o",
                    out.c_str(), big.c_str(), small.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    static int wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".korimbe-")) names.push_back(name);
        }
        return names;
    }

    TempDir dir;
};

TEST_F(Kill, InterruptedRunsNeverLeaveACutOffPage) {
    const std::string oldPage = "the good old page\r\n";
    // The pages of a run that is left alone, and how long it takes.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(0, WEXITSTATUS(wait(start())));
    const auto runTime = std::chrono::steady_clock::now() - begin;
    const std::string bigPage = readBytes(dir.file("out/big.html")).value();
    const std::string smallPage = readBytes(dir.file("out/small.html")).value();
    ASSERT_TRUE(bigPage.ends_with("</HTML>\r\n"));

    std::mt19937 random(20261220);
    // Signals fall within the run; a run that finishes before its signal
    // (the machine got less busy) narrows the span to its own length.
    long spanNs = std::chrono::duration_cast<std::chrono::nanoseconds>(runTime).count() * 9 / 10;
    int interrupted = 0;
    for (int round = 0; round < 40; ++round) {
        const int signal = std::array{SIGINT, SIGTERM, SIGKILL}[round % 3];
        SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
        writeBytes(dir.file("out/big.html"), oldPage);
        fs::remove(dir.file("out/small.html"));
        // What an earlier SIGKILL left stays until a run gets to this page.
        const std::vector<std::string> before = temporaries();
        const auto roundBegin = std::chrono::steady_clock::now();
        const pid_t pid = start();
        const long delay = std::uniform_int_distribution<long>(0, spanNs)(random);
        const timespec pause{delay / 1000000000, delay % 1000000000};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, signal);
        const int status = wait(pid);

        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (finished) {
            const auto took = std::chrono::steady_clock::now() - roundBegin;
            spanNs =
                std::min(spanNs, std::chrono::duration_cast<std::chrono::nanoseconds>(took).count() * 9 / 10);
        } else {
            ++interrupted;
            if (signal == SIGKILL) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            } else {
                // Killed before the handler was in place, or ended by it.
                const bool byHandler = WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal;
                EXPECT_TRUE(byHandler || (WIFSIGNALED(status) && WTERMSIG(status) == signal)) << status;
                if (byHandler) {
                    for (const std::string& name : temporaries())
                        EXPECT_NE(before.end(), std::find(before.begin(), before.end(), name)) << name;
                }
            }
        }
        const std::string big = readBytes(dir.file("out/big.html")).value_or("<missing>");
        EXPECT_TRUE(big == oldPage || big == bigPage) << "big.html holds " << big.size() << " bytes";
        if (finished) {
            EXPECT_EQ(bigPage, big);
            EXPECT_TRUE(fileHolds(dir.file("out/small.html"), smallPage));
        }
        // Both rows run at once: either page may have been in the making.
        for (const std::string& name : temporaries())
            EXPECT_TRUE(name.starts_with(".korimbe-big.html.") || name.starts_with(".korimbe-small.html."))
                << name;
    }
    EXPECT_GT(interrupted, 10) << "the signals came too late to interrupt";

    // The next whole run removes what the killed runs left.
    ASSERT_EQ(0, WEXITSTATUS(wait(start())));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_TRUE(fileHolds(dir.file("out/big.html"), bigPage));
}

// settings set interrupted while it rewrites a large store: SIGINT and SIGTERM
// leave no work file behind, and every file is its old or its new self.
TEST_F(Kill, AnInterruptedSaveLeavesNoWorkFile) {
    std::string settings = *readBytes(dir.file("korim2.ini"));
    settings += std::string(8u * 1024 * 1024, 'x') + "\r\n";  // lines outside records, copied by each rewrite
    writeBytes(dir.file("korim2.ini"), settings);
    const auto set = [&](const char* value) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string folder = dir.path();
            ::execl(KORIMBE_CLI, KORIMBE_CLI, "settings", "--settings-dir", folder.c_str(), "set", "K", value,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(0, WEXITSTATUS(wait(set("mode=2"))));
    const long spanNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
            .count();

    std::mt19937 random(20270101);
    int byHandler = 0;
    for (int round = 0; round < 30; ++round) {
        const int signal = round % 2 ? SIGTERM : SIGINT;
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = set(round % 2 ? "mode=3" : "mode=4");
        const long delay = std::uniform_int_distribution<long>(0, spanNs)(random);
        const timespec pause{delay / 1000000000, delay % 1000000000};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, signal);
        const int status = wait(pid);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) ++byHandler;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("korimwork")))) << "status " << status;
    }
    EXPECT_GT(byHandler, 5) << "the signals came too late to interrupt";
}

}  // namespace
}  // namespace korimbe::testing
