#include "settings/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "settings/crash_point.h"
#include "settings/messages.h"
#include "settings/new_file.h"

namespace korimbe::detail {

namespace {

bool inGroup(gid_t group) {
    if (group == ::getegid()) return true;
    gid_t groups[NGROUPS_MAX];
    const int count = ::getgroups(NGROUPS_MAX, groups);
    return std::find(groups, groups + std::max(count, 0), group) != groups + std::max(count, 0);
}

}  // namespace

WorkFile::WorkFile(std::string folder, std::string_view fileName)
    : m_folder(std::move(folder)),
      m_fileName(fileName),
      m_workPath(m_folder + std::string(msg::kWorkFileName)) {}

WorkFile::~WorkFile() {
    if (m_created) abandon();
}

Failure WorkFile::updateError() const { return msg::updateFailure(m_fileName, errno); }

Status WorkFile::open() {
    // Whatever stands under the work file's name (a leftover of an earlier
    // run, or a link planted there) is removed, never written through.
    if (::unlink(m_workPath.c_str()) != 0 && errno != ENOENT)
        return msg::cannotOpenStoreFile(msg::kWorkFileName, errno);
    struct stat replaced {};
    const bool replacing = ::stat((m_folder + m_fileName).c_str(), &replaced) == 0;
    const int fd = createNewFile(m_workPath, replacing ? &replaced : nullptr);
    if (fd < 0) return msg::cannotOpenStoreFile(msg::kWorkFileName, errno);
    if (!m_writer.attach(fd)) return msg::cannotOpenStoreFile(msg::kWorkFileName, errno);
    m_created = true;
    crashPoint(CrashStep::Opened);
    return success();
}

Failure WorkFile::abandon() {
    const int error = errno;  // the reason, before the clean-up can change it
    if (m_writer.isOpen()) m_writer.close();
    if (m_created) std::remove(m_workPath.c_str());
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
    m_writer.writeRaw(hidden);
    return commit();
}

Status WorkFile::commitBytes(std::string_view bytes) {
    if (Status opened = open(); !opened) return opened;
    m_writer.writeRaw(bytes);
    return commit();
}

Status WorkFile::rename() {
    // A settings file that is a symbolic link is replaced where it leads.
    const std::string target = replacementTarget(m_folder + m_fileName);
    if (target.empty() || !writableOrMissing(target)) return abandon();
    crashPoint(CrashStep::BeforeRename);
    if (std::rename(m_workPath.c_str(), target.c_str()) != 0) return abandon();
    m_created = false;
    crashPoint(CrashStep::Renamed);
    // Make the rename itself durable; the new content is complete either way,
    // so a folder that cannot be synced is no failure.
    const int folder = ::open(m_folder.empty() ? "." : m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return success();
}

Result<RawFile> readRaw(const std::string& path, std::string_view fileName) {
    RawFile raw;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (errno == ENOENT) {
            raw.missing = true;
            return raw;
        }
        return msg::cannotOpenStoreFile(fileName, errno);
    }
    // A folder opens here for reading, but it is no file to append to.
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        std::fclose(file);
        return msg::cannotOpenStoreFile(fileName, error);
    }
    std::string block(std::size_t{64} * 1024, '\0');
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) raw.bytes.append(block.data(), n);
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) return msg::updateFailure(fileName, errno);
    return raw;
}

bool writableOrMissing(const std::string& path) {
    // From the permission bits, as the owner, group or others see them:
    // access() would let root write anything. Root itself is held back only
    // by a file that nobody may write.
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MODE | STATX_UID | STATX_GID, &info) != 0)
        return errno == ENOENT;
    // The callers report errno: the reason an open for writing would give.
    if (info.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) {
        errno = EPERM;
        return false;
    }
    const uid_t user = ::geteuid();
    unsigned bit = S_IWOTH;
    if (user == 0) {
        bit = S_IWUSR | S_IWGRP | S_IWOTH;
    } else if (user == info.stx_uid) {
        bit = S_IWUSR;
    } else if (inGroup(info.stx_gid)) {
        bit = S_IWGRP;
    }
    if ((info.stx_mode & bit) != 0) return true;
    errno = EACCES;
    return false;
}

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
