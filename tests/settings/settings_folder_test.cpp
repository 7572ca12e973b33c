/*
 * Checks how the settings folder is chosen, how a user's folder is filled from installed defaults,
 * and where output goes when no folder is given. Most tests hand-build the inputs and run the
 * settings functions on real temporary folders, so the choice does not depend on the machine; one
 * test changes the process environment instead. Two layouts recur: a portable one with korim2.ini
 * in the program folder, and an installed one with the defaults under share/korimbe/. The seeding
 * tests then compare file bytes and folder listings, so that stray, missing or overwritten files
 * show up.
 */
#include "settings/settings_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "settings/messages.h"
#include "test_support.h"
#ifndef _WIN32
#include "tests/reliability/child_answer.h"
#endif

namespace korimbe {
namespace {

using namespace korimbe::testing;
namespace fs = std::filesystem;

#ifndef _WIN32
// Taken by the child as both group and user id when the test runs as root; it must not be 0, since
// root is not held back by mode bits.
constexpr uid_t kNobody = 65534;
#endif

// The user's folder below the configuration folder, as the platform names it.
#ifdef _WIN32
const std::string kUser = "Korimbe";
#else
const std::string kUser = "korimbe";
#endif

// A path as compared: on Windows the separators are '\\' alike.
std::string spelled(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

// The CRLF endings and, in kRecords, the \x1A byte with text after it show whether files are
// copied byte for byte: a text-mode read on Windows changes line endings and stops at \x1A.
const std::string kNames = "N1\r\nN2\r\n";
const std::string kRecords = "START\r\n//x\r\nN1\r\nEND\r\n\x1A tail";
const std::string kExtra = "extra\r\n";

// Expected messages are built by the same module that holds the texts, so these tests pin which
// path is named rather than the wording.
std::string cannotOpen(const std::string& what) { return msg::cannotOpen(what); }

// A prefix laid out as installed: bin/ without settings files, the defaults
// in share/korimbe/.
struct Installed {
    // Must stay the first member: bin and defaults are initialised from it, in order of
    // declaration.
    TempDir root;
    std::string bin = root.file("bin/");
    std::string defaults = root.file("share/korimbe/");
    // Leaves out korim3.ini, which is optional; a test that wants it adds it to defaults.
    Installed() {
        fs::create_directories(bin);
        fs::create_directories(defaults);
        writeBytes(defaults + "korim1.ini", kNames);
        writeBytes(defaults + "korim2.ini", kRecords);
    }
};

// Leaves option and environment unset, so a test gives them only when it is about them.
SettingsFolderInputs inputs(std::string programFolder, std::string configHome = "/cfg/",
                            std::string home = "/h/") {
    SettingsFolderInputs in;
    in.programFolder = std::move(programFolder);
    in.configHome = std::move(configHome);
    in.home = std::move(home);
    return in;
}

// True when the folder holds exactly the given names. Each entry must be in the list, and because
// a folder cannot hold a name twice, equal counts then mean that none is missing: with three names
// and two matching files, count is 2 and the result is false. The names must therefore be
// distinct. Subfolders count as entries but are not entered, and a missing folder throws.
bool nothingButFiles(const std::string& folder, std::initializer_list<const char*> names) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++count;
        if (std::find_if(names.begin(), names.end(),
                         [&](const char* n) { return entry.path().filename() == n; }) == names.end())
            return false;
    }
    return count == names.size();
}

TEST(SettingsFolder, ChoiceInOrderOfOptionEnvironmentProgramUser) {
    const TempDir portable;
    writeBytes(portable.file("korim2.ini"), kRecords);
    const Installed installed;
    struct Case {
        const char* what;
        SettingsFolderInputs in;
        std::string path;
        SettingsFolderSource source;
    };
    // Takes the inputs by value, so each case changes its own copy.
    auto with = [](SettingsFolderInputs in, std::optional<std::string> option,
                   std::optional<std::string> env) {
        in.option = std::move(option);
        in.environment = std::move(env);
        return in;
    };
    // Lower-ranking sources stay filled in where a higher one should win: the first case has an
    // option, an environment value and a portable program folder, and expects the option. Empty
    // values differ: an empty option counts as given and yields an empty path with no separator
    // added, while an empty environment value falls through to the program folder.
    const Case cases[] = {
        {"option, a separator added", with(inputs(portable.path()), "/o", "/e/"), "/o/",
         SettingsFolderSource::Option},
        {"empty option: the current folder", with(inputs(portable.path()), "", "/e/"), "",
         SettingsFolderSource::Option},
        {"environment", with(inputs(portable.path()), std::nullopt, "/e"), "/e/",
         SettingsFolderSource::Environment},
        {"empty environment is unset", with(inputs(portable.path()), std::nullopt, ""), portable.path(),
         SettingsFolderSource::Program},
        {"portable program folder", inputs(portable.path()), portable.path(), SettingsFolderSource::Program},
        {"installed: the user's folder", inputs(installed.bin), "/cfg/" + kUser + "/",
         SettingsFolderSource::User},
        {"config home without separator", inputs(installed.bin, "/cfg"), "/cfg/" + kUser + "/",
         SettingsFolderSource::User},
    };
    for (const Case& c : cases) {
        const Result<SettingsFolder> folder = locateSettingsFolder(c.in);
        ASSERT_TRUE(folder.ok()) << c.what;
        EXPECT_EQ(spelled(folder.value().path), spelled(c.path)) << c.what;
        EXPECT_EQ(folder.value().source, c.source) << c.what;
    }
    // Without korim2.ini in bin, a configuration folder or a home, no candidate is left, so the
    // call must fail. The trailing space belongs to the expected text.
    const Result<SettingsFolder> unknown = locateSettingsFolder(inputs(installed.bin, "", ""));
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.message(), cannotOpen("korim2.ini "));
}

