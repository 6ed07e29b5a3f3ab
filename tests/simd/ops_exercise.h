#ifndef KIV_TESTS_SIMD_OPS_EXERCISE_H
#define KIV_TESTS_SIMD_OPS_EXERCISE_H

// Every register operation applied to inputs whose places are told apart (each byte its own
// index, high bits set at chosen places), with what they give kept as plain data. A file compiled
// for a level above its architecture's baseline includes this and nothing of the test framework:
// it must hold no code that runs at start-up (which would meet the level's instructions before a
// test could skip) and instantiate no function that other files share (of which the linker might
// keep its copy, with those instructions, for every caller). ops_checks.h judges the results.

#include "simd/byte_matches.h"
#include "simd/features.h"

#include <cstddef>
#include <cstdint>

namespace KIV::Test {

// Plain data, with no function that a file could share.
template <std::size_t N>
struct OpsResults {
  std::uint64_t mask, highMask, equalMask, matches, matchesOfTwo, noneThenMatches;
  std::size_t sum;
  bool zeroIsAllZero, highBitsAreAllZero;
  std::uint8_t added[N], largest[N], narrow[N];
  std::uint16_t wide[N], shifted[N / 2], back[N / 2];
  std::uint32_t wider[N / 2];
  std::int64_t total;
};

#if KIV_SIMD_X86
// The results of the levels above the baseline, each from a file of its own compiled for it.
OpsResults<32> avx2Results();
OpsResults<64> avx512Results();
#endif

// Internal linkage: each file that includes this is compiled for another instruction set.
namespace {

inline std::uint8_t inputByte(std::size_t i) {
  return static_cast<std::uint8_t>(i % 3 == 0 ? 0x80 + i : i);
}
// Equal to inputByte but where i % 5 == 1.
inline std::uint8_t otherByte(std::size_t i) {
  return static_cast<std::uint8_t>(i % 5 == 1 ? inputByte(i) + 1 : inputByte(i));
}
// 9 but where i % 7 == 3.
inline std::uint8_t thirdByte(std::size_t i) {
  return static_cast<std::uint8_t>(i % 7 == 3 ? 0 : 9);
}
inline std::uint16_t inputUnit(std::size_t i) {
  return static_cast<std::uint16_t>(i % 5 == 0 ? 0x100 + i : i);
}
inline std::int16_t inputCount(std::size_t i) {
  return static_cast<std::int16_t>(i % 2 == 0 ? -30000 + static_cast<int>(i) : 7 * i);
}

template <class Ops>
OpsResults<Ops::kBytes> exercise() {
  constexpr std::size_t kBytes = Ops::kBytes;
  OpsResults<kBytes> r{};
  std::uint8_t bytes[kBytes], other[kBytes], third[kBytes];
  std::uint16_t units[kBytes];
  std::int16_t counts[kBytes / 2];
  for (std::size_t i = 0; i < kBytes; ++i) {
    bytes[i] = inputByte(i);
    other[i] = otherByte(i);
    third[i] = thirdByte(i);
    units[i] = inputUnit(i);
  }
  for (std::size_t i = 0; i < kBytes / 2; ++i) counts[i] = inputCount(i);
  const typename Ops::Bytes v = Ops::load(bytes);
  const typename Ops::Bytes u = Ops::load(units);

  r.mask = Ops::mask8(v);
  r.highMask = Ops::mask8(Ops::high8(v));
  r.sum = Ops::sumBytes(v);
  r.zeroIsAllZero = Ops::allZero(Ops::zero());
  r.highBitsAreAllZero = Ops::allZero(Ops::both(v, Ops::splat8(0x80)));
  r.equalMask = Ops::mask8(Ops::equal8(v, v));
  Ops::store(r.added, Ops::add8(v, Ops::splat8(0x90)));
  Ops::store(r.largest, Ops::maxU8(v, Ops::splat8(0x40)));

  using Matches = detail::ByteMatches<Ops>;
  const auto firstMatches = Matches::first(v, Ops::load(other));
  const auto chain = Matches::also(firstMatches, Ops::load(third), Ops::splat8(9));
  r.matches = Matches::bits(chain);
  if constexpr (kBytes <= 32) {
    r.matchesOfTwo = Matches::bitsOfTwo(chain, firstMatches);
    r.noneThenMatches = Matches::bitsOfTwo(Matches::first(v, Ops::splat8(0x7F)), chain);
  }

  Ops::store(r.wide, Ops::widen8To16Low(v));
  Ops::store(r.wide + kBytes / 2, Ops::widen8To16High(v));
  Ops::store(r.narrow, Ops::narrow16To8(u, Ops::load(units + kBytes / 2)));
  Ops::store(r.wider, Ops::widen16To32Low(u));
  Ops::store(r.wider + kBytes / 4, Ops::widen16To32High(u));
  Ops::store(r.shifted, Ops::template shiftRight16<7>(u));
  Ops::store(r.back, Ops::narrow32To16(Ops::load(r.wider), Ops::load(r.wider + kBytes / 4)));
  r.total = Ops::sum16(Ops::load(counts));
  return r;
}

}  // namespace
}  // namespace KIV::Test

#endif
