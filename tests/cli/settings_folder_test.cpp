// Which settings folder korimbe-cli uses: named, portable, or the user's own
// made from the installed defaults; and `settings path`.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/cli/cli_runner.h"

namespace korimbe::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDataFolder = std::string(KORIMBE_TEST_DATA) + "/../../data/";

// Sets or unsets a variable for the object's life; the child inherits it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = ::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A copy of korimbe-cli as installed under a prefix, with a home of its own.
class InstalledCopy : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(prefix.file("bin"));
        fs::create_directories(prefix.file("share/korimbe"));
        fs::create_directories(prefix.file("home"));
        fs::copy_file(KORIMBE_CLI, program);
        for (const char* name : {"korim1.ini", "korim2.ini"})
            fs::copy_file(kDataFolder + name, prefix.file("share/korimbe/") + name);
    }
    CliResult run(const std::vector<std::string>& args) const {
        CliOptions options;
        options.program = program;
        return runCli(args, options);
    }

    TempDir prefix;
    const std::string program = prefix.file("bin/korimbe-cli");
    const std::string home = prefix.file("home/");
    const ScopedEnv homeVariable{"HOME", home};
    const ScopedEnv noConfigHome{"XDG_CONFIG_HOME", std::nullopt};
    const ScopedEnv noSettingsDir{"KORIMBE_SETTINGS_DIR", std::nullopt};
};

TEST_F(InstalledCopy, FirstSaveSeedsTheUserFolderAndTheDefaultsStayAsInstalled) {
    const std::string user = home + ".config/korimbe/";
    const CliResult path = run({"settings", "path"});
    ASSERT_EQ(path.status, 0) << path.err;
    EXPECT_EQ(path.out, user + "\n");
    EXPECT_FALSE(fs::exists(user));  // asking makes nothing

    const CliResult set = run({"settings", "set", "私の設定", "mode=3"});
    ASSERT_EQ(set.status, 0) << set.err;
    const CliResult list = run({"settings", "list"});
    EXPECT_EQ(list.out, "コリンベDEFAULT\n段落モード\n中央揃え\nUTF-8出力\n私の設定\n");
    // The new record, its name in code page 932.
    EXPECT_TRUE(contains(*readBytes(user + "korim2.ini"), "\r\n\x8E\x84\x82\xCC\x90\xDD\x92\xE8\r\n//"));
    for (const char* name : {"korim1.ini", "korim2.ini"})
        EXPECT_TRUE(fileHolds(prefix.file("share/korimbe/") + name, *readBytes(kDataFolder + name))) << name;

    const TempDir work;
    writeBytes(work.file("a.txt"), "line\r\n");
    const CliResult convert = run({"convert", "-q", "-s", "私の設定", "-o", work.path(), work.file("a.txt")});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_TRUE(contains(*readBytes(work.file("a.html")), "<P>line</P>")) << *readBytes(work.file("a.html"));
}

TEST_F(InstalledCopy, NamedFoldersAndConfigHome) {
    {
        const ScopedEnv config("XDG_CONFIG_HOME", prefix.file("xdg"));
        EXPECT_EQ(run({"settings", "path"}).out, prefix.file("xdg/korimbe/\n"));
        const ScopedEnv dir("KORIMBE_SETTINGS_DIR", "/from/env");
        EXPECT_EQ(run({"settings", "path"}).out, "/from/env/\n");
        EXPECT_EQ(run({"--settings-dir", "/from/option", "settings", "path"}).out, "/from/option/\n");
    }
    // A named folder is not seeded: its files are missing as named.
    const TempDir empty;
    const CliResult named = run({"settings", "--settings-dir", empty.path(), "list"});
    EXPECT_EQ(named.status, 1);
    EXPECT_TRUE(contains(named.err, "korim1.ini がオープンできませんでした")) << named.err;
    EXPECT_TRUE(fs::is_empty(empty.path()));

    // A user folder that cannot be made: its path and the open message.
    writeBytes(prefix.file("file"), "x");
    const ScopedEnv blocked("XDG_CONFIG_HOME", prefix.file("file"));
    const CliResult failed = run({"settings", "list"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(contains(failed.err, prefix.file("file/korimbe/がオープンできませんでした"))) << failed.err;
}

TEST(SettingsPath, BuildTreeIsPortable) {
    const CliResult r = runCli({"settings", "path"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, fs::path(KORIMBE_CLI).parent_path().string() + "/\n");
    EXPECT_EQ(runCli({"settings", "path", "extra"}).status, 2);
}

}  // namespace
}  // namespace korimbe::testing
