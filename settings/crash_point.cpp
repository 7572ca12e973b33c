/*
 * Stops the process dead at the step set in g_crashAt, running no destructors or exit handlers.
 */
#include "settings/crash_point.h"

#ifdef KORIMBE_CRASH_POINTS
#include <signal.h>
#include <unistd.h>

namespace korimbe::detail {

CrashStep g_crashAt = CrashStep::None;

void crashPoint(CrashStep step) {
    if (step == g_crashAt) ::kill(::getpid(), SIGKILL);
}

}  // namespace korimbe::detail
#endif
