#include "convert/run/row_converter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/text_stream.h"
#include "convert/messages.h"
#include "convert/page/document.h"
#include "convert/pass/encoding.h"
#include "convert/pass/scan.h"
#include "convert/run/chunk_reader.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/path.h"
#include "os/temporary_files.h"
#include "settings/messages.h"

namespace korimbe {

namespace {

// Chunks a row converts on its own thread before it starts its workers.
constexpr std::size_t kChunksAlone = 4;
// The chunks a row converts on its own thread are smaller than the workers'
// ones, and their pages written one by one: a small source then touches little
// fresh memory, which costs more here than the system calls. Past them (on
// one processor, without workers) the chunks are of the workers' size, each
// page written in one run: the file system takes one large write for less
// than several small. Not much larger, though: the page cache takes a larger
// write in larger blocks of memory, each cleared as it is taken, which cost
// more per byte here (writes of 4 MiB took twice as long, and writes gathered
// from the workers' chunks to several MiB up to three times under load).
constexpr std::size_t kAloneChunkSize = 64 * 1024;

// Buffers grown past this by one very long line are given back after the row.
constexpr std::size_t kKeepCapacity = 1024 * 1024;

// Device and inode of what a row reads or writes; false for nothing there yet.
os::Expected<os::FileStatus> identify(int descriptor, const std::string& path) {
    return descriptor >= 0 ? os::statusOf(descriptor) : os::statusOf(path);
}

// Whether writing the row's page would destroy its source, or read back what
// it writes (standard output appended to the source). A terminal that is
// both read and written holds nothing to destroy.
bool sameFile(const ConversionItem& row, const std::string& outputPath) {
    const os::Expected<os::FileStatus> source = identify(row.sourceDescriptor, row.sourcePath);
    const os::Expected<os::FileStatus> output = identify(row.outputDescriptor, outputPath);
    if (!source || !output || source.value().identity != output.value().identity) return false;
    return (row.sourceDescriptor < 0 && row.outputDescriptor < 0) ||
           source.value().type == os::FileType::Regular;
}

// Streams close what they read or write: they get a copy of the caller's
// descriptor. False, errno telling why, when it cannot be opened.
template <class Stream>
bool attachCopy(Stream& stream, int descriptor) {
    const os::Expected<os::Descriptor> copy = os::duplicate(descriptor);
    return copy && stream.attach(copy.value());
}

// A source judged whole is read in large blocks: the first small, as most
// sources are, the others of kJudgingRead.
constexpr std::size_t kFirstJudgingRead = 64 * 1024;
constexpr std::size_t kJudgingRead = 1024 * 1024;
// A regular file judged whole is cut into parts of at least this many chunks.
constexpr std::size_t kJudgingPartChunks = 16;

// Feeds check the text of bytes, which a 0x1A ends; true when it ended there.
bool feedText(SourceCheck& check, std::string_view bytes) {
    const std::size_t end = bytes.find('\x1A');
    check.feed(bytes.substr(0, end));
    return end != std::string_view::npos;
}

// A part of a regular file judged on a thread of its own, from the first
// character that begins in it to the first that begins after it (or to the
// first 0x1A, which ends the text).
struct JudgedPart {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool first = false;  // the text starts here: nothing before it to skip
    bool byteOrderMark = false;
    bool valid = true;
    bool hasLong = false;
    bool high = false;  // some byte above 0x7F
    bool ended = false;
    std::optional<os::Error> error;
};

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// On a descriptor of its own: a positioned read is not safe from several
// threads on one descriptor everywhere (Windows moves the shared position).
void judgePart(const std::string& path, std::uint64_t end, JudgedPart& part) {
    const os::Expected<os::Descriptor> opened = os::openForReading(path);
    if (!opened) {
        part.error = opened.error();
        return;
    }
    const os::Descriptor source = opened.value();
    struct Closer {
        os::Descriptor fd;
        ~Closer() { (void)os::close(fd); }
    } closer{source};
    // Room for the three bytes past a read, so that the read reaching the
    // part's end also holds all of the character that end cuts.
    constexpr std::size_t kRoom = kJudgingRead + 3;
    const std::unique_ptr<char[]> buffer(new char[kRoom]);
    SourceCheck check;
    // Read on to three bytes past the part: the end of a character it cuts.
    const std::uint64_t readEnd = std::min(end, part.to + 3);
    bool skipping = !part.first;
    for (std::uint64_t at = part.from; at < readEnd && !check.settled();) {
        const auto want = static_cast<std::size_t>(readEnd - at <= kRoom ? readEnd - at : kJudgingRead);
        const os::Expected<std::size_t> read = os::readAt(source, buffer.get(), want, at);
        if (!read) {
            part.error = read.error();
            return;
        }
        const std::size_t n = read.value();
        if (n == 0) break;
        std::size_t begin = 0;
        std::size_t stop = n;
        if (skipping) {
            // The end of the character the part before cuts is that part's.
            while (begin < n && begin < 4 && continuation(buffer[begin])) ++begin;
            if (begin == 4) part.valid = false;
            skipping = false;
        }
        const std::uint64_t blockEnd = at + n;
        if (blockEnd > part.to) {
            // Past the part, only the end of the character it cuts.
            const auto inside = static_cast<std::size_t>(part.to - at);
            stop = inside;
            while (stop < n && stop < inside + 3 && continuation(buffer[stop])) ++stop;
        }
        const std::string_view bytes(buffer.get() + begin, stop > begin ? stop - begin : 0);
        part.high = part.high ||
                    scan::findHigh(bytes.data(), bytes.data() + bytes.size()) != bytes.data() + bytes.size();
        if (feedText(check, bytes)) {
            part.ended = true;
            break;
        }
        if (blockEnd > part.to) break;
        at = blockEnd;
    }
    check.finish();
    part.byteOrderMark = check.startsWithByteOrderMark();
    part.valid = part.valid && check.validUtf8();
    part.hasLong = check.hasLongCharacter();
}

}  // namespace

// A source read as code page 932, watched chunk by chunk as the row reads
// it: valid UTF-8 to its end with sequences code page 932 lacks, it was
// probably meant as UTF-8. Most sources settle it in their first bytes.
class MisreadWatch {
public:
    void see(const Chunk& chunk) {
        if (m_done) return;
        if (m_check.settled() || feedText(m_check, {chunk.data.get(), chunk.size}) ||
            chunk.end == ChunkEnd::Source) {
            m_check.finish();
            m_done = true;
        }
    }
    // The whole text was seen, and looks misread.
    bool misread() const { return m_done && m_check.looksMisread(); }

private:
    SourceCheck m_check{true};
    bool m_done = false;
};

namespace {

// Chunks converted on worker threads and written in source order by a
// thread of their own, so that reading, converting and writing overlap; the
// reading thread only reads and cuts. A chunk cut after a line feed or
// Inside a line leaves the character loop without state, so each is
// converted on its own. The chunks of a line cut Open depend on each other:
// the reading thread converts them itself, in order.
class ChunkPipeline {
public:
    // The writer is used only by the pipeline until run returns.
    ChunkPipeline(const ConversionOptions& options, unsigned workers, TextWriter& writer)
        : m_options(options),
          m_lineForm(lineFormFor(options, true)),
          // Enough chunks in flight that the writer finds the next one
          // converted when a worker was held up for a few milliseconds (a
          // wake-up on a busy machine): each holds a chunk and its page.
          m_slots(2 * workers + 4) {
        // Without threads to be had the caller converts on its own.
        try {
            m_output = std::thread([this, &writer] { writeChunks(writer); });
            for (unsigned i = 0; i < workers; ++i) m_threads.emplace_back([this] { convertChunks(); });
        } catch (const std::system_error&) {
        }
    }

