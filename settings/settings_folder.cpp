/*
 * Chooses the folder that holds the settings, fills a user's own folder with defaults when needed,
 * and works out the default output folder. The process environment is gathered into one inputs
 * record, and the later choices use that record and the file system. Only the user's configuration
 * folder is seeded; its main settings file is placed last, so its presence marks the seeding as
 * done. Folder strings end with a slash, so file names are simply appended to them.
 */
#include "settings/settings_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "settings/messages.h"
#include "settings/program_folder.h"

#ifndef KORIMBE_DATADIR
// Has no trailing slash, because the code that uses it appends "/korimbe/".
#define KORIMBE_DATADIR "/usr/local/share"
#endif

namespace korimbe {

namespace {

constexpr std::string_view kUserFolderName = "korimbe/";
constexpr std::string_view kOutputFolderName = "YourBox/";
// The one seed file that the defaults may lack; without either of the others seeding fails.
const std::string_view kOptionalDefaults = msg::kOptionsFileName;

// An empty path stays empty: a slash added to it would turn the current folder into the root.
std::string asFolder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The path for system calls: the empty folder is the current one.
std::string callPath(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

// lstat does not follow links, so even a dangling symbolic link counts as existing and is left in
// place by seeding.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return asFolder(home);
    // getpwuid_r puts the strings that entry points to into this buffer, so the folder must be
    // copied into a string before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The call also returns 0 when the user has no entry; only a non-null found tells that one was
    // read.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return asFolder(found->pw_dir);
    }
    return {};
}

// Every missing folder of path, from the top, is made with mode 0700: the
// user's configuration is nobody else's business.
bool makeFolders(const std::string& folder) {
    // For "/a/b/" path becomes "", "/a" and "/a/b" in turn; from then equals the length and the
    // loop ends.
    std::string path;
    std::size_t from = 0;
    while (from < folder.size()) {
        std::size_t slash = folder.find('/', from);
        if (slash == std::string::npos) slash = folder.size();
        path.assign(folder, 0, slash);
        from = slash + 1;
        if (path.empty()) continue;  // the root
        // Creating first and examining EEXIST afterwards leaves no gap in which another process
        // could make the folder and cause a failure.
        if (::mkdir(path.c_str(), 0700) == 0) continue;
        struct stat info {};
        if (errno != EEXIST || ::stat(path.c_str(), &info) != 0) return false;
        // The caller reports errno: a file in the way is no folder.
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    // The loop does nothing for an empty folder and skips the root, so this final check is what
    // covers those two.
    struct stat info {};
    if (::stat(callPath(folder).c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool copyAll(int from, int to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than offered: if 65536 were read and 40000 written, the next
        // call starts at offset 40000 with 25536 left.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

// Puts the finished copy in place unless target already exists, which
// another instance seeding at the same moment may have made.
bool placeWithoutReplacing(const std::string& temp, const std::string& target) {
    // RENAME_NOREPLACE makes the test for an existing target and the rename one atomic step; a
    // separate check could be outrun by another instance.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        ::unlink(temp.c_str());
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a hard link does not replace either.
    if (::link(temp.c_str(), target.c_str()) == 0 || errno == EEXIST) {
        ::unlink(temp.c_str());
        return true;
    }
    return ::rename(temp.c_str(), target.c_str()) == 0;
}

// Copies source to target through a temporary file in target's folder, so
// target never exists half written. The message names the file that failed.
Status copyWhole(const std::string& source, const std::string& folder, std::string_view name) {
    const std::string target = folder + std::string(name);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return msg::cannotOpenFile(source, errno);
    struct stat info {};
    // A folder can be opened for reading, so the kind is checked too, and through the descriptor,
    // which ties the check to the very file that will be read.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        // fstat succeeds on a folder and leaves no useful errno, so EISDIR is supplied. The value
        // is saved before close can change errno.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(in);
        return msg::cannotOpenFile(source, error);
    }
    std::string temp;
    int out = -1;
    // O_EXCL refuses a name in use, perhaps left by an earlier process with the same id, and the
    // next number is tried: ".korim2.ini.812.0", then ".korim2.ini.812.1". Another error ends the
    // loop, as a new name would not cure it.
    for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
        temp = folder + "." + std::string(name) + "." + std::to_string(::getpid()) + "." +
               std::to_string(attempt);
        out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return msg::cannotOpenFile(target, error);
    }
    bool ok = copyAll(in, out);
    // The system call stands before "&& ok" here and in the next line so that it runs even after a
    // failed copy. Syncing before the rename puts the contents on disk before the final name
    // appears.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok || !placeWithoutReplacing(temp, target)) {
        const int error = errno;
        ::unlink(temp.c_str());
        return msg::cannotOpenFile(target, error);
    }
    return success();
}

// New names are recorded in the folder, not in the files, so the folder is synced as well. Failure
// is ignored because the copies are already in place.
void syncFolder(const std::string& folder) {
    const int fd = ::open(callPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SettingsFolderInputs SettingsFolderInputs::fromProcess(std::optional<std::string> option) {
    SettingsFolderInputs inputs;
    inputs.option = std::move(option);
    if (const char* dir = std::getenv("KORIMBE_SETTINGS_DIR"); dir && *dir) inputs.environment = dir;
    inputs.programFolder = korimbe::programFolder();
    // Must be set before configHome, which falls back to a folder under it.
    inputs.home = homeFolder();
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        inputs.configHome = asFolder(config);
    else if (!inputs.home.empty())
        inputs.configHome = inputs.home + ".config/";
    return inputs;
}

bool isPortableFolder(const std::string& folder) {
    if (!isRegularFile(folder + std::string(msg::kSettingsFileName))) return false;
    // A rewrite creates the work file beside the old one and renames it over
    // it. For root this passes everywhere but on a read-only file system,
    // which is what root may indeed write to.
    return ::faccessat(AT_FDCWD, callPath(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

Result<SettingsFolder> locateSettingsFolder(const SettingsFolderInputs& inputs) {
    // An option given as an empty string still wins and means the current folder, whereas an empty
    // environment value is passed over.
    if (inputs.option) return SettingsFolder{asFolder(*inputs.option), SettingsFolderSource::Option};
    if (inputs.environment && !inputs.environment->empty())
        return SettingsFolder{asFolder(*inputs.environment), SettingsFolderSource::Environment};
    if (isPortableFolder(inputs.programFolder))
        return SettingsFolder{inputs.programFolder, SettingsFolderSource::Program};
    // No system call has failed at this point, so the error number passed is 0.
    if (inputs.configHome.empty()) return msg::cannotOpenStoreFile(msg::kSettingsFileName, 0);
    return SettingsFolder{asFolder(inputs.configHome) + std::string(kUserFolderName),
                          SettingsFolderSource::User};
}

std::string installedDefaultsFolder(const std::string& programFolder) {
    // "/opt/k/bin/" gives "/opt/k/share/korimbe/", and an empty program folder gives
    // "../share/korimbe/". The ".." is removed textually, without resolving links.
    std::string share = asFolder((std::filesystem::path(callPath(programFolder)) / ".." / "share" / "korimbe")
                                     .lexically_normal()
                                     .string());
    // A read-only portable copy seeds the user's folder from its own files.
    const std::string candidates[] = {share, programFolder, std::string(KORIMBE_DATADIR) + "/korimbe/"};
    for (const std::string& folder : candidates) {
        if (isRegularFile(folder + std::string(msg::kSettingsFileName))) return folder;
    }
    // No candidate holds the settings file; returning share lets a copy that then fails name a
    // path there.
    return share;
}

Status seedSettingsFolder(const std::string& folder, const std::string& defaults) {
    if (!makeFolders(folder)) return msg::cannotOpenFile(folder, errno);
    const std::string settingsFile = folder + std::string(msg::kSettingsFileName);
    // A seeded folder is left alone from then on, so another file deleted later is not restored.
    if (exists(settingsFile)) return success();
    // korim2.ini last: while it is missing, the folder counts as unseeded.
    for (const std::string_view name : {msg::kNameListFileName, kOptionalDefaults, msg::kSettingsFileName}) {
        // Already there from a seed that was cut short, or put there by the user; either way it is
        // kept.
        if (exists(folder + std::string(name))) continue;
        const std::string source = defaults + std::string(name);
        // Settings work without this file, since a lookup uses the fields' defaults where a
        // setting has no options record.
        if (name == kOptionalDefaults && !exists(source)) continue;
        if (Status copied = copyWhole(source, folder, name); !copied) return copied;
    }
    syncFolder(folder);
    return success();
}

Result<SettingsFolder> settingsFolderInUse(const SettingsFolderInputs& inputs) {
    Result<SettingsFolder> located = locateSettingsFolder(inputs);
    // A failure to locate is passed on unchanged, and folders from the other sources are returned
    // without being created or filled.
    if (!located || located.value().source != SettingsFolderSource::User) return located;
    if (Status seeded =
            seedSettingsFolder(located.value().path, installedDefaultsFolder(inputs.programFolder));
        !seeded) {
        return seeded.failure();
    }
    return located;
}

std::string defaultOutputFolder(const SettingsFolderInputs& inputs) {
    // Only the program folder counts here: a settings folder named by option or environment does
    // not move the output folder.
    if (isPortableFolder(inputs.programFolder) || inputs.home.empty())
        return inputs.programFolder + std::string(kOutputFolderName);
    return asFolder(inputs.home) + std::string(kOutputFolderName);
}

Status ensureDefaultOutputFolder(const std::string& outputFolder, const std::string& defaultFolder) {
    // The comparison is textual, so with "/home/u/YourBox/" as the default, "/home/u/YourBox" does
    // not match and is not created.
    if (outputFolder != defaultFolder || defaultFolder.empty() || exists(defaultFolder)) return success();
    std::error_code error;
    // The overload with an error code reports failure without throwing. Its return value is
    // ignored because false can also mean that nothing needed creating.
    std::filesystem::create_directories(defaultFolder, error);
    if (error) return msg::cannotOpenFile(defaultFolder, error.value());
    return success();
}

}  // namespace korimbe
