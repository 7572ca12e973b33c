#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "convert/page/page_file.h"
#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "os/file_identity.h"
#include "os/path.h"
#include "os/processors.h"
#include "settings/settings_file.h"

namespace korimbe {

namespace {

constexpr long kNone = -1;
constexpr std::chrono::milliseconds kWaitingInterval{50};

// Each key is built by appending: GCC 12 sees an overlap in "x" + string that is not there.
std::string tagged(char tag, const std::string& text) {
    std::string key(1, tag);
    key += text;
    return key;
}

std::string inodeKey(const os::FileStatus& info) {
    return tagged('i', std::to_string(info.identity.device) + ":" + std::to_string(info.identity.file));
}

// What tells two spellings of one file apart from two files: device and inode
// of what exists, the canonical path of what does not exist yet. A descriptor
// (standard input redirected from a page, say) is the file it has open.
std::string fileKey(int descriptor, const std::string& path) {
    if (descriptor >= 0) {
        const os::Expected<os::FileStatus> info = os::statusOf(descriptor);
        return info ? inodeKey(info.value()) : tagged('d', std::to_string(descriptor));
    }
    if (const os::Expected<os::FileStatus> info = os::statusOf(path)) return inodeKey(info.value());
    std::error_code error;
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(os::toFilesystemPath(path), error);
    return tagged('p', error ? path : os::fromFilesystemPath(canonical));
}

// The files a row writes and reads.
struct RowFiles {
    std::string output;
    std::string source;
};

RowFiles filesOf(const std::string& outputFolder, const ConversionItem& row) {
    return {fileKey(row.outputDescriptor, outputPathOf(outputFolder, row)),
            fileKey(row.sourceDescriptor, row.sourcePath)};
}

// For each row, the last earlier row that must be settled before it starts:
// one that writes its output, reads its output, or writes its source. Reading
// the same source twice needs no order.
std::vector<long> earlierDependencies(const std::vector<RowFiles>& files) {
    std::vector<long> dependency(files.size(), kNone);
    std::unordered_map<std::string, long> lastWriter, lastReader;
    lastWriter.reserve(files.size());
    lastReader.reserve(files.size());
    auto latest = [](const std::unordered_map<std::string, long>& last, const std::string& key) {
        const auto it = last.find(key);
        return it == last.end() ? kNone : it->second;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const RowFiles& f = files[i];
        dependency[i] = std::max(
            {latest(lastWriter, f.output), latest(lastReader, f.output), latest(lastWriter, f.source)});
        lastWriter[f.output] = static_cast<long>(i);
        lastReader[f.source] = static_cast<long>(i);
    }
    return dependency;
}

// Extra workers for each row thread's converter: the processors are shared
// out among the row threads, so that a few large rows still use the idle
// cores, and many rows on as many threads as cores run one thread each.
unsigned workersPerRow(std::size_t threads) {
    const std::size_t processors = processorCount();
    const std::size_t share = threads == 0 ? processors : processors / threads;
    return share <= 1 ? 0
                      : std::min<unsigned>(RowConverter::defaultWorkers(), static_cast<unsigned>(share - 1));
}

// The calling thread's waiting() calls, about every kWaitingInterval by the
// clock: rows that each take less than that must not keep the caller from
// them for the whole run.
class Waiting {
public:
    explicit Waiting(ProgressReceiver& progress) : m_progress(progress) {}

    // Waits on changed until done() holds, calling waiting() when due.
    template <class Done>
    void until(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, Done done) {
        while (!changed.wait_until(lock, m_next, done)) {
            lock.unlock();
            call();
            lock.lock();
        }
    }
    void ifDue() {
        if (std::chrono::steady_clock::now() >= m_next) call();
    }

private:
    void call() {
        m_progress.waiting();
        m_next = std::chrono::steady_clock::now() + kWaitingInterval;
    }