    ~ChunkPipeline() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_allIssued = true;
        }
        m_workReady.notify_all();
        m_slotDone.notify_all();
        if (m_output.joinable()) m_output.join();
        for (std::thread& thread : m_threads) thread.join();
    }

    bool usable() const { return m_output.joinable() && !m_threads.empty(); }
    // A worker ran out of memory.
    bool outOfMemory() const { return m_outOfMemory.load(); }
    // The text ended at a 0x1A.
    bool textEnded() const { return m_textEnded.load(); }

    // first is the source's first chunk, swapped into the pipeline; chunks
    // gives the rest.
    // watch, when there is one, sees each chunk after the first as it is read.
    void run(Chunk& first, ChunkReader& chunks, const std::function<bool()>& stopped, MisreadWatch* watch) {
        std::size_t issued = 0;
        while (!m_writeFailed.load(std::memory_order_relaxed) && !outOfMemory() && !textEnded() &&
               !stopped()) {
            Slot& slot = acquire(issued);
            if (issued == 0) {
                std::swap(slot.chunk, first);
            } else if (!chunks.next(slot.chunk)) {
                break;
            } else if (watch) {
                watch->see(slot.chunk);
            }
            const bool last = slot.chunk.end == ChunkEnd::Source;
            if (slot.chunk.continues || slot.chunk.end == ChunkEnd::Open) {
                slot.ended = convertChunk(slot.chunk, m_lines, m_options, m_lineForm, slot.output, slot.skip,
                                          m_unskipped);
                markReady(slot);
            } else {
                issue(issued);
            }
            ++issued;
            if (last) break;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_issued = issued;
            m_allIssued = true;
        }
        m_slotDone.notify_all();
        m_output.join();
    }

