// The register operations of the levels above the x86-64 baseline, run only where the CPU runs
// the level; their files (ops_avx2.cpp, ops_avx512.cpp) hold nothing but the operations.
#include "simd/ops_checks.h"
#include "simd/skipped_levels.h"

#if KIV_SIMD_X86
namespace {

using KIV::detail::SimdLevel;

TEST(RegisterOperations, Avx2) {
  if (!KIV::detail::simdLevelRuns(SimdLevel::kAvx2))
    GTEST_SKIP() << KIV::Test::whyNotRun(SimdLevel::kAvx2);
  KIV::Test::checkResults(KIV::Test::avx2Results());
}

TEST(RegisterOperations, Avx512) {
  if (!KIV::detail::simdLevelRuns(SimdLevel::kAvx512))
    GTEST_SKIP() << KIV::Test::whyNotRun(SimdLevel::kAvx512);
  KIV::Test::checkResults(KIV::Test::avx512Results());
}

}  // namespace
#endif
