#ifndef KIV_TESTS_SIMD_SKIPPED_LEVELS_H
#define KIV_TESTS_SIMD_SKIPPED_LEVELS_H

// Why a kernel level is not gone through here, for the tests' skips and the fuzz targets' report
// (no test framework: the fuzz targets include it too).

#include "simd/cpu_features.h"

#include <cstdio>
#include <string>

namespace KIV::Test {

// Why `level` does not run here, or the empty text where it does.
inline std::string whyNotRun(detail::SimdLevel level) {
  if (detail::simdLevelRuns(level)) return {};
  const bool built = level == detail::SimdLevel::kNeon ? KIV_SIMD_NEON != 0 : KIV_SIMD_X86 != 0;
  return std::string(detail::simdLevelName(level)) +
         (built
              ? " kernels skipped: this CPU or operating system does not run them"
              : " kernels skipped: this build holds none (another architecture, or KIV_SIMD=OFF)");
}

// One line on standard error for each level of levels.def that a fuzz target does not go
// through, so that a run says which kernels it never checked.
inline void reportSkippedLevels() {
  for (std::size_t index = 0; index < detail::kSimdLevelCount; ++index) {
    const std::string why = whyNotRun(static_cast<detail::SimdLevel>(index));
    if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
  }
}

}  // namespace KIV::Test

#endif
