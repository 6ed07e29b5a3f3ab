// Compiled for the avx512 level (tests/simd/CMakeLists.txt): the operations' results, which
// ops_above_baseline_test.cpp judges where the CPU runs the level.
#include "simd/avx512/ops.h"

#if KIV_SIMD_X86
#include "simd/ops_exercise.h"

KIV::Test::OpsResults<64> KIV::Test::avx512Results() {
  return exercise<detail::Avx512Ops>();
}
#endif
