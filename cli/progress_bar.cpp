#include "cli/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cli/system.h"
#include "os/read_count.h"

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

int terminalColumns() { return system::errorColumns().value_or(80); }

bool dumbTerminal() {
    const char* term = std::getenv("TERM");
    return term && std::strcmp(term, "dumb") == 0;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled, std::size_t rows, std::uint64_t bytes)
    : m_enabled(enabled && rows > 0), m_dumb(dumbTerminal()), m_rows(rows), m_bytes(bytes) {
    std::lock_guard lock(m_mutex);
    if (!m_enabled) return;
    // Rows finish only at their end; the sources being read move the bar
    // in between, so that one large file shows its progress too.
    if (const auto start = os::bytesReadSoFar(); start && m_bytes > 0) {
        m_canCountReads = true;
        m_readAtStart = start->bytes;
        m_ownReads = start->answer;
    }
    draw(true);
    m_ticker = std::jthread([this](const std::stop_token& stop) { tick(stop); });
}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::tick(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, stop, kRedrawInterval, [] { return false; })) {
        if (stop.stop_requested()) return;
        draw(false);
    }
}

std::uint64_t ProgressBar::bytesRead() {
    if (!m_canCountReads) return 0;
    const auto now = os::bytesReadSoFar();
    if (!now) return 0;
    m_ownReads += now->answer;
    const std::uint64_t others = m_readAtStart + m_ownReads;
    return now->bytes > others ? now->bytes - others : 0;
}

void ProgressBar::rowDone(std::uint64_t bytes) {
    std::lock_guard lock(m_mutex);
    ++m_rowsDone;
    m_bytesDone += bytes;
    draw(m_rowsDone == m_rows);
}

void ProgressBar::clear() {
    m_ticker.request_stop();
    if (m_ticker.joinable()) m_ticker.join();
    std::lock_guard lock(m_mutex);
    m_cleared = true;
    if (!m_shown) return;
    if (m_dumb)
        std::fputs(("\r" + std::string(m_lineLength, ' ') + "\r").c_str(), stderr);
    else
        std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

void ProgressBar::draw(bool force) {
    if (!m_enabled || m_cleared) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_shown && now - m_lastDraw < kRedrawInterval) return;
    m_lastDraw = now;

    // Reads count for the rows still running; a row's whole size counts once
    // it is done (reading may stop short of the end, at a 0x1A).
    m_bytesShown = std::max({m_bytesShown, m_bytesDone, std::min(bytesRead(), m_bytes)});
    // By bytes when there are any, so one large file among small ones weighs
    // what it costs.
    const double done = m_bytes > 0 ? static_cast<double>(m_bytesShown) / static_cast<double>(m_bytes)
                                    : static_cast<double>(m_rowsDone) / static_cast<double>(m_rows);
    const std::string figures = std::to_string(m_rowsDone) + "/" + std::to_string(m_rows) +
                                (m_rows == 1 ? " file, " : " files, ") + mebibytes(m_bytesShown) + "/" +
                                mebibytes(m_bytes) + " MiB";
    std::string line;
    // A line that wraps could not be drawn over: the bar goes first.
    if (terminalColumns() > static_cast<int>(figures.size()) + kBarWidth + 3) {
        const int filled = static_cast<int>(std::lround(std::min(done, 1.0) * kBarWidth));
        line += '[';
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
        line += "] ";
    }
    line += figures;
    const std::size_t length = line.size();
    if (m_dumb) {
        // Spaces wipe what a longer line before left over.
        if (length < m_lineLength) line.append(m_lineLength - length, ' ');
    } else {
        line += "\x1b[K";
    }
    m_lineLength = std::max(m_lineLength, length);
    std::fputs(("\r" + line).c_str(), stderr);
    std::fflush(stderr);
    m_shown = true;
}

}  // namespace korimbe::cli
