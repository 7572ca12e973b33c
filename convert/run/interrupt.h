// SIGINT and SIGTERM end a converting process cleanly: the temporary files of
// the pages being written (and the store's work file) are removed, no page is committed after the signal,
// and the process exits with 128 + the signal's number (130, 143).
#pragma once

namespace korimbe {

// Takes both signals on a thread of its own (os/interrupt.h): what runs then
// is ordinary code, not a signal handler, so it may lock and print. Call
// first thing in main, before any thread exists. announce(signal) reports
// the interruption once the files are gone.
void endOnInterrupt(void (*announce)(int signal));

}  // namespace korimbe