    ProgressReceiver& m_progress;
    std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now() + kWaitingInterval;
};

// The rows converted by a pool of threads into staged pages, which the pool
// threads commit in list order and the calling thread reports.
class ParallelRun {
public:
    ParallelRun(const ConversionOptions& conversion, const std::string& outputFolder,
                const std::vector<ConversionItem>& rows, std::size_t count, const RunOptions& options)
        : m_conversion(conversion),
          m_outputFolder(outputFolder),
          m_rows(rows),
          m_options(options),
          m_commitOnRowThreads(options.stop == nullptr),
          m_files(count),
          m_filesLeft(count),
          m_slots(count),
          m_lastToStart(count) {}

    // False when no thread could be started.
    bool start(std::size_t threads) {
        const unsigned rowWorkers = workersPerRow(threads);
        m_pool.reserve(threads);
        for (std::size_t t = 0; t < threads; ++t) {
            {
                std::lock_guard lock(m_mutex);
                ++m_working;
            }
            try {
                m_pool.emplace_back([this, rowWorkers] { work(rowWorkers); });
            } catch (const std::system_error&) {
                // The system gives fewer threads than asked for: go on with those.
                std::lock_guard lock(m_mutex);
                --m_working;
                break;
            }
        }
        if (m_pool.empty()) return false;
        // The files of every row are looked up on all threads at once, the
        // order among the rows then worked out here.
        identifyFiles();
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_filesLeft == 0; });
        }
        m_dependency = earlierDependencies(m_files);
        {
            std::lock_guard lock(m_mutex);
            m_ordered = true;
        }
        m_changed.notify_all();
        return true;
    }

    // Reports the rows in list order as they are committed.
    std::vector<RowFailure> settle(ProgressReceiver& progress) {
        std::vector<RowFailure> failures;
        Waiting waiting(progress);
        for (std::size_t reported = 0; reported < m_slots.size();) {
            std::size_t settled = 0;
            {
                std::unique_lock lock(m_mutex);
                waiting.until(lock, m_changed, [&] {
                    return m_settled > reported || m_options.stopped() ||
                           (!m_commitOnRowThreads && m_slots[reported].done);
                });
                if (m_settled == reported && !m_commitOnRowThreads) commitInOrder(lock, 1);
                settled = m_settled;
            }
            if (settled == reported) break;  // stopped
            bool goOn = true;
            for (; reported < settled && goOn; ++reported) {
                waiting.ifDue();
                const Slot& slot = m_slots[reported];
                if (slot.misread) progress.sourceMisread(reported);
                goOn = report(progress, reported, slot.result, failures) || m_options.keepGoing;
            }
            if (!goOn) break;
        }
        {
            std::unique_lock lock(m_mutex);
            m_commitsStopped = true;
            m_abandoned = true;
            m_lastToStart.store(0);
            m_changed.notify_all();
            // Rows that were running when a row failed finish first; the
            // caller is still called meanwhile.
            waiting.until(lock, m_changed, [&] { return m_working == 0; });
        }
        m_pool.clear();  // joins; pages left staged are discarded with their slots
        return failures;
    }

