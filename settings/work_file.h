// Internal to the store: how korim2.ini and korim1.ini are replaced. New
// content goes to the work file korimwork, which is synced and then renamed
// over the target in one step, so the old file stays whole until the new one
// is complete on disk.
#pragma once

#include <string>
#include <string_view>

#include "settings/result.h"
#include "settings/text_stream.h"

namespace korimbe::detail {

class WorkFile {
public:
    // folder ends with a separator; fileName is the target's name, which the
    // update error message names.
    WorkFile(std::string folder, std::string_view fileName);
    ~WorkFile();  // removes a work file that was not committed
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Creates or empties the work file; fails naming korimwork.
    Status open();
    TextWriter& writer() { return m_writer; }

    // Syncs and closes the work file and renames it over the target. On any
    // failure the work file is removed and the target left as it was.
    Status commit();
    // Gives up: removes the work file and returns the update error.
    Failure abandon();

    // Writes bytes exactly as given (no translation) as the whole new content.
    Status commitBytes(std::string_view bytes);

    Failure updateError() const;

private:
    Status rename();

    std::string m_folder;
    std::string m_fileName;
    std::string m_workPath;
    TextWriter m_writer;
    bool m_created = false;
};

// The whole file as stored. A missing file reads as empty with missing set;
// any other failure to open gives the cannot-open message of fileName, a read
// error the update error.
struct RawFile {
    bool missing = false;
    std::string bytes;
};
Result<RawFile> readRaw(const std::string& path, std::string_view fileName);

// Text as a text-mode stream stores it: each LF as CR LF.
void appendAsStored(std::string& out, std::string_view text);

}  // namespace korimbe::detail