TEST(SettingsFolder, FromProcessReadsTheEnvironment) {
#ifdef _WIN32
    // This test carries no UTF-8 manifest: its ANSI code page cannot hold
    // the folder, so the value must be read as UTF-16.
    const wchar_t* old = _wgetenv(L"APPDATA");
    // Copied at once, because changing the environment may invalidate the pointer from _wgetenv.
    const std::wstring savedAppData = old ? old : L"";
    ASSERT_EQ(0, _wputenv_s(L"KORIMBE_SETTINGS_DIR", L"C:\\設定\\"));
    ASSERT_EQ(0, _wputenv_s(L"APPDATA", L"C:\\ユーザー\\Roaming"));
    SettingsFolderInputs in = SettingsFolderInputs::fromProcess(std::nullopt);
    EXPECT_EQ(in.environment, std::optional<std::string>("C:\\設定\\"));
    EXPECT_EQ(in.configHome, "C:\\ユーザー\\Roaming\\");
    // Giving _wputenv_s an empty value removes the variable, so this is the unset case; the
    // restore below relies on the same rule if APPDATA was not set before.
    ASSERT_EQ(0, _wputenv_s(L"KORIMBE_SETTINGS_DIR", L""));
    in = SettingsFolderInputs::fromProcess(std::nullopt);
    EXPECT_FALSE(in.environment.has_value());
    _wputenv_s(L"APPDATA", savedAppData.c_str());
#else
    const std::string home = ::getenv("HOME") ? ::getenv("HOME") : "";
    const char* xdg = ::getenv("XDG_CONFIG_HOME");
    // The value is copied before setenv can overwrite it; afterwards xdg serves only to tell
    // whether the variable was set.
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("HOME", "/home/u", 1);
    ::setenv("KORIMBE_SETTINGS_DIR", "/env/dir", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    // The option and environment values come back as given, without a separator added, whereas
    // home and configHome gain one. The relative XDG_CONFIG_HOME is passed over, so configHome is
    // built from HOME.
    SettingsFolderInputs in = SettingsFolderInputs::fromProcess("/opt");
    EXPECT_EQ(in.option, std::optional<std::string>("/opt"));
    EXPECT_EQ(in.environment, std::optional<std::string>("/env/dir"));
    EXPECT_EQ(in.home, "/home/u/");
    EXPECT_EQ(in.configHome, "/home/u/.config/");
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    ::unsetenv("KORIMBE_SETTINGS_DIR");
    in = SettingsFolderInputs::fromProcess(std::nullopt);
    EXPECT_EQ(in.configHome, "/xdg/");
    EXPECT_FALSE(in.environment.has_value());
    ::setenv("HOME", home.c_str(), 1);
    // Tells an unset variable from an empty one, so that the former is removed again instead of
    // being left set to nothing.
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
#endif
}

// Root may write anywhere, so the ordinary user's view is taken in a child
// that gives root up.
TEST(SettingsFolder, ProgramFolderTheUserCannotWriteIsNotPortable) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: mode bits and a child that gives root up";
#else
    const TempDir dir;
    const std::string program = dir.file("program/");
    fs::create_directories(program);
    writeBytes(program + "korim2.ini", kRecords);
    // Others need read and execute here, or the child could not reach the program folder at all
    // once it has given root up.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(program + "korim2.ini", fs::perms::others_read, fs::perm_options::add);
    // The mode is set in the parent, since the child may no longer be allowed to change it. Both
    // results travel back in one string, split by a bar.
    auto answer = [&](fs::perms mode) {
        fs::permissions(program, mode);
        return answerFromChild([&] {
            // The group has to go first: once the user id is given up, the process may not change
            // its group. A run that is not root keeps its own id, and _exit ends the child without
            // the parent's exit handlers.
            if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
            const SettingsFolderInputs in = inputs(program, "/cfg/", "/home/u/");
            const Result<SettingsFolder> folder = locateSettingsFolder(in);
            return (folder ? folder.value().path : "failed") + "|" + defaultOutputFolder(in);
        });
    };
    // Write is withheld from the owner as well as from others, so the result is the same whether
    // the child is the folder's owner or has given root up.
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec;
    EXPECT_EQ(answer(readOnly), "/cfg/korimbe/|/home/u/YourBox/");
    // Only the folder's mode differs from the run before, so write access alone makes the copy
    // portable.
    EXPECT_EQ(answer(fs::perms::all), program + "|" + program + "YourBox/");
#endif
}