private:
    struct Slot {
        PageFile page;
        Status status = success();  // of the conversion
        Status result = success();  // of the commit too
        bool misread = false;
        bool done = false;
    };

    Status commit(Slot& slot, std::size_t row) {
        if (slot.status && !slot.page.commit())
            return msg::writeFailure(outputPathOf(m_outputFolder, m_rows[row]), errno);
        return slot.status;
    }

    void identifyFiles() {
        constexpr std::size_t kBlock = 64;
        std::size_t identified = 0;
        for (std::size_t first; (first = m_nextFiles.fetch_add(kBlock)) < m_files.size();) {
            const std::size_t end = std::min(first + kBlock, m_files.size());
            for (std::size_t i = first; i < end; ++i) m_files[i] = filesOf(m_outputFolder, m_rows[i]);
            identified += end - first;
        }
        if (identified == 0) return;
        bool all = false;
        {
            std::lock_guard lock(m_mutex);
            m_filesLeft -= identified;
            all = m_filesLeft == 0;
        }
        if (all) m_changed.notify_all();
    }

    void work(unsigned rowWorkers) {
        identifyFiles();
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_ordered; });
        }
        convertInTurn(rowWorkers);
        {
            std::lock_guard lock(m_mutex);
            --m_working;
        }
        m_changed.notify_all();
    }

    void convertInTurn(unsigned rowWorkers) {
        RowConverter converter(rowWorkers);  // its buffers stay from row to row
        converter.setStop(m_options.stop);
        for (;;) {
            if (m_options.stopped()) return;
            const std::size_t i = m_next.fetch_add(1);
            if (i >= m_slots.size() || i > m_lastToStart.load()) return;
            if (!waitForDependency(i)) return;
            // Distinct files by their identities are not looked up again.
            Status status = converter.convert(m_conversion, m_outputFolder, m_rows[i], m_slots[i].page,
                                              m_files[i].output == m_files[i].source);
            if (!status && !m_options.keepGoing) {
                // No later row is worth starting.
                std::size_t last = m_lastToStart.load();
                while (i < last && !m_lastToStart.compare_exchange_weak(last, i)) {
                }
            }
            std::unique_lock lock(m_mutex);
            m_slots[i].status = std::move(status);
            m_slots[i].misread = converter.sourceMisread();
            m_slots[i].done = true;
            if (m_commitOnRowThreads) {
                commitInOrder(lock, m_slots.size());
            } else {
                lock.unlock();
                m_changed.notify_all();
                lock.lock();
            }
            // The pages the commits replaced are freed here, beside the
            // commits that go on, not in the line of them.
            std::vector<std::size_t> replaced;
            replaced.swap(m_replaced);
            lock.unlock();
            for (const std::size_t row : replaced) m_slots[row].page.releaseReplaced();
        }
    }

    // Commits up to rows rows that are done, in list order, one thread at a
    // time. After a failure no later row is committed (unless the run keeps
    // going), nor after a stop.
    void commitInOrder(std::unique_lock<std::mutex>& lock, std::size_t rows) {
        if (m_committing) return;  // that thread takes this row too
        m_committing = true;
        const std::size_t first = m_settled;
        while (m_settled < m_slots.size() && m_settled - first < rows && m_slots[m_settled].done &&
               !m_commitsStopped) {
            const std::size_t i = m_settled;
            lock.unlock();
            const bool stopped = m_options.stopped();
            Status result = stopped ? success() : commit(m_slots[i], i);
            lock.lock();
            if (stopped) {
                m_commitsStopped = true;
                break;
            }
            if (!result && !m_options.keepGoing) m_commitsStopped = true;
            if (m_slots[i].result = std::move(result); m_slots[i].result) m_replaced.push_back(i);
            m_settled = i + 1;
        }
        m_committing = false;
        if (m_settled != first) m_changed.notify_all();
    }

    // The earlier row was handed out before this one, so it is running or
    // done: waiting cannot deadlock. False when the run was given up.
    bool waitForDependency(std::size_t row) {
        const long earlier = m_dependency[row];
        if (earlier == kNone) return true;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_settled > static_cast<std::size_t>(earlier) || m_abandoned; });
        return !m_abandoned;
    }

    static bool report(ProgressReceiver& progress, std::size_t row, const Status& result,
                       std::vector<RowFailure>& failures) {
        progress.rowSettled(row, result);
        if (!result) {
            failures.push_back({row, result.failure()});
            return false;
        }
        progress.stepDone();
        return true;
    }

    const ConversionOptions& m_conversion;
    const std::string& m_outputFolder;
    const std::vector<ConversionItem>& m_rows;
    const RunOptions m_options;
    // Without a stop to honour between a report and the next commit, the row
    // thread that finds the next row done commits it (and the rows after it
    // that are done) while the others go on: the calling thread only
    // reports. A run that may be stopped is committed by the calling thread,
    // a row after the report of the one before.
    const bool m_commitOnRowThreads;
    std::vector<RowFiles> m_files;
    std::atomic<std::size_t> m_nextFiles{0};
    std::size_t m_filesLeft;  // rows whose files are still to be looked up
    bool m_ordered = false;   // m_dependency is known
    std::vector<long> m_dependency;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;    // a row is done or settled, or the run given up
    std::size_t m_settled = 0;            // rows committed or failed, in list order
    bool m_committing = false;            // a row thread is committing
    bool m_commitsStopped = false;        // by a failure or a stop
    std::vector<std::size_t> m_replaced;  // committed rows whose old pages are still held
    bool m_abandoned = false;
    std::size_t m_working = 0;  // pool threads that have not returned
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_lastToStart;
    std::vector<std::jthread> m_pool;  // last: joined before the slots go
};

