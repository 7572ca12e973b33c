// A conversion run whose second row cannot be written: the run stops with
// that row's message, the first document stays complete, the second leaves
// no file behind (a device or a link it wrote through is kept), and the third
// row is not started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_answer.h"
#include "convert/page/page_file.h"
#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "settings/messages.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Steps : ProgressReceiver {
    int done = 0;
    bool completedSeen = false;
    void stepSize(int) override {}
    void stepDone() override { ++done; }
    void completed() override { completedSeen = true; }
};

class RunFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Everyone may reach the folder and read what is in it.
        fs::permissions(dir.path(), fs::perms::all);
        writeBytes(dir.file("korim2.ini"), crlf(recordText(sampleSetting("B"))));
        writeBytes(dir.file("a.txt"), "first\r\nhttp://a.example/ & <b>\r\n");
        std::string big;
        for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " \xB6\xDE & text\r\n";
        writeBytes(dir.file("b.txt"), big);
        writeBytes(dir.file("c.txt"), "third\r\n");
        for (const char* f : {"korim2.ini", "a.txt", "b.txt", "c.txt"}) {
            fs::permissions(dir.file(f), fs::perms::others_read, fs::perm_options::add);
        }
        // The first document as a run without faults writes it.
        TempDir clean;
        Setting setting;
        Steps steps;
        ASSERT_TRUE(
            ConversionRun("B", clean.path(), {{dir.file("a.txt"), "a.html", "a"}}, dir.path(), setting, steps)
                .ok());
        firstDocument = readBytes(clean.file("a.html")).value();
    }

    std::vector<ConversionItem> rows(const std::string& secondOutput) const {
        return {{dir.file("a.txt"), "a.html", "a"},
                {dir.file("b.txt"), secondOutput, "b"},
                {dir.file("c.txt"), "c.html", "c"}};
    }

    // Runs the conversion in a child prepared by setUp; the message and the
    // steps reported come back through a pipe.
    struct Outcome {
        bool ok = false;
        std::string message;
        int steps = -1;
        bool completed = false;
    };
    Outcome runInChild(const std::vector<ConversionItem>& list, const std::function<void()>& setUp) {
        const std::optional<std::string> reply = answerFromChild([&] {
            setUp();
            Setting setting;
            Steps steps;
            const Status status = ConversionRun("B", dir.path(), list, dir.path(), setting, steps);
            return std::string(1, status.ok() ? '1' : '0') + std::to_string(steps.done) +
                   (steps.completedSeen ? "c" : "-") + (status.ok() ? "" : status.message());
        });
        if (!reply || reply->size() < 3) return {};
        return {(*reply)[0] == '1', reply->substr(3), (*reply)[1] - '0', (*reply)[2] == 'c'};
    }

    void expectStoppedAtSecondRow(const Outcome& got, const std::string& message) {
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(sameBytes(message, got.message));
        EXPECT_EQ(1, got.steps);
        EXPECT_FALSE(got.completed);
        EXPECT_TRUE(fileHolds(dir.file("a.html"), firstDocument));
        EXPECT_FALSE(fs::exists(dir.file("c.html")));
    }

    TempDir dir;
    std::string firstDocument;
};

TEST_F(RunFaults, DiskFillsDuringTheSecondDocument) {
    const auto limit = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(2);
    };
    const Outcome got = runInChild(rows("b.html"), limit);
    expectStoppedAtSecondRow(got, msg::writeFailure(dir.file("b.html"), 0).message);
    EXPECT_FALSE(fs::exists(dir.file("b.html")));
}

TEST_F(RunFaults, SecondOutputIsAFullDevice) {
    // Through a link in the output folder: the link and the device stay.
    fs::create_symlink("/dev/full", dir.file("b.html"));
    const Outcome got = runInChild(rows("b.html"), [] {});
    expectStoppedAtSecondRow(got, msg::writeFailure(dir.file("b.html"), 0).message);
    EXPECT_TRUE(fs::is_symlink(dir.file("b.html")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // Named directly.
    const Outcome direct = runInChild({{dir.file("a.txt"), "a.html", "a"},
                                       {dir.file("b.txt"), "../../dev/full", "b"},
                                       {dir.file("c.txt"), "c.html", "c"}},
                                      [] {});
    expectStoppedAtSecondRow(direct, msg::writeFailure(dir.file("../../dev/full"), 0).message);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(RunFaults, OutputFolderWithoutWritePermission) {
    // a.html exists and may be rewritten; b.html would be a new entry in a
    // folder that refuses one. Root ignores the folder's mode, so the run
    // gives up root first.
    writeBytes(dir.file("a.html"), "old");
    fs::permissions(dir.file("a.html"), fs::perms::all);
    fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Outcome got = runInChild(rows("b.html"), [] {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    });
    fs::permissions(dir.path(), fs::perms::all);
    expectStoppedAtSecondRow(got, msg::cannotOpen(dir.file("b.html")));
    EXPECT_FALSE(fs::exists(dir.file("b.html")));
}

// Once a signal is ending the process (abandonAllPages has run), a thread
// that opens or commits a page waits for the end. Gone on to report a
// failure of its own, it could end the process first with its own status
// and message: an interrupted run then said a page could not be written
// and exited 1 instead of 130.
TEST(PageFileEnding, OpenAndCommitWaitForTheSignalsEnd) {
    for (const bool committing : {true, false}) {
        SCOPED_TRACE(committing ? "commit" : "open");
        TempDir dir;
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        const pid_t pid = ::fork();
        if (pid == 0) {
            PageFile page;
            if (committing && !page.open(dir.file("page.html"))) ::_exit(20);
            if (committing) page.writer().write("x\n");
            abandonAllPages([](int) {}, 0);
            [[maybe_unused]] const auto told = ::write(ready[1], "r", 1);
            const bool went = committing ? page.commit() : page.open(dir.file("page.html"));
            ::_exit(went ? 10 : 11);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(1, ::read(ready[0], &byte, 1));
        ::close(ready[0]);
        ::usleep(300 * 1000);
        int status = 0;
        EXPECT_EQ(0, ::waitpid(pid, &status, WNOHANG)) << "the call returned: status " << status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_TRUE(fs::is_empty(dir.path())) << "no page and no temporary file";
    }
}

}  // namespace
}  // namespace korimbe