#ifdef _WIN32
// What the installer leaves: read-only defaults beside the program. The
// folder itself may be written (as under Wine, which has no access lists),
// yet the copy is an installed one and the user's folder is used.
TEST(SettingsFolder, ReadOnlyDefaultsBesideTheProgramAreNoPortableCopy) {
    const TempDir program;
    writeBytes(program.file("korim2.ini"), kRecords);
    // Built from a u8string because a plain narrow string would be read in the ANSI code page on
    // Windows.
    const fs::path settings(std::u8string(program.path().begin(), program.path().end()) + u8"korim2.ini");
    fs::permissions(settings, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Result<SettingsFolder> folder = locateSettingsFolder(inputs(program.path(), "C:\\roaming\\"));
    // Made writable before the assertions, so a failing one cannot leave the file read-only, and
    // so the last check can show the same folder counting as portable.
    fs::permissions(settings, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(SettingsFolderSource::User, folder.value().source);
    EXPECT_EQ("C:\\roaming\\Korimbe\\", folder.value().path);
    EXPECT_EQ(SettingsFolderSource::Program, locateSettingsFolder(inputs(program.path())).value().source);
}
#endif

// Output follows the settings choice: beside the program for a portable copy, in the home folder
// for an installed one, and beside the program again when no home is known. A home without a
// separator gains one.
TEST(SettingsFolder, DefaultOutputFolder) {
    const TempDir portable;
    writeBytes(portable.file("korim2.ini"), kRecords);
    const Installed installed;
    EXPECT_EQ(spelled(defaultOutputFolder(inputs(portable.path()))), spelled(portable.path() + "YourBox/"));
    EXPECT_EQ(spelled(defaultOutputFolder(inputs(installed.bin, "/cfg/", "/home/u"))),
              spelled("/home/u/YourBox/"));
    EXPECT_EQ(spelled(defaultOutputFolder(inputs(installed.bin, "", ""))),
              spelled(installed.bin + "YourBox/"));
}

TEST(SettingsFolder, InstalledDefaultsBesideTheProgramsFolder) {
    const Installed installed;
    // The comparison is by text, so the result has to be the plain share/korimbe/ path, not one
    // that goes through bin/../.
    EXPECT_EQ(spelled(installedDefaultsFolder(installed.bin)), spelled(installed.defaults));
    // A read-only portable copy has them in its own folder.
    const TempDir portable;
    writeBytes(portable.file("korim2.ini"), kRecords);
    EXPECT_EQ(installedDefaultsFolder(portable.path()), portable.path());
}

TEST(SettingsSeed, FirstUseMakesTheFolderWithCopiesAndLeavesTheDefaultsAlone) {
    Installed installed;
    writeBytes(installed.defaults + "korim3.ini", kExtra);
    // Neither home/ nor .config/ exists yet, so seeding has to make the parents too.
    const std::string user = installed.root.file("home/.config/korimbe/");

    ASSERT_TRUE(seedSettingsFolder(user, installed.defaults).ok());
    EXPECT_TRUE(fileHolds(user + "korim1.ini", kNames));
    EXPECT_TRUE(fileHolds(user + "korim2.ini", kRecords));
    EXPECT_TRUE(fileHolds(user + "korim3.ini", kExtra));
    EXPECT_TRUE(nothingButFiles(user, {"korim1.ini", "korim2.ini", "korim3.ini"}));  // no temporary left
    EXPECT_TRUE(nothingButFiles(installed.defaults, {"korim1.ini", "korim2.ini", "korim3.ini"}));
    EXPECT_TRUE(fileHolds(installed.defaults + "korim2.ini", kRecords));
#ifndef _WIN32  // mode bits
    struct stat info {};
    ASSERT_EQ(::stat(installed.root.file("home/.config").c_str(), &info), 0);
    // The parent made on the way must be private to the user as well; the mask drops the file type
    // bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif

    // The user's own changes are never replaced.
    writeBytes(user + "korim2.ini", "mine");
    writeBytes(user + "korim1.ini", "mine too");
    ASSERT_TRUE(seedSettingsFolder(user, installed.defaults).ok());
    EXPECT_TRUE(fileHolds(user + "korim2.ini", "mine"));
    EXPECT_TRUE(fileHolds(user + "korim1.ini", "mine too"));
}

TEST(SettingsSeed, ASeedCutShortIsFinishedWithoutReplacingWhatIsThere) {
    const Installed installed;
    const TempDir user;
    // Stopped after the name list: korim2.ini, copied last, is still missing.
    writeBytes(user.file("korim1.ini"), "names so far\r\n");
    // Each file is handled on its own: the korim1.ini already there stays although it differs from
    // the default, and only korim2.ini is copied.
    ASSERT_TRUE(seedSettingsFolder(user.path(), installed.defaults).ok());
    EXPECT_TRUE(fileHolds(user.file("korim1.ini"), "names so far\r\n"));
    EXPECT_TRUE(fileHolds(user.file("korim2.ini"), kRecords));
    EXPECT_FALSE(fs::exists(user.file("korim3.ini")));  // optional, not installed here
}

TEST(SettingsSeed, FailuresNameThePathAndLeaveTheFolderUnseeded) {
    const Installed installed;
    const TempDir scratch;
    writeBytes(scratch.file("file"), "x");
    // A regular file stands where a parent folder is needed. The message names the folder asked
    // for, not the file in the way.
    const Status underAFile = seedSettingsFolder(scratch.file("file/korimbe/"), installed.defaults);
    ASSERT_FALSE(underAFile.ok());
    EXPECT_EQ(underAFile.message(), cannotOpen(scratch.file("file/korimbe/")));
    EXPECT_EQ(ENOTDIR, underAFile.failure().error);
    const Status aFile = seedSettingsFolder(scratch.file("file/"), installed.defaults);
    ASSERT_FALSE(aFile.ok());
    EXPECT_EQ(ENOTDIR, aFile.failure().error);

    const TempDir noDefaults;
    writeBytes(noDefaults.file("korim1.ini"), kNames);  // korim2.ini is missing
    // korim1.ini is copied before the missing korim2.ini stops the seeding, and the message names
    // the source path. The partial folder holds no temporary file, and a later call can finish it,
    // as in the test above.
    const Status missing = seedSettingsFolder(scratch.file("user/"), noDefaults.path());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), cannotOpen(noDefaults.file("korim2.ini")));
    EXPECT_EQ(ENOENT, missing.failure().error);
    EXPECT_FALSE(fs::exists(scratch.file("user/korim2.ini")));
    EXPECT_TRUE(nothingButFiles(scratch.file("user/"), {"korim1.ini"}));
}

