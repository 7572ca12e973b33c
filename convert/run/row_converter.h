// Converts rows one at a time, keeping its buffers from row to row. One
// converter per thread; convertRow makes a fresh one for each call.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "base/result.h"
#include "convert/messages.h"
#include "convert/page/page_file.h"
#include "convert/pass/line_assembler.h"
#include "convert/run/chunk_reader.h"
#include "convert/run/conversion.h"
#include "os/error.h"
#include "os/file.h"

namespace korimbe {

class MisreadWatch;
class SourceCheck;
class TextReader;
class TextWriter;

class RowConverter {
public:
    // A source of more than one chunk is converted chunk by chunk on up to
    // workers threads besides the caller's (none: all on the caller's); the
    // output is the same either way. Chunks are raw bytes of the source, cut
    // after a line feed or, inside a line longer than a chunk, where the
    // character loop keeps no state, so memory stays bounded by the chunks in
    // flight and the longest address.
    explicit RowConverter(unsigned workers = defaultWorkers(), std::size_t chunkSize = kDefaultChunkSize)
        : m_workers(workers), m_chunkSize(chunkSize) {}

    static constexpr std::size_t kDefaultChunkSize = 256 * 1024;

    // Writes the row's page into page, ready to be committed; on a failure
    // nothing of it is left. mayBeItsOwnSource false: the caller has just
    // told the row's output and source apart, and they are not asked again.
    Status convert(const ConversionOptions& options, const std::string& outputFolder,
                   const ConversionItem& row, PageFile& page, bool mayBeItsOwnSource = true);
    // The same, the page committed at once.
    Status convert(const ConversionOptions& options, const std::string& outputFolder,
                   const ConversionItem& row);

    // Whether the source of the row just converted, read as code page 932
    // (asked for, or chosen by automatic input), is valid UTF-8 as a whole
    // and holds sequences code page 932 lacks: probably meant as UTF-8.
    // Known only for a source read to the end of its text.
    bool sourceMisread() const { return m_misread; }

    // Reading stops at the next chunk once stop is set; the row then fails
    // and leaves no page.
    void setStop(const std::atomic<bool>* stop) { m_stop = stop; }

    // One less than the processors this thread may run on, at most 8; none
    // on two or fewer.
    static unsigned defaultWorkers();

private:
    // True when the text ended at a 0x1A. watch, when given, sees every chunk.
    bool writeBody(const ConversionOptions& options, TextReader& reader, TextWriter& writer,
                   MisreadWatch* watch);
    // Judges the whole text of source (the reader's descriptor, not yet
    // read): whether automatic input takes it as UTF-8, and whether taken as
    // code page 932 it looks misread. What cannot be read twice is copied
    // into a scratch file as it is read, which the reader then reads instead.
    // A source named by path (null for a descriptor) may be judged in parts.
    os::Outcome judgeWhole(TextReader& reader, os::Descriptor source, const std::string* path, bool& utf8,
                           bool& misread);
    // The same for [start, end) of a regular file, in parts on threads of
    // their own; whole false when the code page 932 question is left to a
    // reading of the whole text.
    os::Outcome judgeInParts(const std::string& path, std::uint64_t start, std::uint64_t end,
                             std::size_t parts, bool& utf8, bool& whole);
    char* judgingBuffer(std::size_t size);

    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    const std::atomic<bool>* m_stop = nullptr;
    unsigned m_workers;
    std::size_t m_chunkSize;
    LineAssembler m_lines;
    std::string m_out;  // document text waiting for the writer
    Chunk m_chunk;
    std::string m_carry;
    std::unique_ptr<char[]> m_judging;  // kept from row to row, as the chunk is
    std::size_t m_judgingSize = 0;
    bool m_misread = false;
};

}  // namespace korimbe
