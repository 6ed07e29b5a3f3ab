/*
 * Computes on numbers held as 0.limbs * 2^exponent, most significant limb first, with the top bit
 * of the first limb set unless the value is zero. Sums, products and quotients are built in wider
 * local arrays, then pass through normalize, which restores that form and cuts off the limbs that
 * do not fit. Signs are set after normalize, so that zero stays non-negative. A double enters
 * through binaryParts and leaves through roundToNearest, and the Newton iterations at the end are
 * built from these operations.
 */
#include "numerics/wide_float.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KIV::detail {

int leadingZeros(std::uint32_t v) {
  // The halving steps below add up to 31 at most, so zero needs its own answer.
  if (v == 0) return 32;
  int n = 0;
  for (int step = 16; step > 0; step /= 2) {
    if ((v >> (32 - step)) == 0) {
      n += step;
      v <<= step;
    }
  }
  return n;
}

int leadingZeros(std::uint64_t v) {
  const auto high = static_cast<std::uint32_t>(v >> 32);
  return high != 0 ? leadingZeros(high) : 32 + leadingZeros(static_cast<std::uint32_t>(v));
}

BinaryParts binaryParts(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Subnormals have no implicit leading bit. For normal values it is added: 1.0 has biased
  // exponent 1023 and gives 2^52 * 2^-52.
  if (biased == 0) return {fraction, -1074};
  return {fraction | std::uint64_t{1} << 52, biased - 1075};
}

namespace {

// 2^k for -1074 <= k <= 1023, subnormal powers included.
double powerOfTwo(int k) {
  const std::uint64_t bits =
      k >= -1022 ? static_cast<std::uint64_t>(k + 1023) << 52 : std::uint64_t{1} << (k + 1074);
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

}  // namespace

double roundToNearest(std::uint64_t significand, int exponent, int above) {
  // Bits of the significand below the last bit that the result keeps (2^-1074 at the least).
  const int dropped = exponent < -1085 ? -1074 - exponent : 11;
  // The value is then below 2^-1075, less than half the smallest subnormal.
  if (dropped > 64) return 0.0;
  // Shifting a 64-bit word by 64 is undefined, so that case is spelled out here and for rest.
  const std::uint64_t kept = dropped == 64 ? 0 : significand >> dropped;
  const std::uint64_t rest =
      dropped == 64 ? significand : significand & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  // On an apparent tie the omitted part decides through above; only a true tie goes to the even
  // neighbour.
  const bool up = rest > half || (rest == half && (above > 0 || (above == 0 && (kept & 1) != 0)));
  // Rounding up may give 2^53, which a double still holds exactly, so the carry needs no special
  // case.
  return static_cast<double>(kept + (up ? 1 : 0)) * powerOfTwo(exponent + dropped);
}

WideFloat::WideFloat(double value) {
  if (value == 0.0) return;
  const auto [significand, exponent] = binaryParts(value);
  const int shift = leadingZeros(significand);
  const std::uint64_t normalized = significand << shift;
  m_negative = std::signbit(value);
  // For 1.0 the shift is 11 and the exponent -52 + 64 - 11 = 1, that is 1/2 * 2^1.
  m_exponent = exponent + 64 - shift;
  m_limbs[0] = static_cast<std::uint32_t>(normalized >> 32);
  m_limbs[1] = static_cast<std::uint32_t>(normalized);
}

WideFloat::WideFloat(const std::uint32_t* limbs, int count, int exponent, bool negative) {
  normalize(limbs, count, exponent);
  m_negative = negative && !isZero();
}

// Leaves m_negative alone for a non-zero magnitude, so callers set the sign afterwards. Limbs {0,
// 1} with exponent 64 give first = 1, bits = 31 and exponent 64 - 32 - 31 = 1, the value 1.
void WideFloat::normalize(const std::uint32_t* limbs, int count, int exponent) {
  int first = 0;
  while (first < count && limbs[first] == 0) ++first;
  if (first == count) {
    *this = WideFloat();
    return;
  }
  const int bits = leadingZeros(limbs[first]);
  auto limb = [&](int i) {
    return i < count ? limbs[i] : std::uint32_t{0};
  };
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint32_t high = limb(first + i);
    const std::uint32_t low = limb(first + i + 1);
    // A shift by 32 would be undefined, hence the separate case for bits == 0.
    m_limbs[i] = bits == 0 ? high : (high << bits) | (low >> (32 - bits));
  }
  m_exponent = exponent - 32 * first - bits;
}

