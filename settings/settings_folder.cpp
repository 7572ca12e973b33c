/*
 * Decides which folder holds the settings files, fills a user's own folder from the installed
 * defaults, and works out the default output folder. SettingsFolderInputs::fromProcess collects
 * what the choice depends on, and the other functions work from that and the disk.
 * settingsFolderInUse runs the whole path: locateSettingsFolder chooses, and only a User choice
 * goes on to installedDefaultsFolder and seedSettingsFolder, which copies each missing file
 * through copyWhole. isPortableFolder is asked for both the settings and the output folder, so the
 * two defaults stay together beside a portable program.
 */
#include "settings/settings_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/environment.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/new_file.h"
#include "os/path.h"
#include "os/replace_file.h"
#include "os/temporary_files.h"
#include "os/user_folder.h"
#include "settings/messages.h"
#include "settings/program_folder.h"

#ifndef KORIMBE_DATADIR
// The folder above the defaults: installedDefaultsFolder appends the user folder name to it and
// tries the result last.
#define KORIMBE_DATADIR "/usr/local/share"
#endif

namespace korimbe {

namespace {

#ifdef _WIN32
constexpr std::string_view kUserFolderName =
    "Korimbe";  // %APPDATA%\Korimbe\, as Windows programs name theirs
#else
constexpr std::string_view kUserFolderName = "korimbe";
#endif
constexpr std::string_view kOutputFolderName = "YourBox";
const std::string_view kOptionalDefaults = msg::kOptionsFileName;

using os::asFolder;
using os::callPath;

// A folder below folder, ending with a separator.
std::string subfolder(const std::string& folder, std::string_view name) {
    return asFolder(os::join(folder, name));
}

// Any failure to get the status counts as absent, not only a missing path.
bool exists(const std::string& path) { return os::linkStatusOf(path).ok(); }

bool isRegularFile(const std::string& path) {
    const os::Expected<os::FileStatus> info = os::statusOf(path);
    return info && info.value().type == os::FileType::Regular;
}

// error is set only when the result is false; a path that exists but is something else gives
// ENOTDIR.
bool isFolder(const std::string& path, int& error) {
    const os::Expected<os::FileStatus> info = os::statusOf(path);
    if (!info) {
        error = info.error().code;
        return false;
    }
    if (info.value().type != os::FileType::Folder) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

// Every missing folder of path, from the top, is made with mode 0700: the
// user's configuration is nobody else's business.
// The caller reports errno: a file in the way is no folder.
bool makeFolders(const std::string& folder) {
    int error = 0;
    for (std::size_t end = 0; end < folder.size(); ++end) {
        // Stops only at the last character of each path component. For "/home/u/" the folders made
        // are "/home" and then "/home/u"; the final separator is passed over two lines below.
        if (end + 1 < folder.size() && !os::isSeparator(folder[end + 1])) continue;
        const std::string path = folder.substr(0, os::isSeparator(folder[end]) ? end : end + 1);
        if (path.empty() || os::isSeparator(folder[end])) continue;  // the root, or doubled separators
        const os::Outcome made = os::makePrivateFolder(path);
        if (made) continue;
        // EEXIST is the usual case for the upper folders and also covers another process making
        // the folder first. It is accepted only if a folder is really there.
        if (made.error().code != EEXIST || !isFolder(path, error)) {
            errno = made.error().code != EEXIST ? made.error().code : error;
            return false;
        }
    }
    // Checks the whole path once more, which also covers an empty folder, for which the loop makes
    // nothing.
    if (!isFolder(callPath(folder), error)) {
        errno = error;
        return false;
    }
    return true;
}

// Reads until a read returns 0 bytes, the end of the file. Both descriptors stay open for the
// caller to close.
bool copyAll(os::Descriptor from, os::Descriptor to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const os::Expected<std::size_t> n = os::read(from, buffer.data(), buffer.size());
        if (!n) return false;
        if (n.value() == 0) return true;
        if (!os::writeAll(to, buffer.data(), n.value())) return false;
    }
}

// Copies source to target through a temporary file in target's folder, so
// target never exists half written. The message names the file that failed.
Status copyWhole(const std::string& source, const std::string& folder, std::string_view name) {
    const std::string target = folder + std::string(name);
    const os::Expected<os::Descriptor> opened = os::openRegularForReading(source);
    if (!opened) return msg::cannotOpenFile(source, opened.error().code);
    const os::Descriptor in = opened.value();
    // The type is asked of the open descriptor, so it describes the very file that will be read,
    // even if the path changes meanwhile. A folder reports EISDIR; other types have no error code
    // and report 0.
    if (const os::Expected<os::FileStatus> info = os::statusOf(in);
        !info || info.value().type != os::FileType::Regular) {
        const int error = !info ? info.error().code : info.value().type == os::FileType::Folder ? EISDIR : 0;
        (void)os::close(in);
        return msg::cannotOpenFile(source, error);
    }
    std::string temp;
    // Starting out as EEXIST lets the loop make its first attempt.
    os::Expected<os::Descriptor> created = os::errorOf(EEXIST);
    for (int attempt = 0; !created && attempt < 100; ++attempt) {
        // The process number keeps two running programs apart, and the attempt number steps past
        // leftovers: process 4711 tries ".korim2.ini.4711.0", then ".korim2.ini.4711.1". An error
        // other than EEXIST would not go away with a new name, so it ends the loop.
        temp = folder + "." + std::string(name) + "." + std::to_string(os::processId()) + "." +
               std::to_string(attempt);
        created = os::createNewFile(temp);
        if (!created && created.error().code != EEXIST) break;
    }
    if (!created) {
        (void)os::close(in);
        return msg::cannotOpenFile(target, created.error().code);
    }
    const os::Descriptor out = created.value();
    bool ok = copyAll(in, out);
    // The call stands before "&& ok" so that sync and close run even after a failed copy. Syncing
    // before the file gets its final name keeps a crash from leaving that name on incomplete data.
    ok = os::sync(out).ok() && ok;
    ok = os::close(out).ok() && ok;
    (void)os::close(in);
    if (!ok || !os::placeWithoutReplacing(temp, target)) {
        const int error = errno;
        (void)os::removeFile(temp);
        return msg::cannotOpenFile(target, error);
    }
    return success();
}

}  // namespace

SettingsFolderInputs SettingsFolderInputs::fromProcess(std::optional<std::string> option) {
    SettingsFolderInputs inputs;
    inputs.option = std::move(option);
    // A variable set to nothing counts as unset.
    if (auto dir = os::environmentVariable("KORIMBE_SETTINGS_DIR"); dir && !dir->empty())
        inputs.environment = std::move(dir);
    inputs.programFolder = korimbe::programFolder();
    inputs.home = os::homeFolder();
    // Needs inputs.home, so it comes after the line that fills it.
    inputs.configHome = os::userConfigurationFolder(inputs.home);
    return inputs;
}

bool isPortableFolder(const std::string& folder) {
    const std::string settingsFile = folder + std::string(msg::kSettingsFileName);
    if (!isRegularFile(settingsFile)) return false;
#ifdef _WIN32
    // The installer leaves its defaults read-only: an installed copy keeps
    // each user's settings apart even in a folder the user may write.
    if (!os::writableOrMissing(settingsFile)) return false;
#endif
    // A rewrite creates the work file beside the old one and renames it over
    // it.
    return os::mayCreateFilesIn(folder);
}

Result<SettingsFolder> locateSettingsFolder(const SettingsFolderInputs& inputs) {
    // An option wins as soon as it is given, even as an empty text, while an empty environment
    // value is passed over.
    if (inputs.option) return SettingsFolder{asFolder(*inputs.option), SettingsFolderSource::Option};
    if (inputs.environment && !inputs.environment->empty())
        return SettingsFolder{asFolder(*inputs.environment), SettingsFolderSource::Environment};
    if (isPortableFolder(inputs.programFolder))
        return SettingsFolder{inputs.programFolder, SettingsFolderSource::Program};
    // No system call has failed here, so the error code is 0.
    if (inputs.configHome.empty()) return msg::cannotOpenStoreFile(msg::kSettingsFileName, 0);
    return SettingsFolder{subfolder(asFolder(inputs.configHome), kUserFolderName),
                          SettingsFolderSource::User};
}

std::string installedDefaultsFolder(const std::string& programFolder) {
    // Worked out on the text alone, without looking at the disk: "/opt/k/bin/" becomes
    // "/opt/k/share/korimbe/".
    std::string share = asFolder(os::fromFilesystemPath(
        (os::toFilesystemPath(callPath(programFolder)) / ".." / "share" / "korimbe").lexically_normal()));
    // A read-only portable copy seeds the user's folder from its own files.
    const std::string candidates[] = {share, programFolder,
                                      subfolder(asFolder(KORIMBE_DATADIR), kUserFolderName)};
    for (const std::string& folder : candidates) {
        if (isRegularFile(folder + std::string(msg::kSettingsFileName))) return folder;
    }
    // No candidate holds korim2.ini. Returning a folder all the same lets the seed's cannot-open
    // message name a file in it.
    return share;
}

Status seedSettingsFolder(const std::string& folder, const std::string& defaults) {
    if (!makeFolders(folder)) return msg::cannotOpenFile(folder, errno);
    const std::string settingsFile = folder + std::string(msg::kSettingsFileName);
    if (exists(settingsFile)) return success();
    // korim2.ini last: while it is missing, the folder counts as unseeded.
    for (const std::string_view name : {msg::kNameListFileName, kOptionalDefaults, msg::kSettingsFileName}) {
        // Files copied by an earlier, interrupted seed are kept, as are those the user put there.
        if (exists(folder + std::string(name))) continue;
        const std::string source = defaults + std::string(name);
        // Only korim3.ini may be missing from the defaults, since SettingsFile::find supplies
        // default options without it. A missing source among the others makes copyWhole fail.
        if (name == kOptionalDefaults && !exists(source)) continue;
        if (Status copied = copyWhole(source, folder, name); !copied) return copied;
    }
    // Makes the new directory entries durable as well; the result does not affect the seed's
    // success.
    os::syncFolder(folder);
    return success();
}

Result<SettingsFolder> settingsFolderInUse(const SettingsFolderInputs& inputs) {
    Result<SettingsFolder> located = locateSettingsFolder(inputs);
    // A failure is passed on as it is, and for the other sources nothing is created or copied.
    if (!located || located.value().source != SettingsFolderSource::User) return located;
    if (Status seeded =
            seedSettingsFolder(located.value().path, installedDefaultsFolder(inputs.programFolder));
        !seeded) {
        return seeded.failure();
    }
    return located;
}

std::string defaultOutputFolder(const SettingsFolderInputs& inputs) {
    // The option and environment are not looked at, so choosing another settings folder does not
    // move the default output folder.
    if (isPortableFolder(inputs.programFolder) || inputs.home.empty())
        return subfolder(inputs.programFolder, kOutputFolderName);
    return subfolder(asFolder(inputs.home), kOutputFolderName);
}

Status ensureDefaultOutputFolder(const std::string& outputFolder, const std::string& defaultFolder) {
    // The comparison is of exact text: "/home/u/YourBox" without the final separator is not the
    // default "/home/u/YourBox/" and is left alone.
    if (outputFolder != defaultFolder || defaultFolder.empty() || exists(defaultFolder)) return success();
    std::error_code error;
    std::filesystem::create_directories(os::toFilesystemPath(defaultFolder), error);
    if (error) return msg::cannotOpenFile(defaultFolder, error.value());
    return success();
}

}  // namespace korimbe
