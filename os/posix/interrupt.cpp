/*
 * Blocks both signals, then has a detached thread collect the first one with sigwait, run the
 * callback and end the process.
 */
#include "os/interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace korimbe::os {

void endOnInterrupt(void (*onInterrupt)(int signal)) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    try {
        std::thread([signals, onInterrupt] {
            int signal = 0;
            while (::sigwait(&signals, &signal) != 0) {
            }
            // The signals stay blocked here, so a second Ctrl-C stays pending and cannot run
            // onInterrupt again.
            onInterrupt(signal);
            ::_exit(128 + signal);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to take them: the signals end the process as before.
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

void waitForTheEnd() {
    // pause returns after a handled signal, hence the loop.
    for (;;) ::pause();
}

}  // namespace korimbe::os
