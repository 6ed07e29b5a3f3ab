#include "numerics/trigonometry.h"

#include "numerics/quarter_turns.h"
#include "numerics/trigonometry_exact.h"
#include "numerics/trigonometry_tables.h"
#include "numerics/wide_float.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace KIV::detail {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The double below pi/4: arguments up to it need no reduction.
constexpr double kQuarterPiBelow = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
// Below these, sin x rounds to x and cos x to 1: the next term is under half an ulp.
constexpr double kSineIsArgument = 0x1p-26;
constexpr double kCosineIsOne = 0x1p-27;
// Reductions by pi/2 in parts serve quadrant counts below 2^23 (the parts' products stay exact).
constexpr double kPartsReductionLimit = 0x1p23;
constexpr int kFirstStageReductionLimbs = 8;

// Bounds of the first stage's relative error: twice the worst case of its analysis (2^-70), the
// margin covering the rounding of the bound's own terms in the test that uses it.
constexpr double kSineCosineError = 0x1p-69;
constexpr double kArcTangentError = 0x1p-69;

// Taylor coefficients of sin z - z and cos z - 1 for |z| <= 1/1024 and of atan t - t for
// |t| <= 1/512; the terms left out stay below 2^-80 relative.
constexpr double kSine3 = -1.0 / 6, kSine5 = 1.0 / 120, kSine7 = -1.0 / 5040;
constexpr double kCosine4 = 1.0 / 24, kCosine6 = -1.0 / 720;
constexpr double kArcTangent3 = -1.0 / 3, kArcTangent5 = 1.0 / 5, kArcTangent7 = -1.0 / 7,
                 kArcTangent9 = 1.0 / 9;

constexpr double kSigns[2] = {1.0, -1.0};

// The nearest double to any value within error of v, when all of them round alike.
inline bool decidedRounding(const Estimate& e, double& result) {
  const double below = e.value.hi + (e.value.lo - e.error);
  const double above = e.value.hi + (e.value.lo + e.error);
  if (below != above) return false;
  result = below;
  return true;
}

// A reduced argument: |x| = k pi/2 + r with k = quadrant mod 4 and |r| <= pi/4 (and a rounding);
// r.hi + r.lo is within error of r, plus a relative error below 2^-100, which the evaluation's
// bound covers.
struct Reduction {
  DoubleDouble r;
  int quadrant;
  double error;
};

// Cody and Waite's reduction for |x| < 2^23, where k * pi/2 has at most 23 bits before the point.
double nearestQuadrantCount(double x) {
  constexpr double kRoundingShift = 0x1.8p52;
  return (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
}

int quadrantOf(double k) {
  return static_cast<int>(static_cast<long long>(k) & 3);
}

// With the short split of pi/2: x - k (part 1) - k (part 2) is exact, one exact sum follows.
inline Reduction reduceByShortParts(double x) {
  const double k = nearestQuadrantCount(x);
  const double exact = (x - k * kShortHalfPi1) - k * kShortHalfPi2;
  const DoubleDouble high = twoSum(exact, -k * kShortHalfPi3);
  const double low = high.lo - k * kShortHalfPi4;
  return {{high.hi, low}, quadrantOf(k), 0x1p-110};
}

// With the long split, for r near 0, where the short one's absolute error would count.
Reduction reduceByLongParts(double x) {
  const double k = nearestQuadrantCount(x);
  const double first = x - k * kLongHalfPi1;  // exact: k * part 1 is exact and near x
  const DoubleDouble second = twoSum(first, -k * kLongHalfPi2);
  const DoubleDouble third = twoProduct(k, kLongHalfPi3);
  const DoubleDouble high = twoSum(second.hi, -third.hi);
  const double low = ((second.lo + high.lo) - third.lo) - k * kLongHalfPi4;
  const DoubleDouble r = twoSum(high.hi, low);
  return {r, quadrantOf(k), 0x1p-138};
}

// The magnitude 0.fraction of `limbs` limbs as a double-double (106 bits, truncated); false when
// it has too few significant bits left for that.
bool fractionAsDoubleDouble(const std::uint32_t* fraction, int limbs, DoubleDouble& value) {
  int first = 0;
  while (first < limbs && fraction[first] == 0) ++first;
  if (first + 4 > limbs) return false;
  std::uint64_t high = (std::uint64_t{fraction[first]} << 32) | fraction[first + 1];
  std::uint64_t low = (std::uint64_t{fraction[first + 2]} << 32) | fraction[first + 3];
  const int shift = leadingZeros(high);
  if (shift != 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
  }
  // high * 2^top is the fraction's value down to the bits of low.
  const int top = -32 * (first + 2) - shift;
  const double upper = std::ldexp(static_cast<double>(high >> 11), top + 11);
  const double lower =
      std::ldexp(static_cast<double>(((high & 0x7FF) << 42) | (low >> 22)), top - 42);
  value = fastTwoSum(upper, lower);
  return true;
}

// Payne and Hanek's reduction for the largest arguments.
bool reduceByBits(double x, Reduction& reduction) {
  std::uint32_t fraction[kFirstStageReductionLimbs];
  const QuarterTurns turns = reduceQuarterTurns(x, kFirstStageReductionLimbs, fraction);
  DoubleDouble f;
  if (!fractionAsDoubleDouble(fraction, kFirstStageReductionLimbs, f)) return false;
  DoubleDouble r = multiply(f, kHalfPi);
  if (turns.negative) r = negate(r);
  reduction = {r, turns.quadrant, 0x1p-198};
  return true;
}

// The upper 26 bits of v (Dekker's split), so that v - upper is exact and short.
inline double upperHalf(double v) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double c = kSplitter * v;
  return c - (c - v);
}

