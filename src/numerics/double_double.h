#ifndef KIV_SRC_NUMERICS_DOUBLE_DOUBLE_H
#define KIV_SRC_NUMERICS_DOUBLE_DOUBLE_H

// Unevaluated sums of two doubles (about 106 bits) for the trigonometry's first stage. Every
// error-free step below holds only for IEEE double arithmetic rounded to nearest with no wider
// intermediates and no fused multiply-add, which is why the sources using it are compiled with
// -ffp-contract=off; the products are split by Dekker's method rather than by std::fma, whose
// run-time emulations are neither fast nor everywhere exact.

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "the correctly rounded trigonometry needs double arithmetic without wider intermediates"
#endif

namespace KIV::detail {

struct DoubleDouble {
  double hi;
  double lo;
};

// a + b exactly, for any a and b.
inline DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bVirtual = s - a;
  const double aVirtual = s - bVirtual;
  return {s, (a - aVirtual) + (b - bVirtual)};
}

// a + b exactly when a is zero or |a| >= |b|.
inline DoubleDouble fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo with hi holding the upper 26 bits; |a| must stay below 2^996.
inline DoubleDouble split(double a) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double c = kSplitter * a;
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b exactly, while neither the product nor its error term leaves the normal range.
inline DoubleDouble twoProduct(double a, double b) {
  const double p = a * b;
  const DoubleDouble as = split(a);
  const DoubleDouble bs = split(b);
  const double e = (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
  return {p, e};
}

// Relative error below 2^-102 for normalised operands.
inline DoubleDouble multiply(const DoubleDouble& a, const DoubleDouble& b) {
  const DoubleDouble p = twoProduct(a.hi, b.hi);
  return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble multiply(const DoubleDouble& a, double b) {
  const DoubleDouble p = twoProduct(a.hi, b);
  return fastTwoSum(p.hi, p.lo + a.lo * b);
}

// Relative error below 2^-103 of |a| + |b|: accurate unless a and b nearly cancel, which the
// callers rule out.
inline DoubleDouble add(const DoubleDouble& a, const DoubleDouble& b) {
  const DoubleDouble s = twoSum(a.hi, b.hi);
  return fastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

inline DoubleDouble negate(const DoubleDouble& a) {
  return {-a.hi, -a.lo};
}

// Relative error below 2^-101 for normalised operands.
inline DoubleDouble divide(const DoubleDouble& n, const DoubleDouble& d) {
  const double q = n.hi / d.hi;
  const DoubleDouble p = twoProduct(q, d.hi);
  const double remainder = (((n.hi - p.hi) - p.lo) + n.lo) - q * d.lo;
  return fastTwoSum(q, remainder / d.hi);
}

}  // namespace KIV::detail

#endif