WideFloat WideFloat::operator-() const {
  WideFloat result = *this;
  result.m_negative = !m_negative && !isZero();
  return result;
}

WideFloat operator+(const WideFloat& a, const WideFloat& b) {
  return WideFloat::sum(a, b, false);
}

WideFloat operator-(const WideFloat& a, const WideFloat& b) {
  return WideFloat::sum(a, b, true);
}

WideFloat WideFloat::sum(const WideFloat& a, const WideFloat& b, bool negateB) {
  const bool bNegative = b.m_negative != (negateB && !b.isZero());
  if (b.isZero()) return a;
  if (a.isZero()) {
    WideFloat result = b;
    result.m_negative = bNegative;
    return result;
  }
  // Normalized limbs compare like the magnitudes when the exponents agree. Subtracting the smaller
  // from the larger leaves no borrow at the end.
  const bool aIsLarger = a.m_exponent != b.m_exponent
                             ? a.m_exponent > b.m_exponent
                             : !std::lexicographical_compare(a.m_limbs, a.m_limbs + kLimbs,
                                                             b.m_limbs, b.m_limbs + kLimbs);
  const WideFloat& large = aIsLarger ? a : b;
  const WideFloat& small = aIsLarger ? b : a;
  const bool largeNegative = aIsLarger ? a.m_negative : bNegative;
  const bool smallNegative = aIsLarger ? bNegative : a.m_negative;

  // A carry limb in front, the limbs, and one guard limb behind.
  constexpr int kWork = kLimbs + 2;
  std::uint32_t sum[kWork] = {};
  std::uint32_t placed[kWork] = {};
  std::uint32_t aligned[kWork] = {};
  for (int i = 0; i < kLimbs; ++i) {
    sum[i + 1] = large.m_limbs[i];
    placed[i + 1] = small.m_limbs[i];
  }
  const int shift = large.m_exponent - small.m_exponent;
  const int limbShift = shift / 32;
  const int bitShift = shift % 32;
  // When the shift exceeds the work array the loop does not run, and the small operand counts as
  // zero.
  for (int i = limbShift; i < kWork; ++i) {
    const std::uint32_t high = placed[i - limbShift];
    const std::uint32_t higher = i - limbShift > 0 ? placed[i - limbShift - 1] : 0;
    aligned[i] = bitShift == 0 ? high : (high >> bitShift) | (higher << (32 - bitShift));
  }
  std::uint64_t carry = 0;
  for (int i = kWork - 1; i >= 0; --i) {
    if (largeNegative == smallNegative) {
      const std::uint64_t t = std::uint64_t{sum[i]} + aligned[i] + carry;
      sum[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    } else {
      const std::uint64_t t = std::uint64_t{sum[i]} - aligned[i] - carry;
      sum[i] = static_cast<std::uint32_t>(t);
      // A negative difference wraps around and sets the upper half, which marks the borrow.
      carry = (t >> 32) != 0 ? 1 : 0;
    }
  }
  WideFloat result;
  // The carry limb in front moves the binary point up by 32 bits.
  result.normalize(sum, kWork, large.m_exponent + 32);
  result.m_negative = largeNegative && !result.isZero();
  return result;
}

WideFloat operator*(const WideFloat& a, const WideFloat& b) {
  constexpr int n = WideFloat::kLimbs;
  if (a.isZero() || b.isZero()) return WideFloat();
  std::uint32_t product[2 * n] = {};
  for (int i = n - 1; i >= 0; --i) {
    std::uint64_t carry = 0;
    for (int j = n - 1; j >= 0; --j) {
      const std::uint64_t t =
          std::uint64_t{a.m_limbs[i]} * b.m_limbs[j] + product[i + j + 1] + carry;
      product[i + j + 1] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    // Rows run from the last limb up, so no earlier row has written product[i] and assignment
    // suffices.
    product[i] = static_cast<std::uint32_t>(carry);
  }
  WideFloat result;
  result.normalize(product, 2 * n, a.m_exponent + b.m_exponent);
  result.m_negative = a.m_negative != b.m_negative;
  return result;
}

// Long division, one limb at a time; divisor must not be zero. The remainder stays below divisor,
// so each quotient limb fits 32 bits.
WideFloat WideFloat::dividedBy(std::uint32_t divisor) const {
  // Two limbs more than kept, for the leading zeros that a divisor of up to 32 bits leaves.
  constexpr int kWork = kLimbs + 2;
  std::uint32_t quotient[kWork];
  std::uint64_t remainder = 0;
  for (int i = 0; i < kWork; ++i) {
    const std::uint64_t current = (remainder << 32) | (i < kLimbs ? m_limbs[i] : 0);
    quotient[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  WideFloat result;
  result.normalize(quotient, kWork, m_exponent);
  result.m_negative = m_negative && !result.isZero();
  return result;
}

WideFloat WideFloat::scaledBy(int powerOfTwo) const {
  WideFloat result = *this;
  if (!isZero()) result.m_exponent += powerOfTwo;
  return result;
}

double WideFloat::nearest() const {
  if (isZero()) return 0.0;
  const std::uint64_t significand = (std::uint64_t{m_limbs[0]} << 32) | m_limbs[1];
  bool rest = false;
  // Any bit beyond the top 64 must be reported, or a value just above a midpoint would be rounded
  // as a tie.
  for (int i = 2; i < kLimbs; ++i) rest = rest || m_limbs[i] != 0;
  const double magnitude = roundToNearest(significand, m_exponent - 64, rest ? 1 : 0);
  return m_negative ? -magnitude : magnitude;
}

// Newton's iterations from a double's 53 bits: 106, 212, then 424 bits, more than kept.
WideFloat reciprocal(const WideFloat& a) {
  // Working on the significand keeps the starting value within a double's range whatever the
  // exponent of a, which must not be zero.
  const WideFloat m = a.significand();
  const WideFloat one(1.0);
  WideFloat y(1.0 / m.nearest());
  // If y is (1 - d) / m, the bracket is d and the new y is (1 - d^2) / m, so the correct bits
  // double.
  for (int i = 0; i < 3; ++i) y = y + y * (one - m * y);
  return y.scaledBy(-a.exponent());
}

WideFloat squareRoot(const WideFloat& a) {
  const int e = a.exponent();
  // Rounds e / 2 down for negative e too: -3 gives -2, which leaves m with exponent 1, and -4
  // gives -2, which leaves 0.
  const int half = e >= 0 ? e / 2 : -((1 - e) / 2);
  const WideFloat m = a.scaledBy(-2 * half);  // in [1/2, 2)
  const WideFloat one(1.0);
  WideFloat y(1.0 / std::sqrt(m.nearest()));  // the reciprocal square root
  // Iterating on the reciprocal root needs no wide division; scaledBy(-1) halves the correction
  // exactly.
  for (int i = 0; i < 3; ++i) y = y + (y * (one - m * y * y)).scaledBy(-1);
  // m / sqrt(m) is sqrt(m). For a = 4, e is 3, half is 1 and m is 1, so the result is 1 * 2^1 = 2.
  return (m * y).scaledBy(half);
}

}  // namespace KIV::detail