    // Gives the slots' memory back to first, the chunk kept for the next row.
    void keep(Chunk& first) { std::swap(first, m_slots.front().chunk); }

private:
    struct Slot {
        Chunk chunk;
        std::string output;
        std::size_t skip = 0;  // bytes of output that are not written
        bool ended = false;    // the text ends in this chunk
        bool ready = false;
    };

    // The slot for chunk number sequence, once the chunk that used it
    // before is written.
    Slot& acquire(std::size_t sequence) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_slotFree.wait(lock, [&] { return m_written + m_slots.size() > sequence; });
        Slot& slot = m_slots[sequence % m_slots.size()];
        slot.output.clear();
        slot.ended = false;
        return slot;
    }

    // A chunk converted by the reading thread goes straight to the writer.
    void markReady(Slot& slot) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.ready = true;
        }
        m_slotDone.notify_all();
    }

    void issue(std::size_t sequence) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(sequence % m_slots.size());
        }
        m_workReady.notify_one();
    }

    void convertChunks() {
        LineAssembler lines;
        for (;;) {
            std::size_t index;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_workReady.wait(lock, [&] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty()) return;
                index = m_queue.front();
                m_queue.pop_front();
            }
            Slot& slot = m_slots[index];
            try {
                std::size_t unskipped = 0;
                slot.ended =
                    convertChunk(slot.chunk, lines, m_options, m_lineForm, slot.output, slot.skip, unskipped);
            } catch (const std::bad_alloc&) {
                m_outOfMemory.store(true);
            }
            markReady(slot);
        }
    }

    // Every chunk handed out is waited for, even after a write failed or the
    // text ended, so that no worker is left with a slot when the pipeline
    // goes away.
    void writeChunks(TextWriter& writer) {
        bool writing = true;
        for (std::size_t sequence = 0;; ++sequence) {
            Slot& slot = m_slots[sequence % m_slots.size()];
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_slotDone.wait(lock, [&] { return slot.ready || (m_allIssued && sequence >= m_issued); });
                if (!slot.ready) return;
            }
            // After a failure the page is removed: what follows is not written.
            if (writing && !outOfMemory()) {
                writer.writeRaw(std::string_view(slot.output).substr(slot.skip));
                if (writer.failed()) m_writeFailed.store(true, std::memory_order_relaxed);
                if (slot.ended) {
                    // Nothing after the 0x1A is text: the reader stops.
                    m_textEnded.store(true);
                    writing = false;
                }
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot.ready = false;
                m_written = sequence + 1;
            }
            m_slotFree.notify_one();
        }
    }

    const ConversionOptions& m_options;
    const LineForm m_lineForm;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_workReady;  // a chunk waits in m_queue
    std::condition_variable m_slotDone;   // a chunk is converted, or all are issued
    std::condition_variable m_slotFree;   // a chunk is written
    std::deque<std::size_t> m_queue;
    std::size_t m_written = 0;
    std::size_t m_issued = 0;
    bool m_allIssued = false;
    bool m_stop = false;
    std::atomic<bool> m_writeFailed{false};
    std::atomic<bool> m_outOfMemory{false};
    std::atomic<bool> m_textEnded{false};
    LineAssembler m_lines;  // the reading thread's, for the chunks of lines cut Open
    std::size_t m_unskipped = 0;
    std::thread m_output;
    std::vector<std::thread> m_threads;
};

}  // namespace