// sin r or cos r for 0 <= r <= pi/4 (and a rounding), from the table entry a = j/512 nearest to r
// and z = r - a, |z| <= 1/1024: sin(a + z) = S + C z + S (cos z - 1) + C (sin z - z) and
// cos(a + z) = C - S z + C (cos z - 1) - S (sin z - z), with S = sin a, C = cos a. Only the
// product with z needs more than a double; its leading part is the product of two halves of at
// most 26 bits, exact. The other terms are 2^-20 of the result or less. The steps are ordered
// for a short chain of dependent operations, which is what the time goes to.
inline DoubleDouble sineOrCosineOfReduced(const DoubleDouble& r, bool cosine) {
  constexpr double kRoundingShift = 0x1.8p52;
  const double nearest = (r.hi * kSineCosineSteps + kRoundingShift) - kRoundingShift;
  const double a = nearest * (1.0 / kSineCosineSteps);
  const double rUpper = upperHalf(r.hi);
  // Both exact: a is within a factor of 2 of r.hi and of rUpper from j = 1 on.
  const double z = r.hi - a;
  const double zUpper = rUpper - a;
  const double zLower = r.hi - rUpper;
  const double s = z * z;
  const double cosineLessOne = s * (-0.5 + s * (kCosine4 + s * kCosine6)) - z * r.lo;
  const double sineLessZ = z * s * (kSine3 + s * (kSine5 + s * kSine7)) - 0.5 * s * r.lo;
  const SineCosineEntry& entry = kSineCosineTable[static_cast<int>(nearest)];
  // Selected without branches: which one is wanted changes from one argument to the next.
  const DoubleDouble& main = *(cosine ? &entry.cosine : &entry.sine);
  const DoubleDouble& other = *(cosine ? &entry.sine : &entry.cosine);
  // cos(a + z) = C + (-S) z + C (cos z - 1) + (-S) (sin z - z), the sine's terms renamed.
  const double sign = kSigns[cosine];
  const double otherUpper = upperHalf(other.hi);
  // |S| >= |C z| from j = 1 on (and S = 0 for j = 0); C > |S z|.
  const DoubleDouble high = fastTwoSum(main.hi, sign * (otherUpper * zUpper));
  const double rest =
      ((other.hi - otherUpper) * zUpper + other.hi * zLower) + (other.hi * r.lo + other.lo * z);
  const double series = main.hi * cosineLessOne + sign * other.hi * sineLessZ;
  // Left unnormalised: the rounding test takes the pair as it is.
  return {high.hi, ((main.lo + sign * rest) + series) + high.lo};
}

