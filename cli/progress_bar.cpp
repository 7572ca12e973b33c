#include "cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace korimbe::cli {

namespace {

constexpr int kBarWidth = 30;
// Redrawing for each of a thousand small files would cost more than the files.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string mebibytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

int terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled, std::size_t rows, std::uint64_t bytes)
    : m_enabled(enabled && rows > 0), m_rows(rows), m_bytes(bytes) {
    std::lock_guard lock(m_mutex);
    draw(true);
}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::rowDone(std::uint64_t bytes) {
    std::lock_guard lock(m_mutex);
    ++m_rowsDone;
    m_bytesDone += bytes;
    draw(m_rowsDone == m_rows);
}

void ProgressBar::clear() {
    std::lock_guard lock(m_mutex);
    if (!m_shown) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

void ProgressBar::draw(bool force) {
    if (!m_enabled) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_shown && now - m_lastDraw < kRedrawInterval) return;
    m_lastDraw = now;

    // By bytes when there are any, so one large file among small ones weighs
    // what it costs.
    const double done = m_bytes > 0 ? static_cast<double>(m_bytesDone) / static_cast<double>(m_bytes)
                                    : static_cast<double>(m_rowsDone) / static_cast<double>(m_rows);
    const std::string figures = std::to_string(m_rowsDone) + "/" + std::to_string(m_rows) + " files, " +
                                mebibytes(m_bytesDone) + "/" + mebibytes(m_bytes) + " MiB";
    std::string line = "\r";
    // A line that wraps could not be drawn over: the bar goes first.
    if (terminalColumns() > static_cast<int>(figures.size()) + kBarWidth + 3) {
        const int filled = static_cast<int>(std::lround(std::min(done, 1.0) * kBarWidth));
        line += '[';
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
        line += "] ";
    }
    line += figures + "\x1b[K";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_shown = true;
}

}  // namespace korimbe::cli
