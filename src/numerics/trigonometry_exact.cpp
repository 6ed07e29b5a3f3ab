#include "numerics/trigonometry_exact.h"

#include "numerics/quarter_turns.h"
#include "numerics/trigonometry_tables.h"
#include "numerics/wide_float.h"

namespace KIV::detail {

namespace {

// Series terms smaller than this many binary orders below the sum no longer reach its bits.
constexpr int kNegligibleOrders = 300;

WideFloat halfPi() {
  return WideFloat(kHalfPiLimbs, kHalfPiLimbCount, 1, false);
}

bool negligible(const WideFloat& term, const WideFloat& sum) {
  return term.isZero() || term.exponent() < sum.exponent() - kNegligibleOrders;
}

// Taylor's series of sin r (odd) or cos r (even) from the term r^start / start!, |r| <= pi/4.
WideFloat sineOrCosineSeries(const WideFloat& r, bool cosine) {
  const WideFloat square = r * r;
  WideFloat term = cosine ? WideFloat(1.0) : r;
  WideFloat sum = term;
  std::uint32_t n = cosine ? 0 : 1;
  for (bool subtract = true;; subtract = !subtract) {
    term = (term * square).dividedBy((n + 1) * (n + 2));
    n += 2;
    if (negligible(term, sum)) return sum;
    sum = subtract ? sum - term : sum + term;
  }
}

// atan q for 0 < q <= 1: halved with atan q = 2 atan(q / (1 + sqrt(1 + q^2))) below 1/16, then
// the series q - q^3/3 + q^5/5 - ...
WideFloat arcTangent(WideFloat q) {
  const WideFloat one(1.0);
  int halvings = 0;
  for (; q.exponent() > -4; ++halvings) q = q * reciprocal(one + squareRoot(one + q * q));
  const WideFloat square = q * q;
  WideFloat power = q;
  WideFloat sum = q;
  std::uint32_t n = 1;
  for (bool subtract = true;; subtract = !subtract) {
    power = power * square;
    n += 2;
    const WideFloat term = power.dividedBy(n);
    if (negligible(term, sum)) return sum.scaledBy(halvings);
    sum = subtract ? sum - term : sum + term;
  }
}

}  // namespace

double exactSineOfMagnitude(double magnitude, int quarterTurns) {
  WideFloat r(magnitude);
  int quadrant = 0;
  if (magnitude > kHalfPi.hi / 2) {
    std::uint32_t fraction[kMostReductionLimbs];
    const QuarterTurns turns = reduceQuarterTurns(magnitude, kMostReductionLimbs, fraction);
    r = WideFloat(fraction, kMostReductionLimbs, 0, turns.negative) * halfPi();
    quadrant = turns.quadrant;
  }
  quadrant = (quadrant + quarterTurns) & 3;
  // sin(k pi/2 + r) is sin r, cos r, -sin r, -cos r for k = 0, 1, 2, 3 mod 4; sin is odd.
  const bool cosine = (quadrant & 1) != 0;
  const bool negativeR = r.isNegative();
  WideFloat value = sineOrCosineSeries(negativeR ? -r : r, cosine);
  if (((quadrant & 2) != 0) != (negativeR && !cosine)) value = -value;
  return value.nearest();
}

double exactArcTangentOfQuotient(double n, double d, bool swapped, bool negativeX) {
  const WideFloat angle = arcTangent(WideFloat(n) * reciprocal(WideFloat(d)));
  const WideFloat quarter = halfPi();
  WideFloat value = angle;
  if (swapped)
    value = negativeX ? quarter + angle : quarter - angle;
  else if (negativeX)
    value = quarter.scaledBy(1) - angle;
  return value.nearest();
}

}  // namespace KIV::detail
