// How many processors this process may run on.
#pragma once

namespace korimbe::os {

// The processors of the calling thread's affinity (so `taskset` and cgroup
// cpusets are honoured, on machines of any size); the processors of the
// machine where affinity is unknown; at least 1.
unsigned processorCount();

}  // namespace korimbe::os
