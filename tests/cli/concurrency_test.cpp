// Many korimbe-cli processes changing one settings folder at once, named
// directly or through a second folder whose files are links to the first's:
// each change that reports success is in the files, none that reports failure
// is, and the files stay whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/settings/store_fixtures.h"

namespace korimbe::testing {
namespace {

constexpr int kWorkers = 8;

// Each round makes a new name, changes it, and deletes every other one.
// One line per round: name, then the exit status of each step.
void work(const std::string& settingsDir, int worker, int rounds, const std::string& report) {
    std::ofstream out(report);
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--settings-dir", settingsDir});
        return runCli(args).status;
    };
    for (int round = 0; round < rounds; ++round) {
        const std::string name = "w" + std::to_string(worker) + "r" + std::to_string(round);
        out << name << ' ' << run({"settings", "set", name, "mode=2"}) << ' '
            << run({"settings", "set", name, "mode=3", "fontSize=10"});
        if (round % 2 == 0) out << ' ' << run({"settings", "delete", name});
        out << '\n';
    }
}

// How often each name stands as a record's name line.
std::map<std::string, int> recordNames(const std::string& settingsBytes) {
    std::map<std::string, int> counts;
    std::istringstream in(settingsBytes);
    std::string line;
    bool afterLabel = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (afterLabel) ++counts[line];
        afterLabel = line == kNameLabel;
    }
    return counts;
}

struct Spellings {
    bool linked;  // half the writers go through a folder of links
    int rounds;
};

class SettingsConcurrency : public ::testing::TestWithParam<Spellings> {};

TEST_P(SettingsConcurrency, EverySuccessIsKeptAndNothingElse) {
    const SettingsFolder folder;
    const TempDir links;
    for (const char* name : {"korim1.ini", "korim2.ini", "korim3.ini"})
        std::filesystem::create_symlink(folder.file(name), links.file(name));
    const int kRounds = GetParam().rounds;
    const TempDir reports;
    std::vector<pid_t> children;
    for (int worker = 0; worker < kWorkers; ++worker) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const bool throughLinks = GetParam().linked && worker % 2 == 1;
            work(throughLinks ? links.path() : folder.path(), worker, kRounds,
                 reports.file(std::to_string(worker)));
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // What the files must hold: the mode of the last set that succeeded, for
    // every name whose delete did not succeed.
    std::map<std::string, std::string> expected;
    int successes = 0;
    for (int worker = 0; worker < kWorkers; ++worker) {
        std::ifstream in(reports.file(std::to_string(worker)));
        std::string line;
        int rounds = 0;
        while (std::getline(in, line)) {
            ++rounds;
            std::istringstream fields(line);
            std::string name;
            int created = -1, changed = -1, deleted = -1;
            fields >> name >> created >> changed >> deleted;
            successes += (created == 0) + (changed == 0) + (deleted == 0);
            std::string mode = changed == 0 ? "3" : created == 0 ? "2" : "";
            if (deleted != 0 && !mode.empty()) expected[name] = mode;
        }
        EXPECT_EQ(kRounds, rounds) << "worker " << worker;
    }
    EXPECT_GT(successes, 0);

    const auto counts = recordNames(folder.settings());
    const auto listed = NameList(folder.path()).load();
    ASSERT_TRUE(listed.ok()) << listed.message();
    std::map<std::string, int> listedCounts;
    for (const std::string& name : listed.value()) ++listedCounts[name];
    for (const auto& [name, count] : counts) EXPECT_EQ(1, count) << "records of " << name;
    for (const auto& [name, count] : listedCounts) EXPECT_EQ(1, count) << "lines of " << name;

    const SettingsFile file(folder.path());
    for (const auto& [name, mode] : expected) {
        const auto found = file.find(name);
        ASSERT_TRUE(found.ok());
        ASSERT_TRUE(found.value().found) << name << " reported saved but missing";
        EXPECT_EQ(24, found.value().count) << name;
        EXPECT_EQ(mode, found.value().values[0]) << name;
        EXPECT_EQ(1, listedCounts.count(name)) << name << " not listed";
    }
    // Nothing beyond the installed settings and the expected ones.
    constexpr std::size_t kInstalled = 4;
    EXPECT_EQ(expected.size() + kInstalled, counts.size());
    EXPECT_EQ(expected.size() + kInstalled, listedCounts.size());
    EXPECT_TRUE(file.find(kDefaultName).value().found);
    EXPECT_FALSE(std::filesystem::exists(folder.file("korimwork")));
    EXPECT_FALSE(std::filesystem::exists(links.file("korimwork")));
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsConcurrency,
                         ::testing::Values(Spellings{false, 50}, Spellings{true, 25}),
                         [](const auto& info) { return info.param.linked ? "TwoSpellings" : "OneFolder"; });

}  // namespace
}  // namespace korimbe::testing
