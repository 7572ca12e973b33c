// Internal to the store: how korim2.ini and korim1.ini are replaced. New
// content goes to the work file korimwork, which is synced and then renamed
// over the target in one step, so the old file stays whole until the new one
// is complete on disk.
#pragma once

#include <new>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/text_stream.h"

namespace korimbe::detail {

class WorkFile {
public:
    // folder ends with a separator; fileName is the target's name, which the
    // update error message names.
    WorkFile(std::string folder, std::string_view fileName);
    ~WorkFile();  // removes a work file that was not committed
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Removes whatever stands under the work file's name and creates it anew,
    // with the permission bits and owner of the file it will replace; fails
    // naming korimwork.
    Status open();
    TextWriter& writer() { return m_writer; }

    // Syncs and closes the work file and renames it over the target (over the
    // file a target that is a symbolic link leads to). On any failure the work
    // file is removed and the target left as it was.
    Status commit();
    // Ends a rewrite that read the old file with reader: a read error gives
    // up; the old file's bytes from a 0x1A on, which readers never see, follow
    // the rewritten text unchanged; then commit.
    Status commitRewrite(TextReader& reader);
    // Gives up: removes the work file and returns the update error.
    Failure abandon();

    // open, the bytes exactly as given (no translation) as the whole new
    // content, commit.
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

// Runs one read or rewrite of a store file: running out of memory fails it
// with onMemory's failure (the file's read or update message), and a work
// file it made goes with the stack, so the store stays as it was.
template <class Operation, class OnMemory>
auto withinMemory(Operation&& operation, OnMemory&& onMemory) -> decltype(operation()) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return onMemory();
    }
}

// Removes every work file of this process and lets none be made or renamed
// any more: for an interrupt that ends the process (SIGINT, SIGTERM).
void abandonWorkFiles();

// The whole file as stored. A missing file reads as empty with missing set;
// any other failure to open gives the cannot-open message of fileName, a read
// error the update error.
struct RawFile {
    bool missing = false;
    std::string bytes;
};
Result<RawFile> readRaw(const std::string& path, std::string_view fileName);

// Opens a file of the store for reading: a regular file only (a FIFO or a
// device is refused at once, never waited on), and through a symbolic link
// only where the protected-links rule follows it. False with errno set.
bool openStoreFile(TextReader& reader, const std::string& path);

// False when path names a file that may not be written (by its permission
// bits, for root too, or an immutable or append-only file): the store then
// leaves it alone, although a rename could replace it. errno then holds the
// reason (EACCES, EPERM, or that of a failed look-up).
bool writableOrMissing(const std::string& path);

// Text as a text-mode stream stores it: each LF as CR LF.
void appendAsStored(std::string& out, std::string_view text);

// old with lines added where a text-mode reader sees the end: before the
// first 0x1A (what follows it stays, unchanged), and after a line feed when
// the last line lacks one. lines is in LF form.
std::string appendAtVisibleEnd(std::string_view old, std::string_view lines);

}  // namespace korimbe::detail
