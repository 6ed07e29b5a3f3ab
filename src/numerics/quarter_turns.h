#ifndef KIV_SRC_NUMERICS_QUARTER_TURNS_H
#define KIV_SRC_NUMERICS_QUARTER_TURNS_H

// Reduction of a double of any size by multiples of pi/2 (Payne and Hanek's method): |x| * 2/pi
// is formed exactly in integer arithmetic from the bits of 2/pi that can matter.

#include <cstdint>

namespace KIV::detail {

inline constexpr int kMostReductionLimbs = 12;

struct QuarterTurns {
  int quadrant;   // k mod 4, k the nearest integer to |x| * 2/pi
  bool negative;  // the sign of |x| * 2/pi - k
};

// For finite |x| > 0 and 4 <= limbs <= kMostReductionLimbs: |x| * 2/pi - k = ±0.fraction, the
// fraction of `limbs` 32-bit limbs, most significant first. Its magnitude is at most 1/2 and
// differs from the exact one by less than 2^(55 - 32 * limbs), from the bits of 2/pi left out.
QuarterTurns reduceQuarterTurns(double x, int limbs, std::uint32_t* fraction);

}  // namespace KIV::detail

#endif
