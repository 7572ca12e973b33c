#include "convert/row_converter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "convert/document.h"
#include "convert/encoding.h"
#include "convert/messages.h"
#include "settings/messages.h"
#include "settings/text_stream.h"

namespace korimbe {

namespace {

// Buffers grown past this by one very long line are given back after the row.
constexpr std::size_t kKeepCapacity = 1024 * 1024;

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Device and inode of what a row reads or writes; false for nothing there yet.
bool identify(int descriptor, const std::string& path, struct stat& info) {
    return descriptor >= 0 ? ::fstat(descriptor, &info) == 0 : ::stat(path.c_str(), &info) == 0;
}

// Whether writing the row's page would destroy its source, or read back what
// it writes (standard output appended to the source). A terminal that is
// both read and written holds nothing to destroy.
bool sameFile(const ConversionItem& row, const std::string& outputPath) {
    struct stat source {
    }, output{};
    if (!identify(row.sourceDescriptor, row.sourcePath, source) ||
        !identify(row.outputDescriptor, outputPath, output))
        return false;
    if (source.st_dev != output.st_dev || source.st_ino != output.st_ino) return false;
    return (row.sourceDescriptor < 0 && row.outputDescriptor < 0) || S_ISREG(source.st_mode);
}

// Streams close what they read or write: they get a copy of the caller's
// descriptor. False, errno telling why, when it cannot be opened.
template <class Stream>
bool attachCopy(Stream& stream, int descriptor) {
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    return copy >= 0 && stream.attach(copy);
}

// The next run of whole lines: at least target bytes unless the source ends
// first. The bytes after its last line feed wait in carry for the next chunk.
// A chunk that holds no line feed is cut where it is (open): it ends inside
// a line longer than a chunk, and the next one goes on with that line.
bool readChunk(TextReader& reader, std::string& chunk, std::string& carry, std::size_t target, bool& open) {
    // Each buffer keeps its capacity from chunk to chunk: no reallocation,
    // no fresh pages once the first chunks are through; a small source
    // never asks for more than its own size.
    chunk.assign(carry);
    carry.clear();
    open = false;
    for (;;) {
        if (chunk.size() >= target) {
            const std::size_t lf = chunk.rfind('\n');
            if (lf != std::string::npos) {
                carry.assign(chunk, lf + 1, std::string::npos);
                chunk.resize(lf + 1);
            } else {
                open = true;
            }
            return true;
        }
        const std::string_view block = reader.readBlock();
        if (block.empty()) return !chunk.empty();
        chunk.append(block);
    }
}

// Chunks converted on worker threads and written in source order by a
// thread of their own, so that reading, converting and writing overlap. A
// chunk that starts at a line and ends after a line feed leaves the
// character loop without state, so each is converted on its own. The chunks
// of a line longer than a chunk depend on each other: the reading thread
// converts them itself, in order.
class ChunkPipeline {
public:
    // The writer is used only by the pipeline until run returns.
    ChunkPipeline(const Setting& setting, DocumentForm form, unsigned workers, TextWriter& writer)
        : m_setting(setting), m_form(form), m_slots(workers + 2) {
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

    // first and second are the source's first two chunks (open as
    // readChunk says); carry what follows.
    void run(TextReader& reader, std::string& first, bool firstOpen, std::string& second, bool secondOpen,
             std::string& carry, std::size_t chunkSize) {
        std::size_t issued = 0;
        bool midLine = false;  // the next chunk goes on with a line
        for (int k = 0; !m_writeFailed.load(std::memory_order_relaxed) && !outOfMemory(); ++k) {
            Slot& slot = acquire(issued);
            bool open = k == 0 ? firstOpen : secondOpen;
            if (k < 2) {
                slot.input.swap(k == 0 ? first : second);
            } else if (!readChunk(reader, slot.input, carry, chunkSize, open)) {
                // The source ends inside a line: its end is written last.
                if (midLine) {
                    m_lines.finish(slot.output);
                    markReady(slot);
                    ++issued;
                }
                break;
            }
            if (!open && !midLine) {
                issue(issued++);
                continue;
            }
            if (!midLine) m_lines.configure(m_setting, m_form, true);
            m_lines.feed(slot.input, slot.output);
            if (!open) m_lines.finish(slot.output);
            midLine = open;
            markReady(slot);
            ++issued;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_issued = issued;
            m_allIssued = true;
        }
        m_slotDone.notify_all();
        m_output.join();
    }

private:
    struct Slot {
        std::string input;
        std::string output;
        bool ready = false;
    };

    // The slot for chunk number sequence, once the chunk that used it
    // before is written.
    Slot& acquire(std::size_t sequence) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_slotFree.wait(lock, [&] { return m_written + m_slots.size() > sequence; });
        Slot& slot = m_slots[sequence % m_slots.size()];
        slot.output.clear();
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
                lines.configure(m_setting, m_form, true);
                lines.feed(slot.input, slot.output);
                lines.finish(slot.output);
            } catch (const std::bad_alloc&) {
                m_outOfMemory.store(true);
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot.ready = true;
            }
            m_slotDone.notify_all();
        }
    }

    // Every chunk handed out is waited for, even after a write failed, so
    // that no worker is left with a slot when the pipeline goes away.
    void writeChunks(TextWriter& writer) {
        for (std::size_t sequence = 0;; ++sequence) {
            Slot& slot = m_slots[sequence % m_slots.size()];
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_slotDone.wait(lock, [&] { return slot.ready || (m_allIssued && sequence >= m_issued); });
                if (!slot.ready) return;
            }
            // After a failure the page is removed: what follows is not written.
            if (!outOfMemory()) writer.writeRaw(slot.output);
            if (writer.failed()) m_writeFailed.store(true, std::memory_order_relaxed);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot.ready = false;
                m_written = sequence + 1;
            }
            m_slotFree.notify_one();
        }
    }

    const Setting& m_setting;
    const DocumentForm m_form;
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
    LineAssembler m_lines;  // the reading thread's, for the chunks of long lines
    std::thread m_output;
    std::vector<std::thread> m_threads;
};

}  // namespace

