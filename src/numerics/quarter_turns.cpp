#include "numerics/quarter_turns.h"

#include "numerics/trigonometry_tables.h"
#include "numerics/wide_float.h"

namespace KIV::detail {

namespace {

std::uint32_t twoOverPiWord(int w) {
  return w >= 0 && w < kTwoOverPiWords ? kTwoOverPiBits[w] : 0;
}

// The 32 bits of 2/pi of weights 2^-first down to 2^-(first + 31); the bits of weight 2^0 and
// above are zero.
std::uint32_t twoOverPiBits(int first) {
  const int index = first - 1;
  const int word = index >= 0 ? index / 32 : -((31 - index) / 32);
  const int bit = index - 32 * word;
  const std::uint32_t high = twoOverPiWord(word);
  return bit == 0 ? high : (high << bit) | (twoOverPiWord(word + 1) >> (32 - bit));
}

}  // namespace

QuarterTurns reduceQuarterTurns(double x, int limbs, std::uint32_t* fraction) {
  const auto [m, e] = binaryParts(x);
  // |x| = m * 2^e. The bits of 2/pi of weight 2^-i with i < e - 1 add multiples of 4 to
  // m * 2^e * 2/pi, so the product starts at i = e - 1; its weight there is 2^1, and the low
  // 32 * limbs bits of m times these bits are |x| * 2/pi mod 4 with two bits before the point.
  std::uint32_t window[kMostReductionLimbs];
  for (int q = 0; q < limbs; ++q) window[q] = twoOverPiBits(e - 1 + 32 * q);
  const auto mLow = static_cast<std::uint32_t>(m);
  const auto mHigh = static_cast<std::uint32_t>(m >> 32);
  std::uint32_t product[kMostReductionLimbs] = {};
  std::uint64_t carry = 0;
  for (int q = limbs - 1; q >= 0; --q) {
    const std::uint64_t t = std::uint64_t{window[q]} * mLow + carry;
    product[q] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  carry = 0;
  for (int q = limbs - 1; q >= 1; --q) {
    const std::uint64_t t = std::uint64_t{window[q]} * mHigh + product[q - 1] + carry;
    product[q - 1] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  // The nearest integer: up when the first bit after the point, of weight 1/2, is set.
  const bool up = (product[0] >> 29) & 1;
  const QuarterTurns turns{static_cast<int>(((product[0] >> 30) + (up ? 1 : 0)) & 3), up};
  for (int q = 0; q < limbs; ++q) {
    const std::uint32_t next = q + 1 < limbs ? product[q + 1] : 0;
    fraction[q] = (product[q] << 2) | (next >> 30);
  }
  if (up) {
    // 1 - fraction, the distance up to the integer.
    std::uint64_t borrow = 0;
    for (int q = limbs - 1; q >= 0; --q) {
      const std::uint64_t t = std::uint64_t{0} - fraction[q] - borrow;
      fraction[q] = static_cast<std::uint32_t>(t);
      borrow = (t >> 32) != 0 ? 1 : 0;
    }
  }
  return turns;
}

}  // namespace KIV::detail
