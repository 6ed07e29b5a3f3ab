#ifndef KIV_TESTS_SIMD_OPS_CHECKS_H
#define KIV_TESTS_SIMD_OPS_CHECKS_H

// The meaning every level's register operations share, checked on bytes whose places are told
// apart (each byte its own index, high bits set at chosen places). Included by one file per level,
// compiled for that level, which runs the checks only where the CPU runs the level.

#include "simd/byte_matches.h"
#include "simd/cpu_features.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace KIV::Test {
// Internal linkage: each file that includes this is compiled for another instruction set.
namespace {

template <class Ops>
void checkRegisterOperations() {
  constexpr std::size_t kBytes = Ops::kBytes;
  std::uint8_t bytes[kBytes];
  for (std::size_t i = 0; i < kBytes; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x80 + i : i);
  }
  const typename Ops::Bytes v = Ops::load(bytes);

  std::uint64_t expectedMask = 0;
  std::size_t expectedSum = 0;
  for (std::size_t i = 0; i < kBytes; ++i) {
    if (bytes[i] >= 0x80) expectedMask |= std::uint64_t{1} << i;
    expectedSum += bytes[i];
  }
  EXPECT_EQ(Ops::mask8(v), expectedMask);
  EXPECT_EQ(Ops::mask8(Ops::high8(v)), expectedMask);
  EXPECT_EQ(Ops::sumBytes(v), expectedSum);
  std::uint8_t added[kBytes], largest[kBytes];
  Ops::store(added, Ops::add8(v, Ops::splat8(0x90)));
  Ops::store(largest, Ops::maxU8(v, Ops::splat8(0x40)));
  for (std::size_t i = 0; i < kBytes; ++i) {
    EXPECT_EQ(added[i], static_cast<std::uint8_t>(bytes[i] + 0x90)) << i;
    EXPECT_EQ(largest[i], bytes[i] > 0x40 ? bytes[i] : 0x40) << i;
  }
  EXPECT_TRUE(Ops::allZero(Ops::zero()));
  EXPECT_FALSE(Ops::allZero(Ops::both(v, Ops::splat8(0x80))));
  EXPECT_EQ(Ops::mask8(Ops::equal8(v, v)),
            kBytes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kBytes) - 1);

  // A chain of byte compares gives the bits where every one matched, in the level's own form.
  std::uint8_t other[kBytes];
  std::uint64_t bothMatch = 0;
  for (std::size_t i = 0; i < kBytes; ++i) {
    other[i] = static_cast<std::uint8_t>(i % 5 == 1 ? bytes[i] + 1 : bytes[i]);
    if (i % 5 != 1 && i % 7 != 3) bothMatch |= std::uint64_t{1} << i;
  }
  std::uint8_t third[kBytes];
  for (std::size_t i = 0; i < kBytes; ++i) third[i] = static_cast<std::uint8_t>(i % 7 == 3 ? 0 : 9);
  using Matches = detail::ByteMatches<Ops>;
  const auto firstMatches = Matches::first(v, Ops::load(other));
  const auto chain = Matches::also(firstMatches, Ops::load(third), Ops::splat8(9));
  EXPECT_EQ(Matches::bits(chain), bothMatch);
  if constexpr (kBytes <= 32) {
    const auto none = Matches::first(v, Ops::splat8(0x7F));
    EXPECT_EQ(Matches::bitsOfTwo(chain, firstMatches), bothMatch | Matches::bits(firstMatches)
                                                                       << kBytes);
    EXPECT_EQ(Matches::bitsOfTwo(none, chain), bothMatch << kBytes);
  }

  // Widening keeps the order of the bytes, the first half first.
  std::uint16_t wide[kBytes];
  Ops::store(wide, Ops::widen8To16Low(v));
  Ops::store(wide + kBytes / 2, Ops::widen8To16High(v));
  for (std::size_t i = 0; i < kBytes; ++i) EXPECT_EQ(wide[i], bytes[i]) << i;

  // Narrowing two vectors of 16-bit lanes gives their bytes in order, saturated.
  std::uint16_t units[kBytes];
  for (std::size_t i = 0; i < kBytes; ++i) {
    units[i] = static_cast<std::uint16_t>(i % 5 == 0 ? 0x100 + i : i);
  }
  std::uint8_t narrow[kBytes];
  Ops::store(narrow, Ops::narrow16To8(Ops::load(units), Ops::load(units + kBytes / 2)));
  for (std::size_t i = 0; i < kBytes; ++i) EXPECT_EQ(narrow[i], units[i] > 0xFF ? 0xFF : units[i]);

  // 16-bit lanes to 32 in order.
  std::uint32_t wider[kBytes / 2];
  const typename Ops::Bytes u = Ops::load(units);
  Ops::store(wider, Ops::widen16To32Low(u));
  Ops::store(wider + kBytes / 4, Ops::widen16To32High(u));
  for (std::size_t i = 0; i < kBytes / 2; ++i) EXPECT_EQ(wider[i], units[i]) << i;
  std::uint16_t shifted[kBytes / 2];
  Ops::store(shifted, Ops::template shiftRight16<7>(u));
  for (std::size_t i = 0; i < kBytes / 2; ++i) EXPECT_EQ(shifted[i], units[i] >> 7) << i;

  // 32-bit lanes below 0x8000 to 16 in order, and the signed sum of 16-bit lanes.
  std::uint16_t back[kBytes / 2];
  Ops::store(back, Ops::narrow32To16(Ops::load(wider), Ops::load(wider + kBytes / 4)));
  for (std::size_t i = 0; i < kBytes / 2; ++i) EXPECT_EQ(back[i], units[i]) << i;
  std::int16_t counts[kBytes / 2];
  std::int64_t expectedTotal = 0;
  for (std::size_t i = 0; i < kBytes / 2; ++i) {
    counts[i] = static_cast<std::int16_t>(i % 2 == 0 ? -30000 + static_cast<int>(i) : 7 * i);
    expectedTotal += counts[i];
  }
  EXPECT_EQ(Ops::sum16(Ops::load(counts)), expectedTotal);
}

}  // namespace
}  // namespace KIV::Test

#endif