// Asked each time: the processors a thread may use change with its affinity.
unsigned RowConverter::defaultWorkers() {
    const unsigned processors = processorCount();
    return processors <= 2 ? 0 : std::min(8u, processors - 1);
}

bool RowConverter::writeBody(const ConversionOptions& options, TextReader& reader, TextWriter& writer,
                             MisreadWatch* watch) {
    ChunkReader chunks(reader, std::min(m_chunkSize, kAloneChunkSize), CutRules::from(options), m_carry);
    if (!chunks.next(m_chunk)) return false;
    if (watch) watch->see(m_chunk);
    if (options.input == InputEncoding::Utf8 &&
        std::string_view(m_chunk.data.get(), m_chunk.size).starts_with(utf8::kByteOrderMark)) {
        const std::size_t mark = utf8::kByteOrderMark.size();
        std::memmove(m_chunk.data.get(), m_chunk.data.get() + mark, m_chunk.size - mark);
        m_chunk.size -= mark;
    }
    const LineForm lineForm = lineFormFor(options, true);
    // The first chunks are converted here, one after the other; a source
    // longer than that goes on over the workers. Starting them costs more
    // than a few chunks take (threads started and woken for each chunk).
    std::size_t skip = 0;
    std::size_t unskipped = 0;
    m_out.clear();
    m_lines.hold(true);
    const std::size_t alone = kChunksAlone * m_chunkSize;
    for (std::size_t converted = 0;;) {
        if (converted >= alone && m_workers > 0 && m_chunk.end != ChunkEnd::Source && !m_chunk.continues) {
            // What waits goes first: the pipeline writes on from there.
            writer.writeRaw(m_out);
            m_out.clear();
            if (writer.failed()) return false;
            chunks.setTarget(m_chunkSize);
            ChunkPipeline pipeline(options, m_workers, writer);
            if (pipeline.usable()) {
                pipeline.run(
                    m_chunk, chunks, [this] { return stopped(); }, watch);
                pipeline.keep(m_chunk);
                if (pipeline.outOfMemory()) throw std::bad_alloc();
                return pipeline.textEnded();
            }
            converted = 0;  // no workers to be had: on alone
        }
        // Without workers, past the first chunks, chunks of the workers' size:
        // each page is written in one run, from the buffer the loop wrote it into.
        if (m_workers == 0 && converted < alone && converted + m_chunk.size >= alone)
            chunks.setTarget(m_chunkSize);
        converted += m_chunk.size;
        std::string_view held;
        const bool ended = convertChunk(m_chunk, m_lines, options, lineForm, m_out, skip, unskipped, &held);
        if (held.empty()) {
            writer.writeRaw(std::string_view(m_out).substr(skip));
            m_out.clear();
        } else {
            writer.writeRaw(held.substr(skip));
            m_lines.dropHeld();
        }
        const bool last = ended || m_chunk.end == ChunkEnd::Source;
        if (ended) return true;
        if (writer.failed() || last || stopped()) return false;
        if (!chunks.next(m_chunk)) return false;
        if (watch) watch->see(m_chunk);
    }
}

char* RowConverter::judgingBuffer(std::size_t size) {
    if (m_judgingSize < size) {
        m_judging.reset();
        m_judging = std::make_unique<char[]>(size);
        m_judgingSize = size;
    }
    return m_judging.get();
}