TEST(SettingsSeed, SettingsFolderInUseSeedsOnlyTheUserFolder) {
    const Installed installed;
    const TempDir home;
    // The .config/ folder does not exist yet, so the call has to both choose the user's folder and
    // fill it.
    SettingsFolderInputs in = inputs(installed.bin, home.file(".config/"), home.path());
    const Result<SettingsFolder> folder = settingsFolderInUse(in);
    ASSERT_TRUE(folder.ok()) << folder.message();
    EXPECT_EQ(spelled(folder.value().path), spelled(home.file(".config/" + kUser + "/")));
    EXPECT_TRUE(fileHolds(folder.value().path + "korim2.ini", kRecords));

    // A folder that was named is used as it is, even when empty.
    in.option = home.file("named");
    // Made beforehand because is_empty throws on a missing path; success without korim2.ini shows
    // that a named folder is neither filled nor refused.
    fs::create_directories(home.file("named"));
    ASSERT_TRUE(settingsFolderInUse(in).ok());
    EXPECT_TRUE(fs::is_empty(home.file("named")));
}

TEST(DefaultOutputFolder, OnlyTheDefaultIsMadeWhenMissing) {
    const TempDir dir;
    const std::string def = dir.file("home/YourBox/");
    // The first folder differs from the default, so the call succeeds without making either one.
    EXPECT_TRUE(ensureDefaultOutputFolder(dir.file("typed/"), def).ok());
    EXPECT_FALSE(fs::exists(dir.file("typed")));
    EXPECT_FALSE(fs::exists(def));

    ASSERT_TRUE(ensureDefaultOutputFolder(def, def).ok());
    EXPECT_TRUE(fs::is_directory(def));
    ASSERT_TRUE(ensureDefaultOutputFolder(def, def).ok());  // there already

    writeBytes(dir.file("file"), "x");
    // Passing the same path twice makes it the default, so creation is tried, and it fails because
    // a regular file stands in the path.
    const Status blocked = ensureDefaultOutputFolder(dir.file("file/YourBox/"), dir.file("file/YourBox/"));
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.message(), cannotOpen(dir.file("file/YourBox/")));
}

}  // namespace
}  // namespace korimbe
