#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "cp932/literal.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "support.h"
#include "tests/support/temp_dir.h"

namespace korimbe {

using testing::engineOptions;
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

struct Recorder : ProgressReceiver {
    std::vector<std::string> events;
    std::vector<std::string> settled;  // "3 ok", "4 failed", in the order reported
    void stepSize(int step) override { events.push_back("size " + std::to_string(step)); }
    void stepDone() override { events.push_back("step"); }
    void completed() override { events.push_back("completed"); }
    void rowSettled(std::size_t row, const Status& result) override {
        settled.push_back(std::to_string(row) + (result ? " ok" : " failed"));
    }
    void sourceMisread(std::size_t row) override { settled.push_back(std::to_string(row) + " misread"); }
};

// One record as the settings file holds it: START, name, values each after
// a label line, END.
std::string record(const std::string& name, const std::vector<std::string>& values) {
    std::string text = "START\r\n//name\r\n" + name + "\r\n";
    for (const std::string& value : values) text += "//label\r\n" + value + "\r\n";
    return text + "END\r\n";
}

const std::vector<std::string> kBreaks = {"2", "1", "0", "1",      "1",  "1",      "1",      "1",
                                          "0", "0", "F", "normal", "12", "000000", "FFFFFF", "1",
                                          "0", "0", "0", "0",      "1",  "em",     "0",      "pt"};

class Run : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(m_folder + "korim2.ini",
                  record("breaks", kBreaks) + record("short", {"4", "2", "0", "0", "1"}));
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            writeFile(m_folder + name, std::string(name) + "\r\n");
    }

    ConversionItem row(const std::string& source, const std::string& output) const {
        return {source.empty() ? "" : m_folder + source, output, "title"};
    }
    Status run(const std::string& name, const std::vector<ConversionItem>& rows) {
        return ConversionRun(name, m_folder, rows, m_folder, m_setting, m_progress);
    }

    const testing::TempDir m_dir{"korimbe-run"};
    const std::string m_folder = m_dir.path();
    Setting m_setting;
    Recorder m_progress;
};

TEST_F(Run, ConvertsEveryRowWithProgress) {
    const Status done =
        run("breaks", {row("a.txt", "a.html"), row("b.txt", "b.html"), row("c.txt", "c.html")});
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_EQ((std::vector<std::string>{"size 33", "step", "step", "step", "completed"}), m_progress.events);
    for (const char* name : {"a", "b", "c"}) {
        const std::string document = readFile(m_folder + name + ".html");
        EXPECT_NE(std::string::npos,
                  document.find("<BODY>\r\n" + std::string(name) + ".txt<BR>\r\n</BODY>\r\n</HTML>\r\n"))
            << document;
    }
    // All 24 values came from the record; the name is the caller's.
    EXPECT_EQ("2", m_setting.mode);
    EXPECT_EQ("pt", m_setting.letterSpacingUnit);
    EXPECT_EQ("", m_setting.name);
}

TEST_F(Run, EmptySourcePathEndsTheListAndManyRowsGiveStepZero) {
    std::vector<ConversionItem> rows(101, row("b.txt", "b.html"));
    rows[0] = row("a.txt", "a.html");
    rows[1] = row("", "never.html");
    ASSERT_TRUE(run("breaks", rows).ok());
    EXPECT_EQ((std::vector<std::string>{"size 0", "step", "completed"}), m_progress.events);
    EXPECT_TRUE(fs::exists(m_folder + "a.html"));
    EXPECT_FALSE(fs::exists(m_folder + "b.html"));
}

TEST_F(Run, NoRowsDividesNothing) {
    ASSERT_TRUE(run("breaks", {}).ok());
    EXPECT_EQ((std::vector<std::string>{"size 0", "completed"}), m_progress.events);
}

TEST_F(Run, MissingSecondSourceStopsAfterACompleteFirstDocument) {
    const Status done =
        run("breaks", {row("a.txt", "a.html"), row("gone.txt", "b.html"), row("c.txt", "c.html")});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::cannotOpen(m_folder + "gone.txt"), done.message());
    EXPECT_EQ((std::vector<std::string>{"size 33", "step"}), m_progress.events);
    EXPECT_TRUE(readFile(m_folder + "a.html").ends_with("</BODY>\r\n</HTML>\r\n"));
    EXPECT_FALSE(fs::exists(m_folder + "b.html"));
    EXPECT_FALSE(fs::exists(m_folder + "c.html"));
}

