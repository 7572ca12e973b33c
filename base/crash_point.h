// Test-only crash points in the rewrite of a store file. They exist only in
// the copy of the store that the crash tests build with KORIMBE_CRASH_POINTS;
// everywhere else crashPoint() is an empty inline function and writeBytes()
// is fwrite.
#pragma once

#include <cstddef>
#include <cstdio>

namespace korimbe::detail {

enum class CrashStep {
    None,
    Opened,        // the work file was created, nothing written
    HalfWritten,   // part of the new content is in the work file
    Synced,        // all of it is in the work file and on the device
    BeforeRename,  // the work file is closed, the old file still in place
    Renamed,       // the work file has taken the old file's name
};

#ifdef KORIMBE_CRASH_POINTS
// The step at which the process kills itself with SIGKILL; None by default.
extern CrashStep g_crashAt;
void crashPoint(CrashStep step);
// fwrite, except that at HalfWritten the process dies after half the bytes.
std::size_t writeBytes(const char* data, std::size_t size, std::FILE* file);
#else
inline void crashPoint(CrashStep) {}
inline std::size_t writeBytes(const char* data, std::size_t size, std::FILE* file) {
    return std::fwrite(data, 1, size, file);
}
#endif

}  // namespace korimbe::detail
