#ifndef KIV_SRC_PLATFORM_CPU_FEATURES_H
#define KIV_SRC_PLATFORM_CPU_FEATURES_H

// The one place that decides which vector kernels run. Every kernel family (search, strings)
// asks simdLevel() and picks its variant; none probes the CPU on its own.

namespace KIV::detail {

// Kernel sets in increasing width. Scalar is plain C++ and exists on every target; SSE2 is the
// x86-64 baseline; AVX2 is chosen at run time when the CPU (and the operating system's saved
// register state) supports it.
enum class SimdLevel { kScalar = 0, kSse2 = 1, kAvx2 = 2 };

// The widest level this build holds and this CPU runs, decided once per process; lowered by
// forceSimdLevel.
SimdLevel simdLevel();

// The widest level this build holds and this CPU runs, whatever was forced.
SimdLevel supportedSimdLevel();

// For tests and benchmarks: run the kernels of `level`, or of the widest supported level if that
// is narrower. Returns the level now in force. Not for use while another thread searches or
// converts.
SimdLevel forceSimdLevel(SimdLevel level);

// "scalar", "sse2" or "avx2".
const char* simdLevelName(SimdLevel level);

}  // namespace KIV::detail

#endif
