#include "os/processors.h"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace korimbe::os {

unsigned processorCount() {
#ifdef __linux__
    // A mask larger than the default set is needed on machines of more than
    // 1,024 processors: sched_getaffinity says EINVAL while it is too small.
    for (int size = CPU_SETSIZE; size <= 1 << 20; size *= 4) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const bool got = ::sched_getaffinity(0, bytes, set) == 0;
        const int error = errno;
        const int count = got ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (got) return count > 0 ? static_cast<unsigned>(count) : 1;
        if (error != EINVAL) break;
    }
#endif
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? processors : 1;
}

}  // namespace korimbe::os
