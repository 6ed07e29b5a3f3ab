#ifndef KIV_SRC_NUMERICS_WIDE_FLOAT_H
#define KIV_SRC_NUMERICS_WIDE_FLOAT_H

// A binary floating-point number of 256 bits in 32-bit limbs, for the trigonometry's exact stage.
// Its operations truncate, each losing less than one unit of the last limb; only integer
// arithmetic is used, so the results are the same on every platform and compiler.

#include <cstdint>

namespace KIV::detail {

// Leading zero bits (32 and 64 for zero).
int leadingZeros(std::uint32_t v);
int leadingZeros(std::uint64_t v);

// A finite double's magnitude as an integer times a power of two, significand * 2^exponent: the
// significand below 2^53, and subnormals at exponent -1074.
struct BinaryParts {
  std::uint64_t significand;
  int exponent;
};
BinaryParts binaryParts(double value);

// The nearest double to (significand + remainder) * 2^exponent, where significand has its top bit
// set and remainder is a value strictly between 0 and 1 (above > 0), below 0 and -1 (above < 0),
// or none (above == 0): the sign of what the significand leaves out. Subnormal results and
// results that round to zero are handled; the value must not overflow.
double roundToNearest(std::uint64_t significand, int exponent, int above);

class WideFloat {
public:
  static constexpr int kLimbs = 8;

  WideFloat() = default;  // zero
  explicit WideFloat(double value);
  // 0.limbs * 2^exponent, from count most significant first limbs; zero when all are zero.
  WideFloat(const std::uint32_t* limbs, int count, int exponent, bool negative);

  bool isZero() const { return m_limbs[0] == 0; }
  bool isNegative() const { return m_negative; }
  // A non-zero value lies in [2^(exponent - 1), 2^exponent).
  int exponent() const { return m_exponent; }

  WideFloat operator-() const;
  friend WideFloat operator+(const WideFloat& a, const WideFloat& b);
  friend WideFloat operator-(const WideFloat& a, const WideFloat& b);
  friend WideFloat operator*(const WideFloat& a, const WideFloat& b);
  WideFloat dividedBy(std::uint32_t divisor) const;
  WideFloat scaledBy(int powerOfTwo) const;
  // The value with its exponent set to 0, so in [1/2, 1), and its nearest double.
  WideFloat significand() const { return scaledBy(-m_exponent); }
  double nearest() const;

private:
  static WideFloat sum(const WideFloat& a, const WideFloat& b, bool negateB);
  // Takes the limbs of a magnitude that may have leading zero limbs or bits.
  void normalize(const std::uint32_t* limbs, int count, int exponent);

  bool m_negative = false;
  int m_exponent = 0;
  std::uint32_t m_limbs[kLimbs] = {};
};

WideFloat reciprocal(const WideFloat& a);
WideFloat squareRoot(const WideFloat& a);  // a > 0

}  // namespace KIV::detail

#endif
