/*
 * Counts the set bits of the process's affinity mask: 0x0F gives 4.
 */
#include "os/processors.h"

#include <bit>
#include <thread>

#include "os/win32/win32.h"

namespace korimbe::os {

unsigned processorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    const unsigned processors = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when it cannot tell, hence the 1.
    return processors > 0 ? processors : 1;
}

}  // namespace korimbe::os