TEST_F(Run, UnknownNameWithEmptyFieldsEndsInTheModeMessage) {
    const Status done = run("nobody", {row("a.txt", "a.html")});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(msg::kBadMode, done.message());
    EXPECT_EQ((std::vector<std::string>{"size 100"}), m_progress.events);
    EXPECT_FALSE(fs::exists(m_folder + "a.html")) << "the mode is chosen before any file is opened";
}

// An option of korim3.ini that is none of its values stops the run before
// any page, naming the setting, the field and the value; it is never read as
// the default.
TEST_F(Run, AnOptionThatCannotBeReadStopsTheRun) {
    using namespace cp932::literals;
    const struct {
        std::vector<std::string> options;  // inputEncoding, outputEncoding, declareCharset, linkHttps
        std::string_view expected;
    } cases[] = {
        {{"9"}, "korim3.ini の設定「breaks」にある入力文字コードの値「9」を読み取れませんでした"_cp932},
        {{" 1"}, "korim3.ini の設定「breaks」にある入力文字コードの値「 1」を読み取れませんでした"_cp932},
        {{"yes"}, "korim3.ini の設定「breaks」にある入力文字コードの値「yes」を読み取れませんでした"_cp932},
        {{"2", "3"}, "korim3.ini の設定「breaks」にある出力文字コードの値「3」を読み取れませんでした"_cp932},
        {{"1", "1", "0", "on"},
         "korim3.ini の設定「breaks」にあるhttpsの値「on」を読み取れませんでした"_cp932},
    };
    for (const auto& c : cases) {
        writeFile(m_folder + "korim3.ini", record("breaks", c.options));
        m_progress.events.clear();
        const Status done = run("breaks", {row("a.txt", "a.html")});
        ASSERT_FALSE(done.ok()) << c.options.back();
        EXPECT_EQ(c.expected, done.message());
        EXPECT_FALSE(fs::exists(m_folder + "a.html"));
    }
    // The fields of korim2.ini keep their reading: a flag other than "1" is off.
    std::vector<std::string> loose = kBreaks;
    loose[7] = " 1";  // linkUrls
    writeFile(m_folder + "korim2.ini", record("loose", loose));
    writeFile(m_folder + "korim3.ini", record("loose", {"1", "1", "0", "0"}));
    writeFile(m_folder + "u.txt", "http://x\r\n");
    ASSERT_TRUE(run("loose", {row("u.txt", "u.html")}).ok());
    EXPECT_NE(std::string::npos, readFile(m_folder + "u.html").find("<BODY>\r\nhttp://x<BR>\r\n"));
}

TEST_F(Run, UnknownNameKeepsTheEarlierValues) {
    ASSERT_TRUE(run("breaks", {row("a.txt", "a.html")}).ok());
    const Setting before = m_setting;
    ASSERT_TRUE(run("", {row("b.txt", "b.html")}).ok());
    EXPECT_EQ(before.mode, m_setting.mode);
    EXPECT_EQ(before.fontSize, m_setting.fontSize);
    EXPECT_TRUE(fs::exists(m_folder + "b.html"));
}

// A record of five values changes positions 1..5 and keeps the rest.
TEST_F(Run, ShortRecordCopiesOnlyWhatItSupplies) {
    ASSERT_TRUE(run("breaks", {row("a.txt", "a.html")}).ok());
    ASSERT_TRUE(run("short", {row("b.txt", "b.html")}).ok());
    EXPECT_EQ("4", m_setting.mode);
    EXPECT_EQ("2", m_setting.extension);
    EXPECT_EQ("0", m_setting.escapeQuote);
    EXPECT_EQ("1", m_setting.escapeAmp) << "position 5 is supplied";
    EXPECT_EQ("1", m_setting.escapeLt) << "position 6 keeps the earlier value";
    EXPECT_EQ("12", m_setting.fontSize);
    const std::string document = readFile(m_folder + "b.html");
    EXPECT_TRUE(document.ends_with("<BODY>\r\n<DIV>b.txt</DIV>\r\n</BODY>\r\n</HTML>\r\n")) << document;
}

