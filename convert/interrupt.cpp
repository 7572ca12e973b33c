/*
 * Blocks two termination signals and leaves them to a detached thread, which waits for one,
 * abandons the pages and exits the process.
 */
#include "convert/interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "convert/page_file.h"

namespace korimbe {

void endOnInterrupt(void (*announce)(int signal)) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    try {
        std::thread([signals, announce] {
            int signal = 0;
            // sigwait returns nonzero on failure, so the wait repeats until signal holds a number
            // that was really received.
            while (::sigwait(&signals, &signal) != 0) {
            }
            abandonAllPages(announce, signal);
            ::_exit(128 + signal);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to take them: the signals end the process as before.
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

}  // namespace korimbe
