// A one-line progress bar on standard error: files done of all files and the
// bytes of their sources. Safe to call from several conversion threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace korimbe::cli {

class ProgressBar {
public:
    // A disabled bar draws nothing (quiet, or standard error is no terminal).
    // bytes is the size of all sources.
    ProgressBar(bool enabled, std::size_t rows, std::uint64_t bytes);
    ~ProgressBar();

    void rowDone(std::uint64_t bytes);
    // Removes the bar for good, so that a message can take its line.
    void clear();

private:
    void draw(bool force);
    void tick(const std::stop_token& stop);
    std::uint64_t bytesRead();

    const bool m_enabled;
    const bool m_dumb;  // TERM=dumb: no cursor controls
    const std::size_t m_rows;
    const std::uint64_t m_bytes;
    std::size_t m_rowsDone = 0;
    std::uint64_t m_bytesDone = 0;   // sources of the rows done
    std::uint64_t m_bytesShown = 0;  // never goes back
    std::uint64_t m_readAtStart = 0;
    std::uint64_t m_ownReads = 0;
    bool m_canCountReads = false;
    bool m_shown = false;
    bool m_cleared = false;
    std::size_t m_lineLength = 0;
    std::chrono::steady_clock::time_point m_lastDraw{};
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_ticker;  // last: it uses everything above
};

}  // namespace korimbe::cli
