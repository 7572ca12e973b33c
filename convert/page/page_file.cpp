#include "convert/page/page_file.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string_view>

#include "os/file.h"
#include "os/file_identity.h"
#include "os/interrupt.h"
#include "os/links.h"
#include "os/new_file.h"
#include "os/path.h"
#include "os/replace_file.h"
#include "os/temporary_files.h"

namespace korimbe {

namespace {

constexpr std::string_view kPrefix = ".korimbe-";
constexpr std::string_view kSuffix = ".tmp";
// The page's part of a temporary name, short enough that the whole name
// stays within the 255 bytes of a file name.
constexpr std::size_t kPagePart = 200;
// An old page this large is held past its replacement (PageFile::releaseReplaced).
constexpr std::uint64_t kHeldAtLeast = 64 * 1024;

// The temporary files this process has open, for abandonAllPages. Rows
// create and commit their pages at the same time under the gate, shared;
// abandonAllPages takes it alone, so that once the process is ending no
// temporary file appears and no page is committed. The set has a lock of its
// own, held only to change or read it (and to remove a file it lists, so
// that a file is removed once).
struct Registry {
    std::shared_mutex gate;
    std::mutex mutex;
    std::set<std::string> open;
    bool ending = false;  // under the gate
};
Registry& registry() {
    static Registry* instance = new Registry;  // used until the very end
    return *instance;
}

std::atomic<unsigned long> g_sequence{0};

const std::string& processPart() {
    static const std::string part = '.' + std::to_string(os::processId()) + '.';
    return part;
}

// Once a signal is ending the process, a thread that would open or commit a
// page waits for that end: gone on to report a failure of its own, it could
// end the process first, with its own status and message.
[[noreturn]] void awaitTheEnd() { os::waitForTheEnd(); }

std::string pagePart(const std::string& path) {
    return std::string(os::fileNameOf(path).substr(0, kPagePart));
}

// The page part and the process of a temporary name, or false for another name.
bool parseTemporary(std::string_view name, std::string_view& page, long& pid) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    const std::size_t sequenceDot = name.rfind('.');
    if (sequenceDot == std::string_view::npos || sequenceDot == 0) return false;
    const std::size_t pidDot = name.rfind('.', sequenceDot - 1);
    if (pidDot == std::string_view::npos) return false;
    const std::string_view digits = name.substr(pidDot + 1, sequenceDot - pidDot - 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return false;
    page = name.substr(0, pidDot);
    return true;
}

}  // namespace

PageFile::~PageFile() {
    discard();
    releaseReplaced();
}

void PageFile::releaseReplaced() {
    os::releaseReplaced(m_replaced);
    m_replaced = -1;
}

bool PageFile::open(const std::string& outputPath) {
    discard();
    releaseReplaced();
    m_path = outputPath;
    const os::Expected<os::FileStatus> old = os::linkStatusOf(outputPath);
    const bool exists = old.ok();
    // A link is written where it leads, unless another user may have planted it.
    if (exists && old.value().type == os::FileType::SymbolicLink) {
        if (const os::Outcome follow = os::mayFollow(outputPath); !follow) {
            errno = follow.error().code;
            return false;
        }
    }
    if (exists && old.value().type != os::FileType::Regular) return m_writer.open(outputPath);

    std::string temporary = os::folderOf(outputPath);
    temporary += kPrefix;
    temporary += pagePart(outputPath);
    temporary += processPart();
    temporary += std::to_string(g_sequence.fetch_add(1));
    temporary += kSuffix;
    Registry& r = registry();
    std::shared_lock gate(r.gate);
    if (r.ending) {
        gate.unlock();
        awaitTheEnd();
    }
    // The new page keeps the old one's permission bits and owner.
    const os::Expected<os::Descriptor> fd =
        os::createNewFile(temporary, exists ? &old.value().ownership : nullptr);
    if (!fd) {
        // A folder that takes no new file may still hold a page that may be
        // rewritten: that one is written in place, as it always was.
        gate.unlock();
        return exists && fd.error().code == EACCES && m_writer.open(outputPath);
    }
    {
        std::lock_guard lock(r.mutex);
        r.open.insert(temporary);
    }
    gate.unlock();
    m_temporary = std::move(temporary);
    if (exists && old.value().size >= kHeldAtLeast) m_replaced = os::holdReplaced(outputPath);
    return m_writer.attach(fd.value());
}

bool PageFile::attach(int descriptor) {
    discard();
    m_path.clear();
    return m_writer.attach(descriptor);
}

bool PageFile::close() { return m_writer.close(); }

bool PageFile::commit() {
    if (m_writer.isOpen() && !m_writer.close()) {
        discard();
        return false;
    }
    if (m_temporary.empty()) return true;
    Registry& r = registry();
    bool ending = false;
    {
        std::shared_lock gate(r.gate);
        ending = r.ending;
        if (!ending && os::replaceFile(m_temporary, m_path)) {
            std::lock_guard lock(r.mutex);
            r.open.erase(m_temporary);
            m_temporary.clear();
            return true;
        }
    }
    if (ending) awaitTheEnd();
    discard();
    return false;
}

void PageFile::discard() {
    if (m_writer.isOpen()) m_writer.close();
    if (m_temporary.empty()) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.open.erase(m_temporary) > 0) (void)os::removeFile(m_temporary);
    m_temporary.clear();
}

void removeStalePages(const std::vector<std::string>& outputPaths) {
    std::map<std::string, std::set<std::string>> pagesByFolder;
    for (const std::string& path : outputPaths) pagesByFolder[os::folderOf(path)].insert(pagePart(path));
    const long self = os::processId();
    for (const auto& [folder, pages] : pagesByFolder) {
        (void)os::listFolder(folder, [&, &folder = folder, &pages = pages](std::string_view name) {
            std::string_view page;
            long pid = 0;
            if (!parseTemporary(name, page, pid) || !pages.contains(std::string(page))) return;
            const std::string path = os::join(folder, name);
            Registry& r = registry();
            std::lock_guard lock(r.mutex);
            // A file of this process that it is not writing was left by an
            // earlier process of the same number.
            const bool stale = pid == self ? !r.open.contains(path) : os::processGone(pid);
            if (stale) (void)os::removeFile(path);
        });
    }
}

void abandonAllPages(void (*onRemoved)(int context), int context) {
    Registry& r = registry();
    std::lock_guard gate(r.gate);
    r.ending = true;
    std::lock_guard lock(r.mutex);
    for (const std::string& path : r.open) (void)os::removeFile(path);
    r.open.clear();
    onRemoved(context);
}

}  // namespace korimbe
