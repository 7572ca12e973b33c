// Ending on an interrupt: Ctrl-C or a request to end (SIGINT, SIGTERM on
// POSIX; Ctrl-C, Ctrl-Break and closing the console on Windows) runs
// ordinary code on a thread of its own, not a signal handler, which may lock
// and print, and the process then ends with 128 + the signal's number.
#pragma once

namespace korimbe::os {

// Takes both interrupts from now on: onInterrupt(signal) runs once on a
// thread of its own, then the process ends at once with 128 + signal (130
// for SIGINT, 143 for SIGTERM; Windows reports them by those numbers too).
// Call first thing in main, before any thread exists: on POSIX the signals
// are blocked in the calling thread and so in every thread started after it.
// Where no thread can be started the interrupts end the process as the
// system does by default.
void endOnInterrupt(void (*onInterrupt)(int signal));

// Blocks the calling thread until the process ends: for a thread that must
// do nothing more while an interrupt is ending the process.
[[noreturn]] void waitForTheEnd();

}  // namespace korimbe::os
