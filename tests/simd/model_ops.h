/*
 * Models a vector register as a plain array of N bytes that is passed and returned by value, with
 * no state between calls. Operations that give a vector build it lane by lane through one private
 * helper, which cuts each computed value down to the lane's width, so wrapping and truncation
 * happen there. Comparisons give lanes of all ones or all zeros, and the mask operation turns
 * these into one bit per byte by reading the top bits. The sums and the mask loop over the lanes
 * directly and return ordinary integers.
 */
#ifndef KIV_TESTS_SIMD_MODEL_OPS_H
#define KIV_TESTS_SIMD_MODEL_OPS_H

// The register operations in plain C++ for vectors of any width: what every level's Ops means
// (src/simd/sse2/ops.h), lane by lane. The kernels written once over the operations are run on
// it at widths that this machine has no instructions for (64 bytes: the AVX-512 level's), so
// that their handling of a width (masks of 64 bits, one vector a round, blocks of one vector) is
// executed and checked wherever the tests run; ops_checks.h holds the model to the same meaning
// as the real levels.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV::Test {

// N must be a multiple of 4, so that 32-bit lanes fill the vector, and at most 64, so that a mask
// has a bit for every byte.
template <std::size_t N>
struct ModelOps {
  static constexpr std::size_t kBytes = N;
  struct Bytes {
    std::uint8_t byte[N];
  };

  static Bytes load(const void* p) {
    Bytes v;
    std::memcpy(v.byte, p, N);
    return v;
  }
  static void store(void* p, Bytes v) { std::memcpy(p, v.byte, N); }
  static void prefetch(const void*) {}

  static Bytes zero() { return splat8(0); }
  static Bytes splat8(std::uint8_t b) {
    return lanes<std::uint8_t>([b](std::size_t) { return b; });
  }
  static Bytes splat16(std::uint16_t u) {
    return lanes<std::uint16_t>([u](std::size_t) { return u; });
  }
  static Bytes splat32(std::uint32_t u) {
    return lanes<std::uint32_t>([u](std::size_t) { return u; });
  }

  static Bytes both(Bytes a, Bytes b) {
    return bytewise(a, b, [](unsigned x, unsigned y) { return x & y; });
  }
  static Bytes either(Bytes a, Bytes b) {
    return bytewise(a, b, [](unsigned x, unsigned y) { return x | y; });
  }
  // The second operand is the inverted one: 0xF0 and 0x30 give 0xC0. The high bits that ~y sets
  // beyond the byte vanish because x has none there.
  static Bytes butNot(Bytes a, Bytes b) {
    return bytewise(a, b, [](unsigned x, unsigned y) { return x & ~y; });
  }

  static Bytes equal8(Bytes a, Bytes b) { return equal<std::uint8_t>(a, b); }
  static Bytes equal16(Bytes a, Bytes b) { return equal<std::uint16_t>(a, b); }
  static Bytes equal32(Bytes a, Bytes b) { return equal<std::uint32_t>(a, b); }
  static Bytes high8(Bytes v) {
    return lanes<std::uint8_t>([&](std::size_t i) { return v.byte[i] >= 0x80 ? 0xFF : 0; });
  }

  // Wraps modulo 256: 0x80 + 0x90 is 0x110, kept as 0x10.
  static Bytes add8(Bytes a, Bytes b) {
    return bytewise(a, b, [](unsigned x, unsigned y) { return x + y; });
  }
  static Bytes sub8(Bytes a, Bytes b) {
    return bytewise(a, b, [](unsigned x, unsigned y) { return x - y; });
  }
  static Bytes maxU8(Bytes a, Bytes b) {
    return bytewise(a, b, [](unsigned x, unsigned y) { return x > y ? x : y; });
  }
  static Bytes add16(Bytes a, Bytes b) {
    return lanes<std::uint16_t>(
        [&](std::size_t i) { return lane<std::uint16_t>(a, i) + lane<std::uint16_t>(b, i); });
  }
  template <int S>
  static Bytes shiftRight16(Bytes v) {
    // The lane is unsigned, so zeros come in from the left: 0x8000 shifted by 7 gives 0x0100.
    return lanes<std::uint16_t>([&](std::size_t i) { return lane<std::uint16_t>(v, i) >> S; });
  }

