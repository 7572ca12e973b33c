#include "settings/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "settings/messages.h"

namespace korimbe::detail {

WorkFile::WorkFile(std::string folder, std::string_view fileName)
    : m_folder(std::move(folder)),
      m_fileName(fileName),
      m_workPath(m_folder + std::string(msg::kWorkFileName)) {}

WorkFile::~WorkFile() {
    if (m_created) abandon();
}

Failure WorkFile::updateError() const { return Failure{msg::updateError(m_fileName)}; }

Status WorkFile::open() {
    // An existing work file, left by an earlier run, is emptied and reused.
    if (!m_writer.open(m_workPath)) return Failure{msg::cannotOpen(std::string(msg::kWorkFileName) + " ")};
    m_created = true;
    return success();
}

Failure WorkFile::abandon() {
    if (m_writer.isOpen()) m_writer.close();
    if (m_created) std::remove(m_workPath.c_str());
    m_created = false;
    return updateError();
}

Status WorkFile::commit() {
    if (!m_writer.close(true)) return abandon();
    return rename();
}

Status WorkFile::commitBytes(std::string_view bytes) {
    std::FILE* file = std::fopen(m_workPath.c_str(), "wb");
    if (!file) return Failure{msg::cannotOpen(std::string(msg::kWorkFileName) + " ")};
    m_created = true;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ok && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) return abandon();
    return rename();
}

Status WorkFile::rename() {
    const std::string target = m_folder + m_fileName;
    if (std::rename(m_workPath.c_str(), target.c_str()) != 0) return abandon();
    m_created = false;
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
        return Failure{msg::cannotOpen(std::string(fileName) + " ")};
    }
    // A folder opens here for reading, but it is no file to append to.
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return Failure{msg::cannotOpen(std::string(fileName) + " ")};
    }
    std::string block(64 * 1024, '\0');
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) raw.bytes.append(block.data(), n);
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) return Failure{msg::updateError(fileName)};
    return raw;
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

}  // namespace korimbe::detail
