// Compiled for the neon level (tests/simd/CMakeLists.txt).
#include "simd/neon/ops.h"

#if KIV_SIMD_NEON
#include "simd/ops_checks.h"

namespace {

TEST(RegisterOperations, Neon) {
  if (!KIV::detail::simdLevelRuns(KIV::detail::SimdLevel::kNeon)) {
    GTEST_SKIP() << "this CPU does not run neon";
  }
  KIV::Test::checkRegisterOperations<KIV::detail::NeonOps>();
}

}  // namespace
#endif
