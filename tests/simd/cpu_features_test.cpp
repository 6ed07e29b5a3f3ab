// Which x86-64 levels detection lets run, from what the processor and the operating system
// report: a level runs only where the CPU has every subset its files are compiled for and the
// system saves the registers they use, so that no kernel of it meets an unsaved register.
#include "simd/cpu_features.h"

#if KIV_SIMD_X86
#include <cpuid.h>
#include <gtest/gtest.h>

namespace {

using KIV::detail::SimdLevel;
using KIV::detail::X86Features;
using KIV::detail::x86Runs;

constexpr unsigned kLeaf1 = bit_OSXSAVE | bit_AVX;
constexpr unsigned kLeaf7 = bit_AVX2 | bit_AVX512F | bit_AVX512BW;
// XCR0: x87, SSE, AVX, then opmask, upper ZMM halves and ZMM16-31.
constexpr unsigned kAllState = 0x1 | 0x2 | 0x4 | 0x20 | 0x40 | 0x80;

TEST(X86Detection, EachLevelNeedsItsSubsetsAndTheSavedState) {
  const struct {
    const char* what;
    X86Features features;
    bool avx2;
    bool avx512;
  } cases[] = {
      {"everything", {kLeaf1, kLeaf7, kAllState}, true, true},
      {"a system that saves no ZMM state", {kLeaf1, kLeaf7, 0x7}, true, false},
      {"no opmask state", {kLeaf1, kLeaf7, kAllState & ~0x20u}, true, false},
      {"no state of ZMM16-31", {kLeaf1, kLeaf7, kAllState & ~0x80u}, true, false},
      {"no BW", {kLeaf1, kLeaf7 & ~bit_AVX512BW, kAllState}, true, false},
      {"no foundation", {kLeaf1, kLeaf7 & ~bit_AVX512F, kAllState}, true, false},
      {"AVX-512 bits without AVX2 (a masked guest)",
       {kLeaf1, kLeaf7 & ~bit_AVX2, kAllState},
       false,
       false},
      {"no YMM state", {kLeaf1, kLeaf7, kAllState & ~0x4u}, false, false},
      {"no OSXSAVE: XCR0 unread", {bit_AVX, kLeaf7, 0}, false, false},
      {"no AVX", {bit_OSXSAVE, kLeaf7, kAllState}, false, false},
      {"AVX2 alone (Zen 3)", {kLeaf1, bit_AVX2, 0x7}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(x86Runs(SimdLevel::kSse2, c.features));
    EXPECT_EQ(x86Runs(SimdLevel::kAvx2, c.features), c.avx2);
    EXPECT_EQ(x86Runs(SimdLevel::kAvx512, c.features), c.avx512);
    EXPECT_FALSE(x86Runs(SimdLevel::kNeon, c.features));
  }
}

}  // namespace
#endif