// |sin(k pi/2 + r)| for the reduced argument, within the error returned, and its sign: sin r,
// cos r, -sin r, -cos r for k = 0, 1, 2, 3 mod 4, sin being odd.
inline Estimate sineMagnitudeEstimate(const Reduction& reduction, int quarterTurns, double& sign) {
  const int quadrant = (reduction.quadrant + quarterTurns) & 3;
  const bool cosine = (quadrant & 1) != 0;
  const bool negativeR = std::signbit(reduction.r.hi);
  const DoubleDouble magnitude = {std::fabs(reduction.r.hi), kSigns[negativeR] * reduction.r.lo};
  const DoubleDouble v = sineOrCosineOfReduced(magnitude, cosine);
  sign = kSigns[((quadrant & 2) != 0) != (negativeR && !cosine)];
  return {v, kSineCosineError * std::fabs(v.hi) + reduction.error};
}

Estimate sineEstimate(const Reduction& reduction, int quarterTurns) {
  double sign;
  const Estimate e = sineMagnitudeEstimate(reduction, quarterTurns, sign);
  return {{sign * e.value.hi, sign * e.value.lo}, e.error};
}

// Below this, a reduction by the short split of pi/2 may not decide; the long one is tried.
constexpr double kShortReductionLeast = 0x1p-30;

// The first stage's estimate of sin(magnitude + quarterTurns * pi/2) for a finite magnitude
// >= 2^-27: with the short split of pi/2 below 2^23 and, where that leaves the rounding open near
// a multiple of pi/2, with the long one; by the bits of 2/pi beyond. False when it has none.
bool firstSineStage(double magnitude, int quarterTurns, Estimate& estimate) {
  if (magnitude >= kPartsReductionLimit) {
    Reduction reduction;
    if (!reduceByBits(magnitude, reduction)) return false;
    estimate = sineEstimate(reduction, quarterTurns);
    return true;
  }
  const Reduction reduction = reduceByShortParts(magnitude);
  estimate = sineEstimate(reduction, quarterTurns);
  double ignored;
  if (!decidedRounding(estimate, ignored) && magnitude > kQuarterPiBelow &&
      std::fabs(reduction.r.hi) < kShortReductionLeast) {
    estimate = sineEstimate(reduceByLongParts(magnitude), quarterTurns);
  }
  return true;
}

// sin(magnitude + quarterTurns * pi/2) past the common case: the tiniest, the non-finite, the
// far and the undecided arguments.
double sineOfMagnitudeBeyond(double magnitude, int quarterTurns) {
  if (!(magnitude < kInfinity)) return magnitude - magnitude;
  if (magnitude < kCosineIsOne) return quarterTurns == 0 ? magnitude : 1.0;
  Estimate estimate;
  double result;
  if (firstSineStage(magnitude, quarterTurns, estimate) && decidedRounding(estimate, result)) {
    return result;
  }
  return exactSineOfMagnitude(magnitude, quarterTurns);
}

// The common case, inline: a magnitude in [2^-27, 2^23) whose first estimate decides. Rounding
// to nearest is symmetric, so the magnitude is rounded and the sign applied after.
inline double sineOfMagnitude(double magnitude, int quarterTurns) {
  double result;
  double sign;
  if (magnitude >= kCosineIsOne && magnitude < kPartsReductionLimit &&
      decidedRounding(sineMagnitudeEstimate(reduceByShortParts(magnitude), quarterTurns, sign),
                      result)) {
    return sign * result;
  }
  return sineOfMagnitudeBeyond(magnitude, quarterTurns);
}

// atan2 = offset + sign * atan(n/d) for (|y| > |x|, x < 0) = (no, no), (no, yes), (yes, no),
// (yes, yes): atan q, pi - atan q, pi/2 - atan q, pi/2 + atan q.
constexpr DoubleDouble kQuadrantOffsets[4] = {{0.0, 0.0}, kPi, kHalfPi, kHalfPi};

