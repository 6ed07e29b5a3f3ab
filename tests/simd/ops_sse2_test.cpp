// Compiled for the sse2 level (tests/simd/CMakeLists.txt).
#include "simd/sse2/ops.h"

#if KIV_SIMD_X86
#include "simd/ops_checks.h"

namespace {

TEST(RegisterOperations, Sse2) {
  if (!KIV::detail::simdLevelRuns(KIV::detail::SimdLevel::kSse2)) {
    GTEST_SKIP() << "this CPU does not run sse2";
  }
  KIV::Test::checkRegisterOperations<KIV::detail::Sse2Ops>();
}

}  // namespace
#endif
