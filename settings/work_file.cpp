#include "settings/work_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "base/crash_point.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/interrupt.h"
#include "os/links.h"
#include "os/new_file.h"
#include "os/replace_file.h"
#include "settings/file_messages.h"
#include "settings/messages.h"

namespace korimbe::detail {

namespace {

// The work files this process has made and not yet renamed, for
// abandonWorkFiles. Making, renaming and removing one happen under the lock,
// so that once an interrupt ends the process no work file appears and none
// takes a store file's place.
struct Registry {
    std::mutex mutex;
    std::set<std::string> open;
    bool ending = false;
};
Registry& registry() {
    static Registry* instance = new Registry;  // used until the very end
    return *instance;
}

// The lock, for making or renaming; once the process is ending, the caller
// waits for the end instead.
std::unique_lock<std::mutex> enter() {
    std::unique_lock lock(registry().mutex);
    if (registry().ending) {
        lock.unlock();
        os::waitForTheEnd();
    }
    return lock;
}

}  // namespace

void abandonWorkFiles() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.ending = true;
    for (const std::string& path : r.open) (void)os::removeFile(path);
    r.open.clear();
}

WorkFile::WorkFile(std::string folder, std::string_view fileName)
    : m_folder(std::move(folder)),
      m_fileName(fileName),
      m_workPath(m_folder + std::string(msg::kWorkFileName)) {}

WorkFile::~WorkFile() {
    if (m_created) abandon();
}

Failure WorkFile::updateError() const { return msg::updateFailure(m_fileName, errno); }

Status WorkFile::open() {
    const std::unique_lock lock = enter();
    // Whatever stands under the work file's name (a leftover of an earlier
    // run, or a link planted there) is removed, never written through.
    if (os::Outcome removed = os::removeFile(m_workPath); !removed && removed.error().code != ENOENT)
        return msg::cannotOpenStoreFile(msg::kWorkFileName, removed.error().code);
    os::Expected<os::FileStatus> replaced = os::statusOf(m_folder + m_fileName);
    // A file the store makes (korim3.ini at the first save) takes the mode
    // and owner of korim2.ini, which every store has.
    if (!replaced) replaced = os::statusOf(m_folder + std::string(msg::kSettingsFileName));
    const os::Expected<os::Descriptor> fd =
        os::createNewFile(m_workPath, replaced ? &replaced.value().ownership : nullptr);
    if (!fd) return msg::cannotOpenStoreFile(msg::kWorkFileName, fd.error().code);
    registry().open.insert(m_workPath);
    m_created = true;
    if (!m_writer.attach(fd.value())) return msg::cannotOpenStoreFile(msg::kWorkFileName, errno);
    crashPoint(CrashStep::Opened);
    return success();
}

Failure WorkFile::abandon() {
    const int error = errno;  // the reason, before the clean-up can change it
    if (m_writer.isOpen()) m_writer.close();
    if (m_created) {
        std::lock_guard lock(registry().mutex);
        (void)os::removeFile(m_workPath);
        registry().open.erase(m_workPath);
    }
    m_created = false;
    errno = error;
    return updateError();
}

Status WorkFile::commit() {
    if (!m_writer.flush(true)) return abandon();
    crashPoint(CrashStep::Synced);
    if (!m_writer.close()) return abandon();
    return rename();
}

Status WorkFile::commitRewrite(TextReader& reader) {
    std::string hidden;
    if (reader.failed() || !reader.readAfterEnd(hidden)) return abandon();
    // Closed before the rename: Windows replaces no file that is still open.
    reader.close();
    m_writer.writeRaw(hidden);
    return commit();
}

Status WorkFile::commitBytes(std::string_view bytes) {
    if (Status opened = open(); !opened) return opened;
    m_writer.writeRaw(bytes);
    return commit();
}

Status WorkFile::rename() {
    // A settings file that is a symbolic link is replaced where it leads,
    // unless another user may have planted it.
    if (os::Outcome follow = os::mayFollow(m_folder + m_fileName); !follow) {
        errno = follow.error().code;
        return abandon();
    }
    const std::string target = os::replacementTarget(m_folder + m_fileName);
    if (target.empty() || !writableOrMissing(target)) return abandon();
    crashPoint(CrashStep::BeforeRename);
    {
        const std::unique_lock lock = enter();
        if (const os::Outcome replaced = os::replaceFile(m_workPath, target); !replaced) {
            errno = replaced.error().code;
        } else {
            registry().open.erase(m_workPath);
            m_created = false;
        }
    }
    if (m_created) return abandon();
    crashPoint(CrashStep::Renamed);
    // Make the rename itself durable; the new content is complete either way,
    // so a folder that cannot be synced is no failure.
    os::syncFolder(m_folder);
    return success();
}

namespace {

os::Expected<os::Descriptor> openStoreDescriptor(const std::string& path) {
    if (os::Outcome follow = os::mayFollow(path); !follow) return follow.error();
    return os::openRegularForReading(path);
}

}  // namespace

bool openStoreFile(TextReader& reader, const std::string& path) {
    os::Expected<os::Descriptor> fd = openStoreDescriptor(path);
    if (!fd) {
        errno = fd.error().code;
        return false;
    }
    return reader.attach(fd.value());
}

Result<RawFile> readRaw(const std::string& path, std::string_view fileName) {
    return detail::withinMemory(
        [&]() -> Result<RawFile> {
            RawFile raw;
            const os::Expected<os::Descriptor> fd = openStoreDescriptor(path);
            if (!fd) {
                if (fd.error().code == ENOENT) {
                    raw.missing = true;
                    return raw;
                }
                return msg::cannotOpenStoreFile(fileName, fd.error().code);
            }
            std::string block(std::size_t{64} * 1024, '\0');
            for (;;) {
                const os::Expected<std::size_t> n = os::read(fd.value(), block.data(), block.size());
                if (!n) {
                    (void)os::close(fd.value());
                    return msg::updateFailure(fileName, n.error().code);
                }
                if (n.value() == 0) break;
                raw.bytes.append(block.data(), n.value());
            }
            (void)os::close(fd.value());
            return raw;
        },
        [&] { return msg::updateFailure(fileName, ENOMEM); });
}

bool writableOrMissing(const std::string& path) { return os::writableOrMissing(path).ok(); }

void appendAsStored(std::string& out, std::string_view text) {
    for (;;) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) break;
        out.append(text.data(), lf);
        out += "\r\n";
        text.remove_prefix(lf + 1);
    }
    out.append(text);
}

std::string appendAtVisibleEnd(std::string_view old, std::string_view lines) {
    const std::size_t end = std::min(old.find('\x1A'), old.size());
    std::string content(old.substr(0, end));
    // A last line without its LF would swallow the first new line.
    if (!content.empty() && content.back() != '\n') content += "\r\n";
    appendAsStored(content, lines);
    content.append(old.substr(end));
    return content;
}

}  // namespace korimbe::detail
