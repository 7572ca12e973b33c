// The one choice of vector instructions for the whole program. The processor
// is asked once, and every vector path (the character passes, the text-mode
// reader, the converter's ASCII scan) follows the level chosen here, so that
// forcing one (KORIMBE_ISA, or a test) reaches all of them alike.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

// Which vector code this build holds: SSE2 where the compiler targets it,
// and AVX2 and AVX-512 as functions of their own target on x86-64.
#if defined(__SSE2__)
#define KORIMBE_ISA_SSE2 1
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KORIMBE_ISA_WIDE 1
#endif

namespace korimbe::isa {

enum class Level : unsigned char { Scalar, Sse2, Avx2, Avx512 };
inline constexpr Level kLevels[] = {Level::Scalar, Level::Sse2, Level::Avx2, Level::Avx512};

// The word KORIMBE_ISA names the level by.
std::string_view name(Level level);
// Whether this build holds the level's code and this processor runs it.
bool runs(Level level);
// The widest level that runs.
Level best();
// With Avx512: whether the processor also compresses and permutes a
// vector's bytes (VBMI2 and VBMI), which the text-mode reader's and the
// encoder's widest paths need besides.
bool compresses();

namespace detail {
inline constexpr unsigned char kUnset = 0xFF;
// Constant-initialised, so that no static initialiser elsewhere sees it
// before it is set.
inline std::atomic<unsigned char> g_level{kUnset};
Level first();
}  // namespace detail

// The level every vector path takes now.
inline Level current() {
    const unsigned char level = detail::g_level.load(std::memory_order_relaxed);
    return level != detail::kUnset ? static_cast<Level>(level) : detail::first();
}
// Takes level from now on; it must run (runs(level)). For tests and for
// start-up; passes configured before keep the level they took.
void use(Level level);

// Takes the level KORIMBE_ISA names (the best when it is unset or empty).
// The message for standard error when it names no level, or one that this
// processor or build cannot run.
std::optional<std::string> useEnvironment();
// The same for a word as KORIMBE_ISA holds it (null: unset).
std::optional<std::string> useNamed(const char* word);

}  // namespace korimbe::isa