TEST_F(Run, SettingsFileFailureComesFromTheLookup) {
    fs::remove(m_folder + "korim2.ini");
    const Status done = run("breaks", {row("a.txt", "a.html")});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(SettingsFile(m_folder).find("breaks").message(), done.message());
    EXPECT_TRUE(m_progress.events.empty());
}

TEST_F(Run, RowWritingOverItsSourceIsRefusedAndTheRunStops) {
    // On one thread and on several, where the rows' files are told apart first.
    for (const unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        fs::remove(m_folder + "a.html");
        RunOptions options;
        options.jobs = jobs;
        const Status done = ConversionRun(
            "breaks", m_folder, {row("a.txt", "a.html"), row("b.txt", "b.txt"), row("c.txt", "c.html")},
            m_folder, m_setting, m_progress, options);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(msg::sameAsSourceFailure(m_folder + "b.txt").message, done.message());
        EXPECT_EQ("b.txt\r\n", readFile(m_folder + "b.txt"));
        EXPECT_TRUE(fs::exists(m_folder + "a.html"));
        EXPECT_FALSE(fs::exists(m_folder + "c.html"));
    }
}

// Many small rows on many threads: every report comes on the calling thread
// in list order, and the rows after a failure are reported only with
// keepGoing.
TEST_F(Run, ProgressComesInListOrderWhateverTheJobs) {
    std::vector<ConversionItem> rows;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "r" + std::to_string(i);
        if (i != 25) writeFile(m_folder + name + ".txt", std::string(1000 * (40 - i), 'x') + "\r\n");
        rows.push_back(row(name + ".txt", name + ".html"));
    }
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    for (const bool keepGoing : {false, true}) {
        for (const unsigned jobs : {1u, 3u, 8u}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs) + (keepGoing ? ", keep going" : ""));
            Recorder progress;
            const std::vector<RowFailure> failures =
                convertRows(engineOptions(m_setting, DocumentForm::LineBreaks), m_folder, rows,
                            RunOptions{jobs, keepGoing}, progress);
            std::vector<std::string> expected;
            for (int i = 0; i < (keepGoing ? 40 : 26); ++i)
                expected.push_back(std::to_string(i) + (i == 25 ? " failed" : " ok"));
            EXPECT_EQ(expected, progress.settled);
            EXPECT_EQ(std::vector<std::string>(keepGoing ? 39 : 25, "step"), progress.events);
            ASSERT_EQ(1u, failures.size());
            EXPECT_EQ(25u, failures[0].row);
            EXPECT_EQ(msg::cannotOpen(m_folder + "r25.txt"), failures[0].failure.message);
            for (int i = 26; i < 40; ++i)
                EXPECT_EQ(keepGoing, fs::exists(m_folder + "r" + std::to_string(i) + ".html")) << i;
            for (int i = 26; i < 40; ++i) fs::remove(m_folder + "r" + std::to_string(i) + ".html");
        }
    }
}

// A source read as code page 932 that looks like UTF-8 is told before its
// row settles, in list order, whatever the jobs.
TEST_F(Run, MisreadSourcesAreToldInListOrder) {
    std::vector<ConversionItem> rows;
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "m" + std::to_string(i);
        const bool misread = i % 3 == 1;
        writeFile(m_folder + name + ".txt",
                  std::string(500 * (30 - i), 'x') + (misread ? "\xF0\x9F\x98\x80" : "\x82\xA0") + "\r\n");
        rows.push_back(row(name + ".txt", name + ".html"));
        if (misread) expected.push_back(std::to_string(i) + " misread");
        expected.push_back(std::to_string(i) + " ok");
    }
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    for (const unsigned jobs : {1u, 3u, 8u}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        Recorder progress;
        EXPECT_TRUE(convertRows(engineOptions(m_setting, DocumentForm::LineBreaks), m_folder, rows,
                                RunOptions{jobs}, progress)
                        .empty());
        EXPECT_EQ(expected, progress.settled);
    }
}

