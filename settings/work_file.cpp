#include "settings/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "settings/crash_point.h"
#include "settings/messages.h"

namespace korimbe::detail {

WorkFile::WorkFile(std::string folder, std::string_view fileName)
    : m_folder(std::move(folder)),
      m_fileName(fileName),
      m_workPath(m_folder + std::string(msg::kWorkFileName)) {}

WorkFile::~WorkFile() {
    if (m_created) abandon();
}

Failure WorkFile::updateError() const { return msg::updateFailure(m_fileName, errno); }

Status WorkFile::open() {
    // An existing work file, left by an earlier run, is emptied and reused.
    if (!m_writer.open(m_workPath)) return msg::cannotOpenStoreFile(msg::kWorkFileName, errno);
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

Status WorkFile::commitBytes(std::string_view bytes) {
    std::FILE* file = std::fopen(m_workPath.c_str(), "wb");
    if (!file) return msg::cannotOpenStoreFile(msg::kWorkFileName, errno);
    m_created = true;
    crashPoint(CrashStep::Opened);
    const std::size_t half = bytes.size() / 2;
    bool ok = std::fwrite(bytes.data(), 1, half, file) == half && std::fflush(file) == 0;
    crashPoint(CrashStep::HalfWritten);
    ok = ok && std::fwrite(bytes.data() + half, 1, bytes.size() - half, file) == bytes.size() - half;
    ok = ok && std::fflush(file) == 0;
    ok = ok && ::fsync(::fileno(file)) == 0;
    crashPoint(CrashStep::Synced);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) return abandon();
    return rename();
}

Status WorkFile::rename() {
    const std::string target = m_folder + m_fileName;
    if (!writableOrMissing(target)) return abandon();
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
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
    return errno == ENOENT;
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
