#include "simd/dispatch.h"
#include "simd/features.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using KIV::detail::forceSimdLevel;
using KIV::detail::KernelTable;
using KIV::detail::runningSimdLevels;
using KIV::detail::SimdLevel;
using KIV::detail::simdLevel;
using KIV::detail::simdLevelName;
using KIV::detail::simdLevelRuns;
using KIV::detail::supportedSimdLevel;

struct Kernels {
  const char* name;
};
constexpr Kernels kPlain{"plain"};
constexpr Kernels kNarrow{"narrow"};
constexpr Kernels kWide{"wide"};

// A family without kernels of a level runs those of the nearest narrower level it has, and the
// levels of another architecture fall back to plain C++, never to a neighbour in the list.
TEST(KernelTable, LevelsWithoutKernelsRunTheNearestNarrowerOnes) {
  constexpr KernelTable<Kernels> sse2Only = {{SimdLevel::kScalar, &kPlain},
                                             {SimdLevel::kSse2, &kNarrow}};
  constexpr KernelTable<Kernels> avx2Only = {{SimdLevel::kScalar, &kPlain},
                                             {SimdLevel::kAvx2, &kWide}};
  const struct {
    SimdLevel level;
    const Kernels* sse2Only;
    const Kernels* avx2Only;
  } cases[] = {
      {SimdLevel::kScalar, &kPlain, &kPlain}, {SimdLevel::kSse2, &kNarrow, &kPlain},
      {SimdLevel::kAvx2, &kNarrow, &kWide},   {SimdLevel::kAvx512, &kNarrow, &kWide},
      {SimdLevel::kNeon, &kPlain, &kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(simdLevelName(c.level));
    EXPECT_EQ(&sse2Only.at(c.level), c.sse2Only);
    EXPECT_EQ(&avx2Only.at(c.level), c.avx2Only);
  }
}

class ForcedLevel : public ::testing::Test {
protected:
  void TearDown() override { forceSimdLevel(supportedSimdLevel()); }
};

// Forcing a level that does not run here lands on the nearest narrower one that does, and the
// table then hands out that level's kernels.
TEST_F(ForcedLevel, LandsOnARunningLevelAndTheTableFollows) {
  constexpr KernelTable<Kernels> table = {
      {SimdLevel::kScalar, &kPlain}, {SimdLevel::kSse2, &kNarrow}, {SimdLevel::kAvx2, &kWide}};
  for (std::size_t index = 0; index < KIV::detail::kSimdLevelCount; ++index) {
    const auto asked = static_cast<SimdLevel>(index);
    SCOPED_TRACE(simdLevelName(asked));
    const SimdLevel got = forceSimdLevel(asked);
    EXPECT_TRUE(simdLevelRuns(got));
    EXPECT_EQ(simdLevel(), got);
    SimdLevel expected = asked;
    while (!simdLevelRuns(expected)) expected = KIV::detail::narrowerSimdLevel(expected);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(&table.current(), &table.at(got));
  }
}

TEST(SimdLevels, RunningLevelsStartWithPlainCAndHoldTheChosenOne) {
  const auto running = runningSimdLevels();
  ASSERT_GE(running.count, 1u);
  EXPECT_EQ(running.level[0], SimdLevel::kScalar);
  std::set<std::string> names;
  bool chosenAmongThem = false;
  for (SimdLevel level : running) {
    EXPECT_TRUE(simdLevelRuns(level));
    names.insert(simdLevelName(level));
    chosenAmongThem = chosenAmongThem || level == supportedSimdLevel();
  }
  EXPECT_EQ(names.size(), running.count);
  EXPECT_TRUE(chosenAmongThem);
}

// Each architecture's baseline runs wherever the build holds its kernels; AVX-512 is never
// chosen unasked until its kernels have passed on a machine that has it.
TEST(SimdLevels, BaselinesRunAndUnprovenLevelsAreNotChosen) {
  EXPECT_EQ(simdLevelRuns(SimdLevel::kSse2), KIV_SIMD_X86 != 0);
  EXPECT_EQ(simdLevelRuns(SimdLevel::kNeon), KIV_SIMD_NEON != 0);
  EXPECT_NE(supportedSimdLevel(), SimdLevel::kAvx512);
}

}  // namespace
