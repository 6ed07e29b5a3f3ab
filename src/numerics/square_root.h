#ifndef KIV_SRC_NUMERICS_SQUARE_ROOT_H
#define KIV_SRC_NUMERICS_SQUARE_ROOT_H

// The correctly rounded square root, whatever the runtime: IEEE 754 requires it, but where the
// compiler does not expand std::sqrt inline (MinGW-w64 without optimisation) the call reaches
// the runtime's own, which takes the x87 root and rounds twice. On x86-64 the SSE2 instruction
// is used directly.

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace KIV::detail {

inline double correctlyRoundedSqrt(double x) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128d v = _mm_set_sd(x);
  return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
#else
  return std::sqrt(x);
#endif
}

}  // namespace KIV::detail

#endif