// The upper 44 bits of v (Veltkamp's split by 2^9 + 1): their products with a multiple of 1/256
// up to 1 are exact, as are those of the 9 bits below.
inline double upper44Bits(double v) {
  const double c = 513.0 * v;
  return c - (c - v);
}

// atan(n/d) for 0 < n <= d, placed as exactArcTangentOfQuotient places it, for n/d >= 2^-101
// and 2^-800 <= n, d < 2^900, where every product of the double-double steps stays normal.
inline Estimate arcTangentEstimate(double n, double d, bool swapped, bool negativeX) {
  // atan q = atan c + atan t with c = j/256 nearest to q = n/d and t = (q - c) / (1 + q c)
  // = (n - c d) / (d + c n), |t| <= 1/512.
  constexpr double kRoundingShift = 0x1.8p52;
  const double nearest = (n / d * kArcTangentSteps + kRoundingShift) - kRoundingShift;
  const double c = nearest * (1.0 / kArcTangentSteps);
  const double nUpper = upper44Bits(n);
  const double dUpper = upper44Bits(d);
  const DoubleDouble difference = twoSum(n, -(c * dUpper));
  const DoubleDouble numerator = twoSum(difference.hi, difference.lo - c * (d - dUpper));
  const DoubleDouble sum = twoSum(d, c * nUpper);
  const DoubleDouble denominator = fastTwoSum(sum.hi, sum.lo + c * (n - nUpper));
  // t = numerator / denominator, left as the quotient and the correction from its remainder.
  const double t = numerator.hi / denominator.hi;
  const DoubleDouble product = twoProduct(t, denominator.hi);
  const double tLow =
      ((((numerator.hi - product.hi) - product.lo) + numerator.lo) - t * denominator.lo) /
      denominator.hi;
  const double s = t * t;
  const double tail =
      t * s * (kArcTangent3 + s * (kArcTangent5 + s * (kArcTangent7 + s * kArcTangent9))) -
      s * tLow;
  // The offset (0, pi/2 or pi), then atan c, then t: each at most about the one before.
  const DoubleDouble& table = kArcTangentTable[static_cast<int>(nearest)];
  const DoubleDouble& offset = kQuadrantOffsets[(swapped ? 2 : 0) + (negativeX ? 1 : 0)];
  const double sign = kSigns[swapped != negativeX];
  const DoubleDouble first = twoSum(offset.hi, sign * table.hi);
  const DoubleDouble second = twoSum(first.hi, sign * t);
  const double low = ((first.lo + second.lo) + offset.lo) + sign * ((table.lo + tail) + tLow);
  return {{second.hi, low}, kArcTangentError * std::fabs(second.hi)};
}

// The estimate for any quotient n/d >= 2^-101, its operands first scaled by a power of two.
Estimate scaledArcTangentEstimate(double n, double d, bool swapped, bool negativeX) {
  if (d >= 0x1p900) {
    n *= 0x1p-600;
    d *= 0x1p-600;
  } else if (n < 0x1p-800) {
    n *= 0x1p600;
    d *= 0x1p600;
  }
  return arcTangentEstimate(n, d, swapped, negativeX);
}

// The exponent of the leading bit of a positive finite double.
int binaryOrder(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  return biased != 0 ? biased - 1023 : 63 - leadingZeros(bits) - 1074;
}