os::Outcome RowConverter::judgeInParts(const std::string& path, std::uint64_t start, std::uint64_t end,
                                       std::size_t parts, bool& utf8, bool& whole) {
    std::vector<JudgedPart> judged(parts);
    const std::uint64_t share = (end - start) / parts;
    for (std::size_t i = 0; i < parts; ++i) {
        judged[i].from = start + i * share;
        judged[i].to = i + 1 == parts ? end : start + (i + 1) * share;
        judged[i].first = i == 0;
    }
    {
        std::vector<std::jthread> threads;
        std::size_t onThreads = 0;
        try {
            for (; onThreads + 1 < parts; ++onThreads)
                threads.emplace_back([&, i = onThreads + 1] { judgePart(path, end, judged[i]); });
        } catch (const std::system_error&) {
        }
        judgePart(path, end, judged[0]);
        // Without threads to be had, the rest here.
        for (std::size_t i = onThreads + 1; i < parts; ++i) judgePart(path, end, judged[i]);
    }
    bool valid = true, hasLong = false, high = false;
    for (const JudgedPart& part : judged) {
        if (part.error) return *part.error;
        valid = valid && part.valid;
        hasLong = hasLong || part.hasLong;
        high = high || part.high;
        if (part.ended) break;
    }
    utf8 = SourceCheck::choosesUtf8(judged[0].byteOrderMark, valid, hasLong);
    // Valid UTF-8 of two-byte characters, chosen as code page 932, may hold
    // what code page 932 lacks: that is asked of the whole text again.
    whole = utf8 || !valid || !high;
    return {};
}

os::Outcome RowConverter::judgeWhole(TextReader& reader, os::Descriptor source, const std::string* path,
                                     bool& utf8, bool& misread) {
    utf8 = false;
    misread = false;
    const os::Expected<os::FileStatus> status = os::statusOf(source);
    if (!status) return status.error();
    SourceCheck check(true);
    if (status.value().type == os::FileType::Regular) {
        // Read where the reader will start (standard input redirected from a
        // file may have been read into), leaving its position as it is.
        const os::Expected<std::uint64_t> start = os::positionOf(source);
        std::uint64_t at = start ? start.value() : 0;
        // A large file in parts on the row's workers, as many as it is worth.
        const std::uint64_t size = status.value().size > at ? status.value().size - at : 0;
        const std::size_t parts = static_cast<std::size_t>(
            std::min<std::uint64_t>(m_workers + 1, size / (kJudgingPartChunks * m_chunkSize)));
        if (parts > 1 && path) {
            bool whole = false;
            if (os::Outcome judged = judgeInParts(*path, at, at + size, parts, utf8, whole); !judged)
                return judged;
            if (whole) return {};
        }
        for (std::size_t size = kFirstJudgingRead;; size = kJudgingRead) {
            char* buffer = judgingBuffer(size);
            const os::Expected<std::size_t> n = os::readAt(source, buffer, size, at);
            if (!n) return n.error();
            if (n.value() == 0 || feedText(check, {buffer, n.value()}) || check.settled()) break;
            at += n.value();
        }
        check.finish();
        utf8 = check.isUtf8();
        misread = !utf8 && check.looksMisread();
        return {};
    }
    // What cannot be read twice (a pipe, a terminal) is kept in a scratch
    // file as it is judged, and converted from there.
    const os::Expected<os::Descriptor> scratch = os::createScratchFile();
    if (!scratch) return scratch.error();
    const auto spool = [&]() -> os::Outcome {
        for (std::size_t size = kFirstJudgingRead;; size = kJudgingRead) {
            char* buffer = judgingBuffer(size);
            const os::Expected<std::size_t> n = os::read(source, buffer, size);
            if (!n) return n.error();
            if (n.value() == 0) return {};
            const std::string_view bytes(buffer, n.value());
            const std::size_t end = bytes.find('\x1A');
            // Nothing after the 0x1A is text: it is neither read on nor kept.
            const std::string_view kept = bytes.substr(0, end == std::string_view::npos ? end : end + 1);
            if (os::Outcome written = os::writeAll(scratch.value(), kept.data(), kept.size()); !written)
                return written;
            if (feedText(check, kept)) return {};
        }
    };
    os::Outcome spooled = spool();
    if (spooled) spooled = os::seekTo(scratch.value(), 0);
    if (!spooled) {
        (void)os::close(scratch.value());
        return spooled;
    }
    check.finish();
    utf8 = check.isUtf8();
    misread = !utf8 && check.looksMisread();
    if (!reader.attach(scratch.value())) return os::lastError();
    return {};
}

