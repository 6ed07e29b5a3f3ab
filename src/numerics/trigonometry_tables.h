#ifndef KIV_SRC_NUMERICS_TRIGONOMETRY_TABLES_H
#define KIV_SRC_NUMERICS_TRIGONOMETRY_TABLES_H

// Constants of the correctly rounded sine, cosine and arc tangent.

#include "numerics/double_double.h"

#include <cstdint>

namespace KIV::detail {

// pi/2 in parts whose products with a quadrant count below 2^23 are exact. The short split ends
// its first two parts at bits 2^-26 and 2^-52, so that subtracting them from an argument above
// pi/4 leaves an exact double, and its third at 2^-82; with the nearest double to the rest the
// sum is within 2^-141 of pi/2. The long split (30, 30 and 53 significant bits, and the nearest
// double to the rest) comes within 2^-168, for arguments near multiples of pi/2.
inline constexpr double kShortHalfPi1 = 0x1.921fb54p+0;
inline constexpr double kShortHalfPi2 = 0x1.10b46p-30;
inline constexpr double kShortHalfPi3 = 0x1.1a62633p-54;
inline constexpr double kShortHalfPi4 = 0x1.45c06e0e68948p-86;
inline constexpr double kLongHalfPi1 = 0x1.921fb54p+0;
inline constexpr double kLongHalfPi2 = 0x1.10b46118p-30;
inline constexpr double kLongHalfPi3 = 0x1.313198a2e037p-61;
inline constexpr double kLongHalfPi4 = 0x1.cd129024e088ap-115;

inline constexpr DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
inline constexpr DoubleDouble kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// sin(j/512) and cos(j/512) for j = 0 .. 402, which covers [0, pi/4 + 1/1024).
inline constexpr int kSineCosineSteps = 512;
inline constexpr int kSineCosineEntries = 403;
struct SineCosineEntry {
  DoubleDouble sine;
  DoubleDouble cosine;
};
extern const SineCosineEntry kSineCosineTable[kSineCosineEntries];

// atan(j/256) for j = 0 .. 256.
inline constexpr int kArcTangentSteps = 256;
inline constexpr int kArcTangentEntries = 257;
extern const DoubleDouble kArcTangentTable[kArcTangentEntries];

// The bits of 2/pi after the binary point, 32 to a word, most significant first: word w holds the
// bits of weight 2^-(32w + 1) down to 2^-(32w + 32). 1408 bits reach past the last bit that the
// widest reduction of the largest double reads (bit 1353).
inline constexpr int kTwoOverPiWords = 44;
extern const std::uint32_t kTwoOverPiBits[kTwoOverPiWords];

// pi/2 = 0.limbs * 2^1, 256 bits, truncated.
inline constexpr int kHalfPiLimbCount = 8;
extern const std::uint32_t kHalfPiLimbs[kHalfPiLimbCount];

}  // namespace KIV::detail

#endif
