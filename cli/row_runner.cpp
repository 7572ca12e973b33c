#include "cli/row_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "convert/row_converter.h"

namespace korimbe::cli {

namespace {

// For each row, the index of the previous row with the same output file, or
// -1. Files are told apart by their absolute, normalised path: the outputs do
// not exist yet, so they cannot be compared as files.
std::vector<long> previousWriters(const std::string& outputFolder, const std::vector<ConversionItem>& rows) {
    std::vector<long> previous(rows.size(), -1);
    std::map<std::string, long> last;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(outputFolder + rows[i].outputName, error);
        const std::string key = error ? outputFolder + rows[i].outputName : path.lexically_normal().string();
        if (auto [it, inserted] = last.try_emplace(key, static_cast<long>(i)); !inserted) {
            previous[i] = it->second;
            it->second = static_cast<long>(i);
        }
    }
    return previous;
}

// Extra workers for each row thread's converter: the processors are shared
// out among the row threads, so that a few large rows still use the idle
// cores, and many rows on as many threads as cores run one thread each.
unsigned workersPerRow(std::size_t threads) {
    const std::size_t processors = std::thread::hardware_concurrency();
    const std::size_t share = threads == 0 ? processors : processors / threads;
    return share <= 1 ? 0
                      : std::min<unsigned>(RowConverter::defaultWorkers(), static_cast<unsigned>(share - 1));
}

}  // namespace

std::optional<RowFailure> convertRows(const Setting& setting, DocumentForm form,
                                      const std::string& outputFolder,
                                      const std::vector<ConversionItem>& rows, int jobs,
                                      const std::function<void(std::size_t row)>& onRowDone) {
    const std::size_t count = rows.size();
    std::optional<RowFailure> failure;
    if (jobs <= 1 || count <= 1) {
        // Alone, a row may spread a large source over the engine's workers.
        RowConverter converter;
        for (std::size_t i = 0; i < count; ++i) {
            const Status status = converter.convert(setting, form, outputFolder, rows[i]);
            if (!status) return RowFailure{i, status.failure()};
            onRowDone(i);
        }
        return failure;
    }

    const std::vector<long> previous = previousWriters(outputFolder, rows);
    std::vector<char> finished(count, 0);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable rowFinished;

    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
    const unsigned rowWorkers = workersPerRow(threads);
    auto worker = [&] {
        // Its buffers stay from row to row.
        RowConverter converter(rowWorkers);
        while (!stop.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count || stop.load()) return;
            if (previous[i] >= 0) {
                // The earlier writer was handed out before this row, so it is
                // running or done: waiting cannot deadlock.
                std::unique_lock lock(mutex);
                rowFinished.wait(
                    lock, [&] { return finished[static_cast<std::size_t>(previous[i])] || stop.load(); });
                if (stop.load()) {
                    finished[i] = 1;
                    rowFinished.notify_all();
                    return;
                }
            }
            const Status status = converter.convert(setting, form, outputFolder, rows[i]);
            if (status) onRowDone(i);
            std::lock_guard lock(mutex);
            if (!status) {
                if (!failure || failure->row > i) failure = RowFailure{i, status.failure()};
                stop.store(true);
            }
            finished[i] = 1;
            rowFinished.notify_all();
        }
    };

    std::vector<std::jthread> pool;
    pool.reserve(threads);
    try {
        for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // The system gives fewer threads than asked for: go on with those.
    }
    if (pool.empty()) worker();
    pool.clear();  // joins
    return failure;
}

}  // namespace korimbe::cli
