/*
 * Kills the process at the one step chosen in g_crashAt, so that a store rewrite stops exactly
 * there.
 */
#include "base/crash_point.h"

#ifdef KORIMBE_CRASH_POINTS
#include "os/temporary_files.h"

namespace korimbe::detail {

CrashStep g_crashAt = CrashStep::None;

void crashPoint(CrashStep step) {
    if (step == g_crashAt) os::killThisProcess();
}

std::size_t writeBytes(const char* data, std::size_t size, std::FILE* file) {
    if (g_crashAt != CrashStep::HalfWritten || size < 2) return std::fwrite(data, 1, size, file);
    std::fwrite(data, 1, size / 2, file);
    // SIGKILL would discard bytes still held in stdio's buffer.
    std::fflush(file);
    crashPoint(CrashStep::HalfWritten);
    return 0;
}

}  // namespace korimbe::detail
#endif