// A later row that writes, in place, the file an earlier row reads through a
// descriptor (standard input redirected from it) waits for that row, as it
// would for a row reading the file by name.
TEST_F(Run, ALaterRowWritingTheFileADescriptorReadsWaitsForIt) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: symbolic links";
#else
    const std::string big(4000000, 'x');
    fs::create_symlink("s.txt", m_folder + "link.html");  // written through, in place
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        writeFile(m_folder + "s.txt", big + "\r\n");
        const int in = ::open((m_folder + "s.txt").c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        ConversionItem fromInput{"stdin", "in.html", "title"};
        fromInput.sourceDescriptor = in;
        Recorder progress;
        const std::vector<RowFailure> failures =
            convertRows(engineOptions(m_setting, DocumentForm::LineBreaks), m_folder,
                        {fromInput, row("a.txt", "link.html")}, RunOptions{2, false}, progress);
        ::close(in);
        EXPECT_TRUE(failures.empty());
        EXPECT_TRUE(readFile(m_folder + "in.html").find(big + "<BR>\r\n") != std::string::npos)
            << "the page of the first row is whole";
        EXPECT_TRUE(readFile(m_folder + "s.txt").ends_with("a.txt<BR>\r\n</BODY>\r\n</HTML>\r\n"));
    }
#endif
}

// Temporary files of killed runs go when the same page is written again:
// those of a process that is gone, not those of a live one or of other pages.
#ifdef _WIN32
// A copy of this program, started suspended: alive until ended.
PROCESS_INFORMATION startSuspended() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &process));
    return process;
}
void end(PROCESS_INFORMATION& process) {
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
#endif

TEST_F(Run, LeftoverTemporaryPagesOfGoneProcessesAreRemoved) {
#ifdef _WIN32
    PROCESS_INFORMATION ended = startSuspended(), running = startSuspended();
    end(ended);
    struct Ender {
        PROCESS_INFORMATION& process;
        ~Ender() { end(process); }
    } ender{running};
    const std::string gone = std::to_string(ended.dwProcessId), alive = std::to_string(running.dwProcessId);
#else
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child), alive = std::to_string(::getppid());
#endif
    const std::vector<std::string> leftovers = {".korimbe-a.html." + gone + ".0.tmp",
                                                ".korimbe-a.html." + alive + ".0.tmp",
                                                ".korimbe-other.html." + gone + ".0.tmp"};
    for (const std::string& name : leftovers) writeFile(m_folder + name, "part");
    ASSERT_TRUE(run("breaks", {row("a.txt", "a.html")}).ok());
    EXPECT_FALSE(fs::exists(m_folder + leftovers[0]));
    EXPECT_TRUE(fs::exists(m_folder + leftovers[1]));
    EXPECT_TRUE(fs::exists(m_folder + leftovers[2]));
}

// While a row waits on another thread, the calling thread is called back:
// here the callback is what lets the row go on, by feeding its source, a
// FIFO. So it is with several jobs, and with one job off the calling thread.
TEST_F(Run, WaitingIsCalledOnTheCallingThreadWhileRowsRun) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: FIFOs";
#else
    const std::string fifo = m_folder + "fifo.txt";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    struct Case {
        RunOptions options;
        std::vector<ConversionItem> rows;
    };
    RunOptions alone;
    alone.offCallingThread = true;
    for (const Case& c : {Case{RunOptions{2, false}, {row("fifo.txt", "f.html"), row("a.txt", "a.html")}},
                          Case{alone, {row("fifo.txt", "f.html")}}}) {
        SCOPED_TRACE("jobs " + std::to_string(c.options.jobs));
        struct Feeder : Recorder {
            std::string fifo;
            std::thread::id caller = std::this_thread::get_id();
            bool fed = false, otherThread = false;
            void waiting() override {
                otherThread = otherThread || std::this_thread::get_id() != caller;
                if (fed) return;
                fed = true;
                writeFile(fifo, "fed\n");
            }
        } progress;
        progress.fifo = fifo;
        // Should the callback never come, the row is fed after a while so the
        // test fails instead of hanging.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!progress.fed) writeFile(fifo, "watchdog\n");
        });
        const std::vector<RowFailure> failures = convertRows(
            engineOptions(m_setting, DocumentForm::LineBreaks), m_folder, c.rows, c.options, progress);
        done = true;
        watchdog.join();
        EXPECT_TRUE(failures.empty());
        EXPECT_TRUE(progress.fed);
        EXPECT_FALSE(progress.otherThread);
        EXPECT_NE(std::string::npos, readFile(m_folder + "f.html").find("fed<BR>"));
    }
