#ifndef KIV_SRC_NUMERICS_TRIGONOMETRY_EXACT_H
#define KIV_SRC_NUMERICS_TRIGONOMETRY_EXACT_H

// The exact stage of the trigonometry: 256-bit arithmetic, a few microseconds a call.

namespace KIV::detail {

// The nearest double to sin(magnitude + quarterTurns * pi/2), magnitude finite and >= 0.
double exactSineOfMagnitude(double magnitude, int quarterTurns);

// The nearest double to the arc tangent of the quotient n/d (0 < n <= d, both finite), placed in
// its quadrant: pi/2 - atan(n/d) when the arguments were swapped (|y| > |x|), and mirrored into
// the left half plane when x is negative; positive.
double exactArcTangentOfQuotient(double n, double d, bool swapped, bool negativeX);

}  // namespace KIV::detail

#endif
