#include "os/interrupt.h"

#include <atomic>
#include <csignal>

#include "os/win32/win32.h"

namespace korimbe::os {

namespace {

void (*g_onInterrupt)(int) = nullptr;
std::atomic_flag g_taken = ATOMIC_FLAG_INIT;

// The system runs this on a thread of its own, as the POSIX side's waiting
// thread does.
BOOL WINAPI onConsoleEvent(DWORD event) {
    // Ctrl-C and Ctrl-Break as SIGINT; closing the console, logging off and
    // shutting down as SIGTERM (the system ends the process soon after a
    // close in any case).
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    if (g_taken.test_and_set()) {
        for (;;) Sleep(INFINITE);  // the first interrupt is ending the process
    }
    if (g_onInterrupt) g_onInterrupt(signal);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
    return TRUE;
}

}  // namespace

void endOnInterrupt(void (*onInterrupt)(int signal)) {
    g_onInterrupt = onInterrupt;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void waitForTheEnd() {
    for (;;) Sleep(INFINITE);
}

}  // namespace korimbe::os
