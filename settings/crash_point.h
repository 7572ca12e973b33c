// Test-only crash points in the rewrite of a store file. They exist only in
// the copy of the store that the crash tests build with KORIMBE_CRASH_POINTS;
// everywhere else crashPoint() is an empty inline function.
#pragma once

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
#else
inline void crashPoint(CrashStep) {}
#endif

}  // namespace korimbe::detail