Status RowConverter::convert(const ConversionOptions& options, const std::string& outputFolder,
                             const ConversionItem& row, PageFile& page, bool mayBeItsOwnSource) {
    const std::string outputPath = outputPathOf(outputFolder, row);
    // Writing the output in place would empty the source before it is read.
    if (mayBeItsOwnSource && sameFile(row, outputPath)) return msg::sameAsSourceFailure(outputPath);

    m_misread = false;
    TextReader reader;
    const os::Expected<os::Descriptor> source =
        row.sourceDescriptor >= 0 ? os::duplicate(row.sourceDescriptor) : os::openForReading(row.sourcePath);
    if (!source || !reader.attach(source.value())) return msg::cannotOpenFile(row.sourcePath, errno);
    // Automatic input: the whole text chooses the encoding before the page
    // is begun. Code page 932 input is watched for a UTF-8 text as it is read.
    ConversionOptions rowOptions;
    const InputEncoding asked = options.input;
    if (asked == InputEncoding::Automatic) {
        bool utf8 = false;
        const std::string* path = row.sourceDescriptor >= 0 ? nullptr : &row.sourcePath;
        if (const os::Outcome judged = judgeWhole(reader, source.value(), path, utf8, m_misread); !judged)
            return msg::readFailure(row.sourcePath, judged.error().code);
        rowOptions = options;
        rowOptions.input = utf8 ? InputEncoding::Utf8 : InputEncoding::Cp932;
    }
    const ConversionOptions& used = asked == InputEncoding::Automatic ? rowOptions : options;
    MisreadWatch watch;
    const bool created =
        row.outputDescriptor >= 0 ? attachCopy(page, row.outputDescriptor) : page.open(outputPath);
    if (!created) return msg::cannotOpenFile(outputPath, errno);
    TextWriter& writer = page.writer();

    // Head and tail go through the text-mode translation; the body's line
    // forms already end in CR LF. Running out of memory fails the row like
    // a read error.
    bool outOfMemory = false;
    bool textEnded = false;
    try {
        m_out.clear();
        appendHead(m_out, used, row.pageTitle);
        writer.write(m_out);
        textEnded = writeBody(used, reader, writer, asked == InputEncoding::Cp932 ? &watch : nullptr);
        m_out.clear();
        appendTail(m_out, used);
        writer.write(m_out);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    // What the file holds after a 0x1A is no text, a read error there none of the text's.
    const bool readFailed = (reader.failed() && !textEnded) || outOfMemory;
    reader.close();
    const bool written = page.close();
    m_lines.trimBuffers(kKeepCapacity);
    for (std::string* buffer : {&m_out, &m_carry}) {
        if (buffer->capacity() > kKeepCapacity) std::string().swap(*buffer);
    }
    if (m_chunk.capacity > std::max(kKeepCapacity, m_chunkSize)) m_chunk.release();

    if (asked == InputEncoding::Cp932) m_misread = watch.misread();
    if (written && !readFailed && !stopped()) return success();
    page.discard();
    if (stopped()) return msg::readFailure(row.sourcePath, ECANCELED);
    return written ? msg::readFailure(row.sourcePath, reader.error())
                   : msg::writeFailure(outputPath, writer.error());
}

Status RowConverter::convert(const ConversionOptions& options, const std::string& outputFolder,
                             const ConversionItem& row) {
    PageFile page;
    if (Status staged = convert(options, outputFolder, row, page); !staged) return staged;
    if (!page.commit()) return msg::writeFailure(outputPathOf(outputFolder, row), errno);
    return success();
}

Status convertRow(const ConversionOptions& options, const std::string& outputFolder,
                  const ConversionItem& row) {
    RowConverter converter;
    return converter.convert(options, outputFolder, row);
}

}  // namespace korimbe
