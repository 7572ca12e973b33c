// Tests that hold every vector path against the others: a scope that takes
// one level, and a test parameter over all of them that skips (never passes)
// where this processor or build cannot run the level.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cp932/isa.h"

namespace korimbe::testing {

class IsaScope {
public:
    explicit IsaScope(isa::Level level) : m_before(isa::current()) { isa::use(level); }
    ~IsaScope() { isa::use(m_before); }
    IsaScope(const IsaScope&) = delete;
    IsaScope& operator=(const IsaScope&) = delete;

private:
    isa::Level m_before;
};

// A test suite with one run per level, the level taken for the test's length.
class EveryIsa : public ::testing::TestWithParam<isa::Level> {
protected:
    void SetUp() override {
        if (!isa::runs(GetParam()))
            GTEST_SKIP() << "this processor or build cannot run " << isa::name(GetParam());
        m_scope.emplace(GetParam());
    }
    void TearDown() override { m_scope.reset(); }

private:
    std::optional<IsaScope> m_scope;
};

inline std::string isaName(const ::testing::TestParamInfo<isa::Level>& info) {
    return std::string(isa::name(info.param));
}

}  // namespace korimbe::testing

// Instantiates the EveryIsa-derived suite over every level.
#define KORIMBE_EVERY_ISA(suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Isa, suite, ::testing::ValuesIn(::korimbe::isa::kLevels), \
                             ::korimbe::testing::isaName)
