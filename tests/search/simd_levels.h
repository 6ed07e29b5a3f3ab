#ifndef KIV_TESTS_SEARCH_SIMD_LEVELS_H
#define KIV_TESTS_SEARCH_SIMD_LEVELS_H

#include "simd/cpu_features.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KIV::Test {

// Tests that run once with each kernel set forced in turn. A level that this build or processor
// lacks is skipped, so that a pass never hides a kernel that did not run.
class EachSimdLevel : public ::testing::TestWithParam<detail::SimdLevel> {
protected:
  void SetUp() override {
    if (!detail::simdLevelRuns(GetParam()) || detail::forceSimdLevel(GetParam()) != GetParam())
      GTEST_SKIP() << detail::simdLevelName(GetParam()) << " kernels are not available here";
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
