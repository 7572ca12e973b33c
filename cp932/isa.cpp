/*
 * Works out which vector levels this build and processor can run, and keeps the chosen one in a
 * shared atomic. The answers per level are cached on first use; best() picks from them, and
 * first() stores that pick when current() finds no level set. useNamed() checks runs() before it
 * calls use(), which stores whatever it is given.
 */
#include "cp932/isa.h"

#include <cstdlib>

namespace korimbe::isa {

namespace {

bool processorHas(Level level) {
#if defined(KORIMBE_ISA_WIDE)
    __builtin_cpu_init();
    switch (level) {
        case Level::Scalar:
        case Level::Sse2:
            return true;
        case Level::Avx2:
            return __builtin_cpu_supports("avx2");
        case Level::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#elif defined(KORIMBE_ISA_SSE2)
    return level <= Level::Sse2;
#else
    return level == Level::Scalar;
#endif
}

}  // namespace

std::string_view name(Level level) {
    switch (level) {
        case Level::Scalar:
            return "scalar";
        case Level::Sse2:
            return "sse2";
        case Level::Avx2:
            return "avx2";
        case Level::Avx512:
            return "avx512";
    }
    return "scalar";
}

bool runs(Level level) {
    static const bool kRuns[] = {processorHas(Level::Scalar), processorHas(Level::Sse2),
                                 processorHas(Level::Avx2), processorHas(Level::Avx512)};
    // The entries stand in the order of Level's values, which serve as the index.
    return kRuns[static_cast<unsigned char>(level)];
}

Level best() {
    Level widest = Level::Scalar;
    // kLevels ascends, so the last level that runs wins: with AVX2 but no AVX-512 the result is
    // Avx2.
    for (const Level level : kLevels)
        if (runs(level)) widest = level;
    return widest;
}

bool compresses() {
#if defined(KORIMBE_ISA_WIDE)
    static const bool kCompresses =
        runs(Level::Avx512) && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vbmi");
    return kCompresses;
#else
    return false;
#endif
}

Level detail::first() {
    unsigned char unset = kUnset;
    // Succeeds only while the level is unset, so one stored meanwhile by use() on another thread
    // stays and is what the load below returns.
    g_level.compare_exchange_strong(unset, static_cast<unsigned char>(best()), std::memory_order_relaxed);
    return static_cast<Level>(g_level.load(std::memory_order_relaxed));
}

void use(Level level) { detail::g_level.store(static_cast<unsigned char>(level), std::memory_order_relaxed); }

std::optional<std::string> useNamed(const char* word) {
    if (!word || !*word) {
        use(best());
        return std::nullopt;
    }
    for (const Level level : kLevels) {
        if (name(level) != word) continue;
        // A refused word leaves the current level as it was.
        if (!runs(level)) {
            return "KORIMBE_ISA=" + std::string(word) +
                   ": this processor or build cannot run it (the widest it runs is " +
                   std::string(name(best())) + ")";
        }
        use(level);
        return std::nullopt;
    }
    return "KORIMBE_ISA=" + std::string(word) +
           ": not a known instruction set (scalar, sse2, avx2 or avx512)";
}

std::optional<std::string> useEnvironment() { return useNamed(std::getenv("KORIMBE_ISA")); }

}  // namespace korimbe::isa