unsigned RowConverter::defaultWorkers() {
    static const unsigned workers = [] {
        const unsigned processors = std::thread::hardware_concurrency();
        return processors <= 2 ? 0 : std::min(8u, processors - 1);
    }();
    return workers;
}

void RowConverter::writeBody(const Setting& rowSetting, DocumentForm form, TextReader& reader,
                             TextWriter& writer) {
    m_carry.clear();
    bool open = false;
    if (!readChunk(reader, m_chunk, m_carry, m_chunkSize, open)) return;
    std::string second;
    bool secondOpen = false;
    const bool more = readChunk(reader, second, m_carry, m_chunkSize, secondOpen);
    // A source that cannot be read twice is judged by its first chunks.
    Setting judged;
    const bool judge = inputEncodingOf(rowSetting) == InputEncoding::Automatic;
    if (judge) {
        SourceCheck check;
        check.feed(m_chunk);
        check.feed(second);
        if (!more) check.finish();
        judged = rowSetting;
        judged.inputEncoding = check.isUtf8() ? "2" : "1";
    }
    const Setting& setting = judge ? judged : rowSetting;
    if (inputEncodingOf(setting) == InputEncoding::Utf8 && m_chunk.starts_with(utf8::kByteOrderMark))
        m_chunk.erase(0, utf8::kByteOrderMark.size());
    if (more && m_workers > 0) {
        ChunkPipeline pipeline(setting, form, m_workers, writer);
        if (pipeline.usable()) {
            pipeline.run(reader, m_chunk, open, second, secondOpen, m_carry, m_chunkSize);
            if (pipeline.outOfMemory()) throw std::bad_alloc();
            return;
        }
    }
    // One chunk, or no workers: convert here. A chunk that ends inside a
    // line leaves its state to the next.
    m_lines.configure(setting, form, true);
    bool pending = more;
    for (;;) {
        m_out.clear();
        m_lines.feed(m_chunk, m_out);
        if (!open) m_lines.finish(m_out);
        writer.writeRaw(m_out);
        if (writer.failed()) return;
        if (pending) {
            m_chunk.swap(second);
            open = secondOpen;
            pending = false;
        } else if (const bool midLine = open; !readChunk(reader, m_chunk, m_carry, m_chunkSize, open)) {
            if (midLine) {  // the source ended inside a line
                m_out.clear();
                m_lines.finish(m_out);
                writer.writeRaw(m_out);
            }
            return;
        }
    }
}

Status RowConverter::convert(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                             const ConversionItem& row, PageFile& page) {
    const std::string outputPath = outputPathOf(outputFolder, row);
    // Writing the output in place would empty the source before it is read.
    if (sameFile(row, outputPath)) return msg::sameAsSourceFailure(outputPath);

    TextReader reader;
    const bool opened =
        row.sourceDescriptor >= 0 ? attachCopy(reader, row.sourceDescriptor) : reader.open(row.sourcePath);
    if (!opened) return msg::cannotOpenFile(row.sourcePath, errno);
    // Automatic input: a file is read through once to choose its encoding
    // (what cannot be read twice is decided on its first chunks).
    Setting rowSetting;
    const bool prescan = inputEncodingOf(setting) == InputEncoding::Automatic && row.sourceDescriptor < 0 &&
                         isRegularFile(row.sourcePath);
    if (prescan) {
        SourceCheck check;
        if (!checkSource(row.sourcePath, check)) return msg::readFailure(row.sourcePath, errno);
        rowSetting = setting;
        rowSetting.inputEncoding = check.isUtf8() ? "2" : "1";
    }
    const Setting& used = prescan ? rowSetting : setting;
    const bool created =
        row.outputDescriptor >= 0 ? attachCopy(page, row.outputDescriptor) : page.open(outputPath);
    if (!created) return msg::cannotOpenFile(outputPath, errno);
    TextWriter& writer = page.writer();

    // Head and tail go through the text-mode translation; the body's line
    // forms already end in CR LF. Running out of memory fails the row like
    // a read error.
    bool outOfMemory = false;
    try {
        m_out.clear();
        appendHead(m_out, form, row.pageTitle, used);
        writer.write(m_out);
        writeBody(used, form, reader, writer);
        m_out.clear();
        appendTail(m_out, form, used);
        writer.write(m_out);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    const bool readFailed = reader.failed() || outOfMemory;
    reader.close();
    const bool written = page.close();
    m_lines.trimBuffers(kKeepCapacity);
    for (std::string* buffer : {&m_out, &m_chunk, &m_carry}) {
        if (buffer->capacity() > kKeepCapacity) std::string().swap(*buffer);
    }

    if (written && !readFailed) return success();
    page.discard();
    return written ? msg::readFailure(row.sourcePath, reader.error())
                   : msg::writeFailure(outputPath, writer.error());
}

Status RowConverter::convert(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                             const ConversionItem& row) {
    PageFile page;
    if (Status staged = convert(setting, form, outputFolder, row, page); !staged) return staged;
    if (!page.commit()) return msg::writeFailure(outputPathOf(outputFolder, row), errno);
    return success();
}

Status convertRow(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                  const ConversionItem& row) {
    RowConverter converter;
    return converter.convert(setting, form, outputFolder, row);
}

}  // namespace korimbe
