// Compiled for the avx2 level (tests/simd/CMakeLists.txt).
#include "simd/avx2/ops.h"

#if KIV_SIMD_X86
#include "simd/ops_checks.h"

namespace {

TEST(RegisterOperations, Avx2) {
  if (!KIV::detail::simdLevelRuns(KIV::detail::SimdLevel::kAvx2)) {
    GTEST_SKIP() << "this CPU does not run avx2";
  }
  KIV::Test::checkRegisterOperations<KIV::detail::Avx2Ops>();
}

}  // namespace
#endif
