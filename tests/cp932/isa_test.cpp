/*
 * Holds the choice of instruction set by word to what the processor runs. The tests switch the
 * current level through useNamed and use, then read it back with current. That level is shared by
 * the whole process, so each case that expects a certain level sets a known one first.
 */
#include "cp932/isa.h"

#include <gtest/gtest.h>

#include "tests/support/isa.h"

namespace korimbe {
namespace {

// Each word names its level, which is taken where it runs and refused with a
// message naming the word where it does not; no word names a level besides.
TEST(Isa, NamedLevelsAreTakenOrRefused) {
    const testing::IsaScope keep(isa::current());
    for (const isa::Level level : isa::kLevels) {
        const std::string word(isa::name(level));
        const std::optional<std::string> error = isa::useNamed(word.c_str());
        if (isa::runs(level)) {
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(level, isa::current());
        } else {
            ASSERT_TRUE(error) << word;
            EXPECT_NE(std::string::npos, error->find("KORIMBE_ISA=" + word)) << *error;
            EXPECT_NE(level, isa::current());
        }
    }
    // Near misses: wrong case, a cut or lengthened word, a leading space. The match has to be
    // exact.
    for (const char* word : {"AVX2", "avx", "sse4", " scalar", "avx512bw"}) {
        isa::use(isa::Level::Scalar);
        const std::optional<std::string> error = isa::useNamed(word);
        ASSERT_TRUE(error) << word;
        EXPECT_EQ("KORIMBE_ISA=" + std::string(word) +
                      ": not a known instruction set (scalar, sse2, avx2 or avx512)",
                  *error);
        EXPECT_EQ(isa::Level::Scalar, isa::current()) << "a refused word changes nothing";
    }
    // Null and empty both count as no choice: no error, and the best level replaces Scalar.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        isa::use(isa::Level::Scalar);
        EXPECT_FALSE(isa::useNamed(unset));
        EXPECT_EQ(isa::best(), isa::current());
    }
}

TEST(Isa, LevelsThatRunAreTheOnesUpToTheBest) {
    EXPECT_TRUE(isa::runs(isa::Level::Scalar));
    for (const isa::Level level : isa::kLevels)
        EXPECT_EQ(level <= isa::best(), isa::runs(level)) << isa::name(level);
    // One direction only: a processor may run Avx512 and still not compress.
    if (isa::compresses()) {
        EXPECT_TRUE(isa::runs(isa::Level::Avx512));
    }
}

}  // namespace
}  // namespace korimbe
