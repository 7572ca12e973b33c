// A one-line progress bar on standard error: files done of all files and the
// bytes of their sources. Safe to call from several conversion threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace korimbe::cli {

class ProgressBar {
public:
    // A disabled bar draws nothing (quiet, or standard error is no terminal).
    ProgressBar(bool enabled, std::size_t rows, std::uint64_t bytes);
    ~ProgressBar();

    void rowDone(std::uint64_t bytes);
    // Removes the bar so that a message can take its line.
    void clear();

private:
    void draw(bool force);

    const bool m_enabled;
    const std::size_t m_rows;
    const std::uint64_t m_bytes;
    std::size_t m_rowsDone = 0;
    std::uint64_t m_bytesDone = 0;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
    std::mutex m_mutex;
};

}  // namespace korimbe::cli
