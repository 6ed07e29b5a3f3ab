#ifndef KIV_SRC_SIMD_CPU_FEATURES_H
#define KIV_SRC_SIMD_CPU_FEATURES_H

// The one place that decides which vector kernels run. Every kernel family (search, strings)
// reaches its kernels through a KernelTable (simd/dispatch.h) indexed by simdLevel(); none
// probes the CPU on its own.

#include "simd/features.h"

#include <atomic>
#include <cstddef>

namespace KIV::detail {

// The kernel levels of levels.def. Scalar is plain C++ and exists on every target; SSE2 is the
// x86-64 baseline; AVX2 and AVX-512 are chosen at run time when the CPU and the operating
// system's saved register state support them; NEON is the AArch64 baseline.
enum class SimdLevel {
#define KIV_SIMD_LEVEL(name, text, narrower, automatic) name,
#include "simd/levels.def"
#undef KIV_SIMD_LEVEL
};

// The level whose kernels run where a family has none of a level, by level (scalar for scalar).
constexpr SimdLevel kNarrowerSimdLevel[] = {
#define KIV_SIMD_LEVEL(name, text, narrower, automatic) SimdLevel::narrower,
#include "simd/levels.def"
#undef KIV_SIMD_LEVEL
};

constexpr std::size_t kSimdLevelCount = sizeof kNarrowerSimdLevel / sizeof kNarrowerSimdLevel[0];

constexpr SimdLevel narrowerSimdLevel(SimdLevel level) {
  return kNarrowerSimdLevel[static_cast<std::size_t>(level)];
}

// The level in force as a number, or -1 until the first call of simdLevel decides it; inline,
// so that a kernel family's choice costs a search of a few bytes one load, not a call.
// Constant-initialised, so that kernels called from other files' static initialisers see it.
extern std::atomic<int> s_levelInForce;

// The widest automatic level, kept as the level in force unless a force came first.
SimdLevel decideSimdLevel();

// The level in force: the widest automatic level this build holds and this CPU runs, decided
// once per process, unless forceSimdLevel chose another.
inline SimdLevel simdLevel() {
  const int level = s_levelInForce.load(std::memory_order_relaxed);
  return level >= 0 ? static_cast<SimdLevel>(level) : decideSimdLevel();
}

// The widest automatic level this build holds and this CPU runs, whatever was forced.
SimdLevel supportedSimdLevel();

// Whether this build holds `level` and this CPU runs it (automatic or not).
bool simdLevelRuns(SimdLevel level);

// Every level that runs here, plain C++ first: what tests and benchmarks go through.
struct SimdLevels {
  SimdLevel level[kSimdLevelCount];
  std::size_t count;
  const SimdLevel* begin() const { return level; }
  const SimdLevel* end() const { return level + count; }
};
SimdLevels runningSimdLevels();

// For tests and benchmarks: run the kernels of `level`, or, where it does not run, of the nearest
// narrower level that does. Returns the level now in force. Not for use while another thread
// searches or converts.
SimdLevel forceSimdLevel(SimdLevel level);

#if KIV_SIMD_X86
// What the processor and the operating system report of the x86-64 levels: CPUID leaf 1's ECX
// (AVX, OSXSAVE), leaf 7's EBX (AVX2, the AVX-512 subsets) and the low half of XCR0, the register
// state the system saves on a context switch (0 where OSXSAVE is clear: the instruction that
// reads it does not exist there).
struct X86Features {
  unsigned leaf1Ecx = 0;
  unsigned leaf7Ebx = 0;
  unsigned savedState = 0;
};

// Whether a processor and system that report `features` run the kernels of an x86-64 level;
// detection asks it once for each level, with what this machine reports.
bool x86Runs(SimdLevel level, const X86Features& features);
#endif

// The name in levels.def: "scalar", "sse2", "avx2", "avx512" or "neon".
const char* simdLevelName(SimdLevel level);

}  // namespace KIV::detail

#endif
