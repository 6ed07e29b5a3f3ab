#ifndef KIV_SRC_NUMERICS_TRIGONOMETRY_H
#define KIV_SRC_NUMERICS_TRIGONOMETRY_H

// Sine, cosine and the two-argument arc tangent rounded correctly: each returns the double
// nearest to the exact value, for every argument, so results do not depend on the platform's
// mathematical library (the MinGW runtime's sine and cosine, for one, reduce their argument with
// the x87 instructions and lose most bits near multiples of pi/2). Special values follow the C
// standard's annex F: NaN for an infinite sine or cosine argument, the signed zeros and
// infinities of atan2.
//
// Each function first estimates its value in double-double arithmetic with a proven error bound;
// when the bound's interval holds one double, that is the result. Otherwise (a few arguments in
// ten thousand) an exact stage recomputes the value with 256-bit integer arithmetic.

#include "numerics/double_double.h"

namespace KIV::detail {

double sine(double x);
double cosine(double x);
double arcTangent2(double y, double x);

// The stages, for their tests.

// The exact value lies within error of value.hi + value.lo.
struct Estimate {
  DoubleDouble value;
  double error;
};
// The first stage for a finite argument beyond the shortcuts of the tiniest ones (|x| >= 2^-26
// for the sine, 2^-27 for the cosine; for atan2 both arguments finite and non-zero and the
// quotient of the smaller by the larger magnitude at least 2^-99); false where it gives no
// estimate.
bool estimateSine(double x, Estimate& estimate);
bool estimateCosine(double x, Estimate& estimate);
bool estimateArcTangent2(double y, double x, Estimate& estimate);

// The results of the exact stage alone, for every argument.
double exactSine(double x);
double exactCosine(double x);
double exactArcTangent2(double y, double x);

}  // namespace KIV::detail

#endif