  static std::uint64_t mask8(Bytes v) {
    std::uint64_t mask = 0;
    // Widening to 64 bits before the shift matters, since i passes 31 for 64-byte vectors.
    for (std::size_t i = 0; i < N; ++i) mask |= std::uint64_t{v.byte[i] >= 0x80} << i;
    return mask;
  }
  // Comparing with the mask of an all-ones vector fits every width without computing 1 << N, which
  // is undefined at N = 64.
  static bool allZero(Bytes v) { return mask8(equal8(v, zero())) == mask8(splat8(0xFF)); }
  static std::size_t sumBytes(Bytes v) {
    std::size_t sum = 0;
    for (std::uint8_t b : v.byte) sum += b;
    return sum;
  }
  // Lanes count as signed: 0x8AD0 adds -30000, not 35536.
  static std::int64_t sum16(Bytes v) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < N / 2; ++i)
      sum += static_cast<std::int16_t>(lane<std::uint16_t>(v, i));
    return sum;
  }

  static Bytes narrow16To8(Bytes a, Bytes b) {
    return lanes<std::uint8_t>([&](std::size_t i) {
      // The first half of the result comes from a, the second from b; 0x105 saturates to 0xFF.
      const unsigned u = i < N / 2 ? lane<std::uint16_t>(a, i) : lane<std::uint16_t>(b, i - N / 2);
      return u > 0xFF ? 0xFF : u;
    });
  }
  // Keeps the low 16 bits without saturating, unlike narrow16To8: 0x12345 becomes 0x2345.
  static Bytes narrow32To16(Bytes a, Bytes b) {
    return lanes<std::uint16_t>([&](std::size_t i) {
      return i < N / 4 ? lane<std::uint32_t>(a, i) : lane<std::uint32_t>(b, i - N / 4);
    });
  }
  static Bytes widen8To16Low(Bytes v) { return widen<std::uint8_t, std::uint16_t>(v, 0); }
  static Bytes widen8To16High(Bytes v) { return widen<std::uint8_t, std::uint16_t>(v, N / 2); }
  static Bytes widen16To32Low(Bytes v) { return widen<std::uint16_t, std::uint32_t>(v, 0); }
  static Bytes widen16To32High(Bytes v) { return widen<std::uint16_t, std::uint32_t>(v, N / 4); }

private:
  template <class Lane>
  static Lane lane(const Bytes& v, std::size_t i) {
    Lane value;
    // Copying avoids the alignment and aliasing trouble of a pointer cast.
    std::memcpy(&value, v.byte + i * sizeof(Lane), sizeof(Lane));
    return value;
  }
  template <class Lane, class Make>
  static Bytes lanes(Make make) {
    Bytes v;
    for (std::size_t i = 0; i < N / sizeof(Lane); ++i) {
      const auto value = static_cast<Lane>(make(i));
      std::memcpy(v.byte + i * sizeof(Lane), &value, sizeof(Lane));
    }
    return v;
  }
  template <class Op>
  static Bytes bytewise(const Bytes& a, const Bytes& b, Op op) {
    return lanes<std::uint8_t>([&](std::size_t i) { return op(a.byte[i], b.byte[i]); });
  }
  template <class Lane>
  static Bytes equal(const Bytes& a, const Bytes& b) {
    // For narrow lanes ~Lane{0} is promoted to int -1, which the cast in lanes() turns back into
    // all ones.
    return lanes<Lane>(
        [&](std::size_t i) { return lane<Lane>(a, i) == lane<Lane>(b, i) ? ~Lane{0} : Lane{0}; });
  }
  // The start is counted in From lanes, not bytes; unsigned lanes widen with zeros.
  template <class From, class To>
  static Bytes widen(const Bytes& v, std::size_t first) {
    return lanes<To>([&](std::size_t i) { return lane<From>(v, first + i); });
  }
};

}  // namespace KIV::Test

#endif
