// How many bytes this process has read so far, for a progress bar that
// moves while one large file is read.
#pragma once

#include <cstdint>
#include <optional>

namespace korimbe::os {

struct ReadCount {
    // Everything this process has read, by any means, since it started.
    std::uint64_t bytes = 0;
    // What asking cost: the bytes of the answer, when asking is itself a
    // read that the next count includes (0 where it is not).
    std::uint64_t answer = 0;
};

// Nothing where the system does not say.
std::optional<ReadCount> bytesReadSoFar();

}  // namespace korimbe::os
