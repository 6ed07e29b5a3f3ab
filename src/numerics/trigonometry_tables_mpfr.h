#ifndef KIV_SRC_NUMERICS_TRIGONOMETRY_TABLES_MPFR_H
#define KIV_SRC_NUMERICS_TRIGONOMETRY_TABLES_MPFR_H

// The exact values behind the trigonometry tables, from MPFR: what the generator writes into
// trigonometry_tables.cpp and what the MPFR test holds the tables to. Never part of the library,
// which depends on nothing but the standard library.

#include "numerics/double_double.h"
#include "numerics/trigonometry_tables.h"

#include <mpfr.h>

#include <cstdint>
#include <vector>

namespace KIV::detail {

// Far more bits than a double-double's rest needs, so that each entry rounds once.
inline constexpr mpfr_prec_t kTablePrecision = 2000;

// An MPFR number that clears itself.
class MpfrNumber {
public:
  explicit MpfrNumber(mpfr_prec_t precision = 53) { mpfr_init2(m_value, precision); }
  ~MpfrNumber() { mpfr_clear(m_value); }
  MpfrNumber(const MpfrNumber&) = delete;
  MpfrNumber& operator=(const MpfrNumber&) = delete;
  MpfrNumber(MpfrNumber&&) = delete;
  MpfrNumber& operator=(MpfrNumber&&) = delete;
  mpfr_ptr get() { return m_value; }

private:
  mpfr_t m_value;
};

// The nearest double followed by the nearest double to the rest.
inline DoubleDouble nearestDoubleDouble(mpfr_srcptr exact) {
  MpfrNumber rest(kTablePrecision);
  const double hi = mpfr_get_d(exact, MPFR_RNDN);
  mpfr_sub_d(rest.get(), exact, hi, MPFR_RNDN);
  return {hi, mpfr_get_d(rest.get(), MPFR_RNDN)};
}

// function(j / steps) as a double-double.
inline DoubleDouble tableEntry(int (*function)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), int j,
                               unsigned long steps) {
  MpfrNumber argument(kTablePrecision), value(kTablePrecision);
  mpfr_set_si(argument.get(), j, MPFR_RNDN);
  mpfr_div_ui(argument.get(), argument.get(), steps, MPFR_RNDN);
  function(value.get(), argument.get(), MPFR_RNDN);
  return nearestDoubleDouble(value.get());
}

inline SineCosineEntry exactSineCosineEntry(int j) {
  return {tableEntry(mpfr_sin, j, kSineCosineSteps), tableEntry(mpfr_cos, j, kSineCosineSteps)};
}

inline DoubleDouble exactArcTangentEntry(int j) {
  return tableEntry(mpfr_atan, j, kArcTangentSteps);
}

// The first `count` 32-bit words of the bits of `value` after the binary point, truncated.
inline std::vector<std::uint32_t> fractionWords(mpfr_srcptr value, int count) {
  MpfrNumber rest(kTablePrecision);
  mpfr_frac(rest.get(), value, MPFR_RNDN);
  std::vector<std::uint32_t> words;
  for (int w = 0; w < count; ++w) {
    mpfr_mul_2ui(rest.get(), rest.get(), 32, MPFR_RNDN);
    const unsigned long word = mpfr_get_ui(rest.get(), MPFR_RNDZ);
    mpfr_sub_ui(rest.get(), rest.get(), word, MPFR_RNDN);
    words.push_back(static_cast<std::uint32_t>(word));
  }
  return words;
}

inline std::vector<std::uint32_t> exactTwoOverPiBits() {
  MpfrNumber value(kTablePrecision);
  mpfr_const_pi(value.get(), MPFR_RNDN);
  mpfr_ui_div(value.get(), 2, value.get(), MPFR_RNDN);
  return fractionWords(value.get(), kTwoOverPiWords);
}

// pi/2 = 0.limbs * 2^1: the bits of pi/4.
inline std::vector<std::uint32_t> exactHalfPiLimbs() {
  MpfrNumber value(kTablePrecision);
  mpfr_const_pi(value.get(), MPFR_RNDN);
  mpfr_div_2ui(value.get(), value.get(), 2, MPFR_RNDN);
  return fractionWords(value.get(), kHalfPiLimbCount);
}

}  // namespace KIV::detail

#endif