// atan(n/d) for n/d < 2^-99, where atan q = q (1 - q^2/3 + ...) lies below q by less than
// 2^-198 q. A quotient that is not a double's midpoint lies at least 2^-117 q from one, so the
// result is q rounded, except that an exact midpoint (possible among subnormals) rounds down.
double tinyArcTangent(double n, double d) {
  std::uint64_t bits[2];
  int exponent[2];
  const double operands[2] = {n, d};
  for (int i = 0; i < 2; ++i) {
    const BinaryParts parts = binaryParts(operands[i]);
    bits[i] = parts.significand;
    exponent[i] = parts.exponent;
    const int shift = leadingZeros(bits[i]) - 11;
    bits[i] <<= shift;
    exponent[i] -= shift;
  }
  std::uint64_t remainder = bits[0];
  const std::uint64_t divisor = bits[1];
  int scale = exponent[0] - exponent[1] - 63;
  if (remainder < divisor) {
    remainder <<= 1;
    --scale;
  }
  std::uint64_t quotient = 0;
  for (int i = 0; i < 64; ++i) {
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  return roundToNearest(quotient, scale, remainder != 0 ? 1 : -1);
}

// atan2 of finite, non-zero magnitudes, positive.
double arcTangentOfMagnitudes(double ay, double ax, bool negativeX, bool exactOnly) {
  const bool swapped = ay > ax;
  const double n = swapped ? ax : ay;
  const double d = swapped ? ay : ax;
  if (binaryOrder(n) - binaryOrder(d) < -100) {
    // q < 2^-99: next to pi/2 or pi, q is far below what moves their rounding.
    if (swapped) return kHalfPi.hi;
    return negativeX ? kPi.hi : tinyArcTangent(n, d);
  }
  double result;
  if (!exactOnly && decidedRounding(scaledArcTangentEstimate(n, d, swapped, negativeX), result)) {
    return result;
  }
  return exactArcTangentOfQuotient(n, d, swapped, negativeX);
}

double arcTangent2Staged(double y, double x, bool exactOnly) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  const bool negativeX = std::signbit(x);
  double magnitude;
  // atan2(0, x) and atan2(y, infinity) have the same magnitude; their cases stay in this order.
  // NOLINTNEXTLINE(bugprone-branch-clone)
  if (ay == 0.0) {
    magnitude = negativeX ? kPi.hi : 0.0;
  } else if (ay == kInfinity) {
    magnitude = ax != kInfinity ? kHalfPi.hi : negativeX ? kThreeQuarterPi : kQuarterPiBelow;
  } else if (ax == kInfinity) {
    magnitude = negativeX ? kPi.hi : 0.0;
  } else if (ax == 0.0) {
    magnitude = kHalfPi.hi;
  } else {
    magnitude = arcTangentOfMagnitudes(ay, ax, negativeX, exactOnly);
  }
  return std::copysign(magnitude, y);
}

}  // namespace

double sine(double x) {
  // sin x = x below 2^-26, the sign of zero included.
  if (std::fabs(x) < kSineIsArgument) return x;
  return kSigns[std::signbit(x)] * sineOfMagnitude(std::fabs(x), 0);
}

double cosine(double x) {
  return sineOfMagnitude(std::fabs(x), 1);
}

double arcTangent2(double y, double x) {
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  // With a NaN, swapped is false and the tests below fail: all special values go on.
  const bool swapped = ay > ax;
  const double n = swapped ? ax : ay;
  const double d = swapped ? ay : ax;
  double result;
  if (n > d * 0x1p-100 && n >= 0x1p-800 && d < 0x1p900 &&
      decidedRounding(arcTangentEstimate(n, d, swapped, std::signbit(x)), result)) {
    return std::copysign(result, y);
  }
  return arcTangent2Staged(y, x, false);
}

bool estimateSine(double x, Estimate& estimate) {
  if (!firstSineStage(std::fabs(x), 0, estimate)) return false;
  if (std::signbit(x)) estimate.value = negate(estimate.value);
  return true;
}

bool estimateCosine(double x, Estimate& estimate) {
  return firstSineStage(std::fabs(x), 1, estimate);
}

bool estimateArcTangent2(double y, double x, Estimate& estimate) {
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  const bool swapped = ay > ax;
  estimate =
      scaledArcTangentEstimate(swapped ? ax : ay, swapped ? ay : ax, swapped, std::signbit(x));
  if (std::signbit(y)) estimate.value = negate(estimate.value);
  return true;
}

double exactSine(double x) {
  if (!std::isfinite(x)) return x - x;
  const double value = exactSineOfMagnitude(std::fabs(x), 0);
  return std::signbit(x) ? -value : value;
}

double exactCosine(double x) {
  if (!std::isfinite(x)) return x - x;
  return exactSineOfMagnitude(std::fabs(x), 1);
}

double exactArcTangent2(double y, double x) {
  return arcTangent2Staged(y, x, true);
}

}  // namespace KIV::detail
