#ifndef KIV_TESTS_SIMD_OPS_CHECKS_H
#define KIV_TESTS_SIMD_OPS_CHECKS_H

// The meaning every level's register operations share, checked on what ops_exercise.h makes of
// inputs whose places are told apart.

#include "simd/cpu_features.h"
#include "simd/ops_exercise.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace KIV::Test {
namespace {

template <std::size_t N>
void checkResults(const OpsResults<N>& r) {
  std::uint64_t expectedMask = 0, bothMatch = 0;
  std::size_t expectedSum = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (inputByte(i) >= 0x80) expectedMask |= std::uint64_t{1} << i;
    if (otherByte(i) == inputByte(i) && thirdByte(i) == 9) bothMatch |= std::uint64_t{1} << i;
    expectedSum += inputByte(i);
  }
  EXPECT_EQ(r.mask, expectedMask);
  EXPECT_EQ(r.highMask, expectedMask);
  EXPECT_EQ(r.sum, expectedSum);
  EXPECT_TRUE(r.zeroIsAllZero);
  EXPECT_FALSE(r.highBitsAreAllZero);
  EXPECT_EQ(r.equalMask, N == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << N) - 1);
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_EQ(r.added[i], static_cast<std::uint8_t>(inputByte(i) + 0x90)) << i;
    EXPECT_EQ(r.largest[i], inputByte(i) > 0x40 ? inputByte(i) : 0x40) << i;
  }

  // A chain of byte compares gives the bits where every one matched, in the level's own form.
  EXPECT_EQ(r.matches, bothMatch);
  if constexpr (N <= 32) {
    std::uint64_t firstMatches = 0;
    for (std::size_t i = 0; i < N; ++i)
      if (otherByte(i) == inputByte(i)) firstMatches |= std::uint64_t{1} << i;
    EXPECT_EQ(r.matchesOfTwo, bothMatch | firstMatches << N);
    EXPECT_EQ(r.noneThenMatches, bothMatch << N);
  }

  // Widening keeps the order of the bytes, the first half first; narrowing two vectors of 16-bit
  // lanes gives their bytes in order, saturated.
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_EQ(r.wide[i], inputByte(i)) << i;
    EXPECT_EQ(r.narrow[i], inputUnit(i) > 0xFF ? 0xFF : inputUnit(i)) << i;
  }
  // 16-bit lanes to 32 in order and back (values below 0x8000), and shifted.
  for (std::size_t i = 0; i < N / 2; ++i) {
    EXPECT_EQ(r.wider[i], inputUnit(i)) << i;
    EXPECT_EQ(r.back[i], inputUnit(i)) << i;
    EXPECT_EQ(r.shifted[i], inputUnit(i) >> 7) << i;
  }
  // The signed sum of 16-bit lanes.
  std::int64_t expectedTotal = 0;
  for (std::size_t i = 0; i < N / 2; ++i) expectedTotal += inputCount(i);
  EXPECT_EQ(r.total, expectedTotal);
}

template <class Ops>
void checkRegisterOperations() {
  checkResults(exercise<Ops>());
}

}  // namespace
}  // namespace KIV::Test

#endif