#endif
}

// Rows that each take less than the interval still leave the caller its
// calls: they come by the clock, not only while one row is awaited.
TEST_F(Run, WaitingComesByTheClockWhenEveryRowIsQuick) {
    struct Slow : Recorder {
        int waits = 0;
        void stepDone() override { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
        void waiting() override { ++waits; }
    } progress;
    std::vector<ConversionItem> rows;
    for (int i = 0; i < 60; ++i) rows.push_back(row("a.txt", "a" + std::to_string(i) + ".html"));
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    EXPECT_TRUE(convertRows(engineOptions(m_setting, DocumentForm::LineBreaks), m_folder, rows,
                            RunOptions{4, false}, progress)
                    .empty());
    // 300 ms at least on this thread: a call about every 50 ms.
    EXPECT_GE(progress.waits, 4);
}

// Rows of many chunks on several row threads: each row's converter gets only
// its share of the processors for chunk workers, so the threads converting
// at once stay about the processors: every row thread with its chunk
// workers, plus one writer per row. The sources are FIFOs held open once
// three chunks are in, so that every pipeline is up when counted.
TEST_F(Run, RowThreadsShareTheProcessorsWithTheirChunkWorkers) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: FIFOs";
#else
    constexpr unsigned kJobs = 3;
    const auto threadsNow = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator{});
    };
    std::vector<ConversionItem> rows;
    std::vector<std::string> fifos;
    for (unsigned i = 0; i < kJobs; ++i) {
        const std::string name = "big" + std::to_string(i);
        fifos.push_back(m_folder + name + ".txt");
        ASSERT_EQ(0, ::mkfifo(fifos.back().c_str(), 0600));
        rows.push_back(row(name + ".txt", name + ".html"));
    }
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    std::atomic<bool> release{false};
    std::vector<std::thread> feeders;
    for (const std::string& fifo : fifos) {
        feeders.emplace_back([&release, fifo] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd < 0) return;
            const std::string line = std::string(99, 'x') + "\n";
            for (std::size_t written = 0; written < 3 * 256 * 1024 + line.size(); written += line.size())
                if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
            for (int i = 0; i < 500 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::close(fd);
        });
    }
    const long before = threadsNow();  // this thread and the feeders
    struct Counter : Recorder {
        std::function<long()> count;
        std::atomic<bool>* release = nullptr;
        long most = 0;
        int calls = 0;
        void waiting() override {
            most = std::max(most, count());
            if (++calls == 10) *release = true;  // half a second: every pipeline is up
        }
    } progress;
    progress.count = threadsNow;
    progress.release = &release;
    const std::vector<RowFailure> failures = convertRows(engineOptions(m_setting, DocumentForm::LineBreaks),
                                                         m_folder, rows, RunOptions{kJobs, false}, progress);
    release = true;
    for (std::thread& feeder : feeders) feeder.join();
    EXPECT_TRUE(failures.empty());
    const long processors = static_cast<long>(processorCount());
    EXPECT_GE(progress.most - before, static_cast<long>(kJobs)) << "the row threads were never counted";
    EXPECT_LE(progress.most - before,
              std::max(processors, static_cast<long>(kJobs)) + static_cast<long>(kJobs))
        << processors << " processors";
#endif
}

