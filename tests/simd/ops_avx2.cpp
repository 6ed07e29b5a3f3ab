// Compiled for the avx2 level (tests/simd/CMakeLists.txt): the operations' results, which
// ops_above_baseline_test.cpp judges where the CPU runs the level.
#include "simd/avx2/ops.h"

#if KIV_SIMD_X86
#include "simd/ops_exercise.h"

KIV::Test::OpsResults<32> KIV::Test::avx2Results() {
  return exercise<detail::Avx2Ops>();
}
#endif
