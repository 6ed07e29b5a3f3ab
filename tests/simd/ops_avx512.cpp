// Compiled for the avx512 level (tests/simd/CMakeLists.txt).
#include "simd/avx512/ops.h"

#if KIV_SIMD_X86
#include "simd/ops_checks.h"

namespace {

TEST(RegisterOperations, Avx512) {
  if (!KIV::detail::simdLevelRuns(KIV::detail::SimdLevel::kAvx512)) {
    GTEST_SKIP() << "this CPU or operating system does not run avx512 (foundation, BW, and the "
                    "opmask and ZMM state saved)";
  }
  KIV::Test::checkRegisterOperations<KIV::detail::Avx512Ops>();
}

}  // namespace
#endif
