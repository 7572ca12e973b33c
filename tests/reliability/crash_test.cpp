// A process killed at any step of a rewrite leaves either the whole old or
// the whole new file under its name, never neither, and the next run goes
// through. Runs against the copy of the store built with its crash points.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "base/crash_point.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "settings/store.h"
#include "store_fixtures.h"
#include "test_support.h"

namespace korimbe {
namespace {

using namespace korimbe::testing;
using detail::CrashStep;
namespace fs = std::filesystem;

struct Operation {
    const char* what;
    const char* file;  // the file it rewrites
    std::function<Status(const std::string& folder)> run;
};

const Operation kOperations[] = {
    {"appendRecord", "korim2.ini",
     [](const std::string& f) { return SettingsFile(f).appendRecord(sampleSetting("NEW")); }},
    {"replaceRecord", "korim2.ini",
     [](const std::string& f) {
         Setting s = sampleSetting("R100");
         s.mode = "4";
         return SettingsFile(f).replaceRecord(s);
     }},
    {"deleteRecord", "korim2.ini", [](const std::string& f) { return SettingsFile(f).deleteRecord("R7"); }},
    {"appendName", "korim1.ini", [](const std::string& f) { return NameList(f).appendName("NEW"); }},
    {"deleteName", "korim1.ini", [](const std::string& f) { return NameList(f).deleteName("R7"); }},
};

const struct {
    CrashStep step;
    const char* what;
} kSteps[] = {
    {CrashStep::Opened, "opened"},   {CrashStep::HalfWritten, "half written"},
    {CrashStep::Synced, "synced"},   {CrashStep::BeforeRename, "before rename"},
    {CrashStep::Renamed, "renamed"},
};

// Larger than one block of the writer, so a streaming rewrite is caught with
// only part of its output in the work file.
void installFiles(const std::string& folder) {
    std::string settings, names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "R" + std::to_string(i);
        settings += crlf(recordText(sampleSetting(name)));
        names += name + "\r\n";
    }
    ASSERT_GT(settings.size(), 64u * 1024);
    writeBytes(folder + "korim2.ini", settings);
    writeBytes(folder + "korim1.ini", names + std::string(70 * 1024, 'x') + "\r\n");
}

// Runs the operation in a child process that kills itself at step.
::testing::AssertionResult killedAt(const Operation& op, CrashStep step, const std::string& folder) {
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        detail::g_crashAt = step;
        (void)op.run(folder);
        ::_exit(3);  // the crash point was never reached
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the child was not killed at the step (status " << status << ")";
}

TEST(Crash, EveryStepLeavesTheOldOrTheNewFileWhole) {
    for (const Operation& op : kOperations) {
        // The content the operation writes when nothing goes wrong.
        TempDir clean;
        installFiles(clean.path());
        const std::string oldBytes = readBytes(clean.file(op.file)).value();
        ASSERT_TRUE(op.run(clean.path()).ok()) << op.what;
        const std::string newBytes = readBytes(clean.file(op.file)).value();
        ASSERT_NE(oldBytes, newBytes) << op.what;

        for (const auto& s : kSteps) {
            SCOPED_TRACE(std::string(op.what) + ", killed " + s.what);
            TempDir dir;
            installFiles(dir.path());
            ASSERT_TRUE(killedAt(op, s.step, dir.path()));

            const std::string target = dir.file(op.file);
            const std::string work = dir.file("korimwork");
            if (s.step == CrashStep::Renamed) {
                EXPECT_TRUE(fileHolds(target, newBytes));
                EXPECT_FALSE(fs::exists(work));
                continue;
            }
            EXPECT_TRUE(fileHolds(target, oldBytes));
            if (s.step == CrashStep::HalfWritten) {
                // Caught in the middle: the work file holds a true part of the new content.
                const std::string part = readBytes(work).value_or("<missing>");
                EXPECT_GT(part.size(), 0u);
                EXPECT_LT(part.size(), newBytes.size());
                EXPECT_EQ(0, newBytes.compare(0, part.size(), part));
            }
            // The next run removes the leftover work file and makes it anew.
            ASSERT_TRUE(op.run(dir.path()).ok());
            EXPECT_TRUE(fileHolds(target, newBytes));
            EXPECT_FALSE(fs::exists(work));
        }
    }
}

// A save or a delete writes several files; a process killed right after the
// first of them is replaced loses no record of korim2.ini and leaves every
// setting readable, and the operation run again gives what it gives at once.
// A save writes korim3.ini first, a delete korim2.ini.
TEST(Crash, KilledBetweenTheFilesOfASaveOrADelete) {
    Setting changed = sampleSetting("R100");
    changed.mode = "4";
    changed.outputEncoding = "1";
    const struct {
        const char* what;
        std::function<bool(const std::string&)> run;
        const char* firstFile;
        std::string name;
    } cases[] = {
        {"save new", [](const std::string& f) { return saveSettingAs(f, "NEW", sampleSetting("NEW")).ok(); },
         "korim3.ini", "NEW"},
        {"save existing", [&](const std::string& f) { return saveSettingAs(f, "R100", changed).ok(); },
         "korim3.ini", "R100"},
        {"delete", [](const std::string& f) { return deleteSetting(f, "R100").ok(); }, "korim2.ini", "R100"},
    };
    const auto install = [](const std::string& folder) {
        installFiles(folder);
        writeBytes(folder + "korim3.ini", crlf(optionsText(sampleSetting("R100"))));
    };
    const char* files[] = {"korim1.ini", "korim2.ini", "korim3.ini"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir clean;
        install(clean.path());
        ASSERT_TRUE(c.run(clean.path()));

        TempDir dir;
        install(dir.path());
        std::map<std::string, std::string> before;
        for (const char* file : files) before[file] = readBytes(dir.file(file)).value();
        const Lookup untouched = SettingsFile(dir.path()).find("R7").value();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            detail::g_crashAt = CrashStep::Renamed;
            (void)c.run(dir.path());
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        // Only the first file changed, to what the whole operation gives it.
        for (const char* file : files) {
            const std::string want =
                file == std::string(c.firstFile) ? readBytes(clean.file(file)).value() : before[file];
            EXPECT_TRUE(fileHolds(dir.file(file), want)) << file;
        }
        const SettingsFile settings(dir.path());
        const Lookup other = settings.find("R7").value();
        EXPECT_TRUE(other.found);
        EXPECT_EQ(untouched.values, other.values);
        const Lookup named = settings.find(c.name).value();
        if (c.what == std::string("save existing")) {
            // Its old values, with its new options.
            ASSERT_TRUE(named.found);
            EXPECT_EQ("2", *named.value(&Setting::mode));
            EXPECT_EQ("1", *named.value(&Setting::outputEncoding));
        } else {
            EXPECT_FALSE(named.found);
        }

        ASSERT_TRUE(c.run(dir.path()));
        for (const char* file : files)
            EXPECT_TRUE(fileHolds(dir.file(file), readBytes(clean.file(file)).value())) << file;
    }
}

}  // namespace
}  // namespace korimbe