std::vector<RowFailure> convertInOrder(const ConversionOptions& conversion, const std::string& outputFolder,
                                       const std::vector<ConversionItem>& rows, std::size_t count,
                                       const RunOptions& options, ProgressReceiver& progress) {
    std::vector<RowFailure> failures;
    // Alone, a row may spread a large source over the engine's workers.
    RowConverter converter(workersPerRow(1));
    converter.setStop(options.stop);
    for (std::size_t i = 0; i < count && !options.stopped(); ++i) {
        const Status result = converter.convert(conversion, outputFolder, rows[i]);
        if (!result && options.stopped()) break;  // stopped, not failed
        if (converter.sourceMisread()) progress.sourceMisread(i);
        progress.rowSettled(i, result);
        if (result) {
            progress.stepDone();
            continue;
        }
        failures.push_back({i, result.failure()});
        if (!options.keepGoing) break;
    }
    return failures;
}

}  // namespace

Result<bool> loadRunSetting(const std::string& programFolder, const std::string& settingName,
                            Setting& runSetting) {
    Result<Lookup> lookup = SettingsFile(programFolder).find(settingName);
    if (!lookup) return lookup.failure();
    lookup.value().copyInto(runSetting);
    return lookup.value().found;
}

std::string outputPathOf(const std::string& outputFolder, const ConversionItem& row) {
    return row.outputDescriptor >= 0 ? row.outputName : outputFolder + row.outputName;
}

unsigned processorCount() { return os::processorCount(); }

int stepSizeFor(std::size_t rows) { return rows == 0 ? 0 : static_cast<int>(100 / rows); }

std::vector<RowFailure> convertRows(const ConversionOptions& conversion, const std::string& outputFolder,
                                    const std::vector<ConversionItem>& rows, const RunOptions& options,
                                    ProgressReceiver& progress) {
    const auto firstEmpty = std::find_if(rows.begin(), rows.end(),
                                         [](const ConversionItem& row) { return row.sourcePath.empty(); });
    const auto count = static_cast<std::size_t>(firstEmpty - rows.begin());
    std::vector<std::string> outputs;
    outputs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].outputDescriptor < 0) outputs.push_back(outputFolder + rows[i].outputName);
    }
    removeStalePages(outputs);

    if ((options.jobs > 1 && count > 1) || (options.offCallingThread && count > 0)) {
        ParallelRun run(conversion, outputFolder, rows, count, options);
        if (run.start(std::clamp<std::size_t>(options.jobs, 1, count))) return run.settle(progress);
    }
    return convertInOrder(conversion, outputFolder, rows, count, options, progress);
}

Status ConversionRun(const std::string& settingName, const std::string& outputFolder,
                     const std::vector<ConversionItem>& rows, const std::string& programFolder,
                     Setting& runSetting, ProgressReceiver& progress, const RunOptions& options) {
    if (Result<bool> loaded = loadRunSetting(programFolder, settingName, runSetting); !loaded)
        return loaded.failure();
    progress.stepSize(stepSizeFor(rows.size()));
    const Result<ConversionOptions> conversion = conversionOptions(runSetting, settingName);
    if (!conversion) return conversion.failure();
    const std::vector<RowFailure> failures =
        convertRows(conversion.value(), outputFolder, rows, options, progress);
    if (!failures.empty()) return failures.front().failure;
    progress.completed();
    return success();
}

}  // namespace korimbe
