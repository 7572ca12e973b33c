#include "os/read_count.h"

#include "os/win32/win32.h"

namespace korimbe::os {

std::optional<ReadCount> bytesReadSoFar() {
    // Every byte this process has read by any call, files and pipes alike;
    // asking reads nothing.
    IO_COUNTERS counters{};
    if (!GetProcessIoCounters(GetCurrentProcess(), &counters)) return std::nullopt;
    return ReadCount{counters.ReadTransferCount, 0};
}

}  // namespace korimbe::os