// A row fails while a later row is still running: the caller keeps being
// called until that row has finished, and the later row's page is not
// committed. Row 0 reads a FIFO and then fails on its output; row 1 reads a
// FIFO that this thread holds open until its second call.
TEST_F(Run, AfterAFailureTheCallerIsCalledUntilTheStartedRowsFinish) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: FIFOs";
#else
    const std::string first = m_folder + "first.txt", second = m_folder + "second.txt";
    ASSERT_EQ(0, ::mkfifo(first.c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo(second.c_str(), 0600));
    struct Gate : Recorder {
        std::string first, second;
        std::atomic<int> secondWriter{-1};
        bool firstReleased = false, secondReleasedByCall = false;
        void waiting() override {
            if (!firstReleased) {
                // Row 1 must be running before row 0 may fail.
                if (secondWriter < 0) secondWriter = ::open(second.c_str(), O_WRONLY | O_NONBLOCK);
                if (secondWriter < 0) return;
                const int fd = ::open(first.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) return;
                ::close(fd);
                firstReleased = true;
                return;
            }
            if (const int fd = secondWriter.exchange(-1); fd >= 0) {
                ::close(fd);
                secondReleasedByCall = true;
            }
        }
    } progress;
    progress.first = first;
    progress.second = second;
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done) return;
        if (const int fd = ::open(first.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        if (const int fd = progress.secondWriter.exchange(-1); fd >= 0) ::close(fd);
        if (const int fd = ::open(second.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    });
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    const std::vector<RowFailure> failures = convertRows(
        engineOptions(m_setting, DocumentForm::LineBreaks), m_folder,
        {row("first.txt", "no-folder/f.html"), row("second.txt", "s.html")}, RunOptions{2, false}, progress);
    done = true;
    watchdog.join();
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(0u, failures[0].row);
    EXPECT_TRUE(progress.firstReleased);
    EXPECT_TRUE(progress.secondReleasedByCall);
    EXPECT_FALSE(fs::exists(m_folder + "s.html"));
    EXPECT_EQ(std::vector<std::string>{"0 failed"}, progress.settled);
#endif
}

// A stop after the first page: the later rows leave neither a page nor a
// temporary file, however the rows are run.
TEST_F(Run, AStopKeepsTheCommittedPagesAndWritesNoLaterOne) {
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    RunOptions inOrder, alone, parallel{3, false};
    alone.offCallingThread = true;
    for (RunOptions options : {inOrder, alone, parallel}) {
        SCOPED_TRACE("jobs " + std::to_string(options.jobs) + (options.offCallingThread ? " off" : ""));
        for (const char* page : {"a.html", "b.html", "c.html"}) fs::remove(m_folder + page);
        std::atomic<bool> stop{false};
        options.stop = &stop;
        struct Stopper : Recorder {
            std::atomic<bool>* stop = nullptr;
            void stepDone() override {
                Recorder::stepDone();
                *stop = true;
            }
        } progress;
        progress.stop = &stop;
        const std::vector<RowFailure> failures = convertRows(
            engineOptions(m_setting, DocumentForm::LineBreaks), m_folder,
            {row("a.txt", "a.html"), row("b.txt", "b.html"), row("c.txt", "c.html")}, options, progress);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(std::vector<std::string>{"step"}, progress.events);
        std::vector<std::string> pages;
        for (const auto& entry : fs::directory_iterator(m_folder))
            if (entry.path().filename().string().find(".html") != std::string::npos)
                pages.push_back(entry.path().filename().string());
        EXPECT_EQ(std::vector<std::string>{"a.html"}, pages);
    }
}

// A long row stops within itself and leaves no page.
TEST_F(Run, AStoppedRowFailsAndLeavesNoPage) {
    ASSERT_TRUE(loadRunSetting(m_folder, "breaks", m_setting).ok());
    writeFile(m_folder + "long.txt", std::string(64 * 1024, 'x') + "\n");
    for (unsigned workers : {0u, 2u}) {
        RowConverter converter(workers, 1024);
        std::atomic<bool> stop{true};
        converter.setStop(&stop);
        EXPECT_FALSE(converter.convert(engineOptions(m_setting, DocumentForm::LineBreaks), m_folder,
                                       row("long.txt", "long.html")));
        EXPECT_FALSE(fs::exists(m_folder + "long.html"));
    }
}

}  // namespace
}  // namespace korimbe
