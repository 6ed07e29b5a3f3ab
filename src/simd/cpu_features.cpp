#include "simd/cpu_features.h"

#include "simd/features.h"

#include <atomic>

#if KIV_SIMD_X86
#include <cpuid.h>
#endif

namespace KIV::detail {
namespace {

#if KIV_SIMD_X86
X86Features readX86Features() {
  X86Features features;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) features.leaf1Ecx = ecx;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) features.leaf7Ebx = ebx;
  // The instruction exists only where the CPU says so.
  if ((features.leaf1Ecx & bit_OSXSAVE) != 0) {
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    features.savedState = xcr0Low;
  }
  return features;
}

// AVX2 needs the YMM state saved (XCR0 bits 1 and 2); AVX-512 the opmask and ZMM state as well
// (bits 5 to 7), and every subset its files are compiled for (cmake/KivSimd.cmake): AVX2, the
// foundation and BW. A kernel that takes up another subset (VL, VBMI2) adds its bit here and its
// option there together.
constexpr unsigned kYmmState = 0x6;
constexpr unsigned kZmmState = 0xE0;
constexpr unsigned kAvx512Subsets = bit_AVX2 | bit_AVX512F | bit_AVX512BW;

bool all(unsigned bits, unsigned wanted) {
  return (bits & wanted) == wanted;
}
#endif

}  // namespace

#if KIV_SIMD_X86
bool x86Runs(SimdLevel level, const X86Features& features) {
  const bool ymm =
      all(features.leaf1Ecx, bit_OSXSAVE | bit_AVX) && all(features.savedState, kYmmState);
  switch (level) {
    case SimdLevel::kSse2:
      return true;
    case SimdLevel::kAvx2:
      return ymm && all(features.leaf7Ebx, bit_AVX2);
    case SimdLevel::kAvx512:
      return ymm && all(features.savedState, kZmmState) && all(features.leaf7Ebx, kAvx512Subsets);
    default:
      return false;
  }
}
#endif

namespace {

bool detectRuns(SimdLevel level) {
  switch (level) {
    case SimdLevel::kScalar:
      return true;
    case SimdLevel::kSse2:
    case SimdLevel::kAvx2:
    case SimdLevel::kAvx512:
#if KIV_SIMD_X86
      return x86Runs(level, readX86Features());
#else
      return false;
#endif
    case SimdLevel::kNeon:
      return KIV_SIMD_NEON != 0;
  }
  return false;
}

constexpr bool kAutomatic[] = {
#define KIV_SIMD_LEVEL(name, text, narrower, automatic) automatic,
#include "simd/levels.def"
#undef KIV_SIMD_LEVEL
};

struct Detected {
  bool runs[kSimdLevelCount];
  SimdLevel widest;
};

Detected detect() {
  Detected detected{{}, SimdLevel::kScalar};
  for (std::size_t level = 0; level < kSimdLevelCount; ++level) {
    detected.runs[level] = detectRuns(static_cast<SimdLevel>(level));
    // Within an architecture the levels are listed narrowest first, and the levels of the others
    // never run, so the last automatic one that runs is the widest.
    if (detected.runs[level] && kAutomatic[level]) detected.widest = static_cast<SimdLevel>(level);
  }
  return detected;
}

const Detected& detected() {
  static const Detected s_detected = detect();
  return s_detected;
}

constexpr int kUndecided = -1;

}  // namespace

std::atomic<int> s_levelInForce{kUndecided};

SimdLevel supportedSimdLevel() {
  return detected().widest;
}

bool simdLevelRuns(SimdLevel level) {
  return detected().runs[static_cast<std::size_t>(level)];
}

SimdLevels runningSimdLevels() {
  SimdLevels levels{{}, 0};
  for (std::size_t level = 0; level < kSimdLevelCount; ++level) {
    if (detected().runs[level]) levels.level[levels.count++] = static_cast<SimdLevel>(level);
  }
  return levels;
}

SimdLevel decideSimdLevel() {
  int level = kUndecided;
  s_levelInForce.compare_exchange_strong(level, static_cast<int>(supportedSimdLevel()),
                                         std::memory_order_relaxed);
  return static_cast<SimdLevel>(s_levelInForce.load(std::memory_order_relaxed));
}

SimdLevel forceSimdLevel(SimdLevel level) {
  while (!simdLevelRuns(level)) level = narrowerSimdLevel(level);
  s_levelInForce.store(static_cast<int>(level), std::memory_order_relaxed);
  return level;
}

const char* simdLevelName(SimdLevel level) {
  static constexpr const char* kNames[] = {
#define KIV_SIMD_LEVEL(name, text, narrower, automatic) text,
#include "simd/levels.def"
#undef KIV_SIMD_LEVEL
  };
  return kNames[static_cast<std::size_t>(level)];
}

}  // namespace KIV::detail
