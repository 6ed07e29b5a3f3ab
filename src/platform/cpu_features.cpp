#include "platform/cpu_features.h"

#include <atomic>

#if KIV_SIMD && (defined(__x86_64__) || defined(_M_X64)) && \
    (defined(__GNUC__) || defined(__clang__))
#define KIV_HAS_X86_KERNELS 1
#include <cpuid.h>
#else
#define KIV_HAS_X86_KERNELS 0
#endif

namespace KIV::detail {
namespace {

#if KIV_HAS_X86_KERNELS
// AVX2 needs both the instruction set (leaf 7) and an operating system that saves the YMM state
// on a context switch (OSXSAVE, then XCR0 bits 1 and 2).
bool cpuRunsAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  const bool avx = (ecx & bit_AVX) != 0;
  if (!osxsave || !avx) return false;
  unsigned xcr0Low = 0, xcr0High = 0;
  __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
  if ((xcr0Low & 0x6) != 0x6) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & bit_AVX2) != 0;
}

SimdLevel detect() {
  return cpuRunsAvx2() ? SimdLevel::kAvx2 : SimdLevel::kSse2;
}
#else
SimdLevel detect() {
  return SimdLevel::kScalar;
}
#endif

// Constant-initialised, so that kernels called from other files' static initialisers see it.
constexpr int kNotForced = -1;
std::atomic<int> s_forced{kNotForced};

}  // namespace

SimdLevel supportedSimdLevel() {
  static const SimdLevel supported = detect();
  return supported;
}

SimdLevel simdLevel() {
  const int forced = s_forced.load(std::memory_order_relaxed);
  return forced == kNotForced ? supportedSimdLevel() : static_cast<SimdLevel>(forced);
}

SimdLevel forceSimdLevel(SimdLevel level) {
  const SimdLevel chosen = level < supportedSimdLevel() ? level : supportedSimdLevel();
  s_forced.store(static_cast<int>(chosen), std::memory_order_relaxed);
  return chosen;
}

const char* simdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::kAvx2:
      return "avx2";
    case SimdLevel::kSse2:
      return "sse2";
    case SimdLevel::kScalar:
      break;
  }
  return "scalar";
}

}  // namespace KIV::detail
