#ifndef KIV_TESTS_SIMD_SIMD_LEVELS_H
#define KIV_TESTS_SIMD_SIMD_LEVELS_H

// The kernel levels as the tests of every family go through them: one test instance per level of
// levels.def, each run with that level's kernels forced, and skipped, saying why, where the level
// does not run here, so that a pass never hides a kernel that did not run and a level the CPU
// cannot run is never executed.

#include "simd/cpu_features.h"
#include "simd/skipped_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KIV::Test {

// Runs the kernels of one level that runs here for its lifetime, then the widest again.
class ForcedSimdLevel {
public:
  explicit ForcedSimdLevel(detail::SimdLevel level) { detail::forceSimdLevel(level); }
  ~ForcedSimdLevel() { detail::forceSimdLevel(detail::supportedSimdLevel()); }
  ForcedSimdLevel(const ForcedSimdLevel&) = delete;
  ForcedSimdLevel& operator=(const ForcedSimdLevel&) = delete;
};

// Tests that run once with each kernel set forced in turn.
class EachSimdLevel : public ::testing::TestWithParam<detail::SimdLevel> {
protected:
  void SetUp() override {
    const std::string why = whyNotRun(GetParam());
    if (!why.empty() || detail::forceSimdLevel(GetParam()) != GetParam()) GTEST_SKIP() << why;
  }
  void TearDown() override { detail::forceSimdLevel(detail::supportedSimdLevel()); }
};

// Every level of levels.def, those that do not run here included (they skip).
// INSTANTIATE_TEST_SUITE_P(Levels, Fixture, eachSimdLevel(), levelName);
inline auto eachSimdLevel() {
  std::vector<detail::SimdLevel> levels;
  for (std::size_t level = 0; level < detail::kSimdLevelCount; ++level)
    levels.push_back(static_cast<detail::SimdLevel>(level));
  return ::testing::ValuesIn(levels);
}

inline std::string levelName(const ::testing::TestParamInfo<detail::SimdLevel>& level) {
  return detail::simdLevelName(level.param);
}

}  // namespace KIV::Test

#endif
