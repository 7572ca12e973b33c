// The file of one page. A page is written to a temporary file beside it,
// ".korimbe-<page>.<pid>.<n>.tmp", and takes its name only when complete, so
// an interrupted run never leaves a cut-off page under the real name nor
// destroys the page that was there. An existing output that is not a plain
// file (a device, a FIFO) or is a symbolic link is written in place, and so
// is an existing page in a folder that refuses new files.
#pragma once

#include <string>
#include <vector>

#include "base/text_stream.h"

namespace korimbe {

class PageFile {
public:
    PageFile() = default;
    ~PageFile();  // removes a temporary file that was not committed
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // False when the page, or its temporary file, cannot be created. Does not
    // return once a signal is ending the process (abandonAllPages).
    bool open(const std::string& outputPath);
    // Writes the page straight to an open descriptor (standard output), which
    // the page then owns: nothing to commit, and nothing to take back.
    bool attach(int descriptor);
    TextWriter& writer() { return m_writer; }
    // Closes the writer; false if any write failed.
    bool close();
    // Gives the temporary file the page's name; false (and the temporary
    // file removed) when it cannot. Does not return once a signal is ending
    // the process. A page written in place has nothing to do.
    bool commit();
    // Removes the temporary file.
    void discard();
    // Frees the page a commit replaced, which a large page holds until then
    // (or until the page file goes): freeing it is the larger part of a
    // rename, and rows committed one after the other free theirs elsewhere.
    void releaseReplaced();

private:
    std::string m_path;
    std::string m_temporary;  // empty: written in place, or nothing to do
    TextWriter m_writer;
    int m_replaced = -1;  // the old page's content, held
};

// Removes the temporary files that earlier runs left of these pages (a
// process ended by SIGKILL or a power cut leaves them): those whose process
// is gone. Each folder is listed once.
void removeStalePages(const std::vector<std::string>& outputPaths);

// Removes every temporary file of a page this process is writing, and lets no
// page be opened or committed afterwards: a thread that tries waits for the
// end instead, so that no row reports a failure of its own and ends the
// process before the signal does. For a process about to end on a signal;
// the caller ends it. Runs onRemoved while no commit can start. Not for a
// signal handler: it takes a lock.
void abandonAllPages(void (*onRemoved)(int context), int context);

}  // namespace korimbe
