/*
 * Reads and rewrites the list of setting names, one per line. Loading collects the lines, while
 * adding and deleting put the new content through a WorkFile instead of changing the list in
 * place. Each operation runs inside withinMemory, with a second function that supplies its ENOMEM
 * failure.
 */
#include "settings/name_list.h"

#include <utility>

#include "base/text_stream.h"
#include "settings/messages.h"
#include "settings/work_file.h"

namespace korimbe {

namespace {

// Takes errno at the moment of the call, so it has to follow the failed operation directly, before
// anything else can change errno.
Failure cannotOpenNameList() { return msg::cannotOpenStoreFile(msg::kNameListFileName, errno); }

}  // namespace

NameList::NameList(std::string programFolder) : m_folder(std::move(programFolder)) {}

std::string NameList::path() const { return m_folder + std::string(msg::kNameListFileName); }

Result<std::vector<std::string>> NameList::load() const {
    return detail::withinMemory(
        [&]() -> Result<std::vector<std::string>> {
            TextReader reader;
            if (!detail::openStoreFile(reader, path())) return cannotOpenNameList();
            std::vector<std::string> names;
            std::string line;
            while (reader.readLine(line)) names.push_back(line);
            // A read error gives up the names gathered so far, so a caller never takes a partial
            // list for the whole one.
            if (reader.failed()) return cannotOpenNameList();
            return names;
        },
        [&] { return msg::cannotOpenStoreFile(msg::kNameListFileName, ENOMEM); });
}

Status NameList::appendName(std::string_view name) const {
    return detail::withinMemory(
        [&]() -> Status {
            // Written whole through the work file, so a failed write leaves the old
            // list as it was.
            Result<detail::RawFile> old = detail::readRaw(path(), msg::kNameListFileName);
            // A missing file is no failure at this point: the checks below let it through, and the
            // list then starts with this name.
            if (!old) return old.failure();
            // A file that may not be written cannot be opened for appending.
            if (!old.value().missing && !detail::writableOrMissing(path())) return cannotOpenNameList();
            std::string line(name);
            line += '\n';
            const std::string content = detail::appendAtVisibleEnd(old.value().bytes, line);
            return detail::WorkFile(m_folder, msg::kNameListFileName).commitBytes(content);
        },
        [&] { return msg::updateFailure(msg::kNameListFileName, ENOMEM); });
}

Status NameList::deleteName(std::string_view name) const {
    return detail::withinMemory(
        [&]() -> Status {
            TextReader reader;
            if (!detail::openStoreFile(reader, path())) return cannotOpenNameList();
            detail::WorkFile work(m_folder, msg::kNameListFileName);
            if (Status status = work.open(); !status) return status;
            std::string line;
            while (reader.readLine(line)) {
                // Compares the whole line byte for byte, so every repeat of the name goes and
                // longer names that contain it stay. A name that is not listed still leads to a
                // rewrite, with the same lines.
                if (line != name) work.writer().writeLine(line);
            }
            return work.commitRewrite(reader);
        },
        [&] { return msg::updateFailure(msg::kNameListFileName, ENOMEM); });
}

}  // namespace korimbe
