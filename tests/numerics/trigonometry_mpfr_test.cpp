// The sine, cosine and atan2 against MPFR's correctly rounded results over more than a million
// arguments, in families that each stress one part: whole turns, every size, the neighbourhoods of
// multiples of pi/4 (where the reduction cancels), arguments that need the long reduction, the
// ends of the tables and shortcuts, and for atan2 the quadrants, extreme quotients and subnormals.
// Every result must be MPFR's. Each family also counts where glibc's function differs and by how
// many units in the last place at worst; those differences are glibc's, since ours agree with
// MPFR. KIV_TRIG_SWEEP_SCALE=N multiplies the number of arguments (a bigger sweep on demand).
//
// The first stage's error bound is checked against MPFR at 300 bits, the exact stage on its own,
// and every table against MPFR.
#include "numerics/quarter_turns.h"
#include "numerics/trigonometry.h"
#include "numerics/trigonometry_tables.h"
#include "numerics/trigonometry_tables_mpfr.h"

#include "numerics/random_doubles.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace KIV::detail;
using KIV::Test::RandomDoubles;

// The exponent range of doubles, so that subnormal results round as doubles do.
class DoubleRange : public ::testing::Environment {
public:
  void SetUp() override {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
};
const auto* const s_range = ::testing::AddGlobalTestEnvironment(new DoubleRange);

enum class Function { kSine, kCosine, kArcTangent2 };

// The exact value at `precision` bits, rounded to nearest.
void exactValue(Function f, double y, double x, mpfr_ptr result) {
  MpfrNumber a(53), b(53);
  mpfr_set_d(a.get(), y, MPFR_RNDN);
  mpfr_set_d(b.get(), x, MPFR_RNDN);
  int inexact = 0;
  switch (f) {
    case Function::kSine:
      inexact = mpfr_sin(result, a.get(), MPFR_RNDN);
      break;
    case Function::kCosine:
      inexact = mpfr_cos(result, a.get(), MPFR_RNDN);
      break;
    case Function::kArcTangent2:
      inexact = mpfr_atan2(result, a.get(), b.get(), MPFR_RNDN);
      break;
  }
  if (mpfr_get_prec(result) == 53) mpfr_subnormalize(result, inexact, MPFR_RNDN);
}

double nearest(Function f, double y, double x = 0.0) {
  MpfrNumber r(53);
  exactValue(f, y, x, r.get());
  return mpfr_get_d(r.get(), MPFR_RNDN);
}

// |value - exact| in units in the last place of the exact value.
double ulpsOff(Function f, double y, double x, double value) {
  MpfrNumber exact(200), difference(200);
  exactValue(f, y, x, exact.get());
  mpfr_sub_d(difference.get(), exact.get(), value, MPFR_RNDN);
  const double e = mpfr_get_d(exact.get(), MPFR_RNDN);
  const double ulp = std::nextafter(std::fabs(e), INFINITY) - std::fabs(e);
  return std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN)) / ulp;
}

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

int sweepScale() {
  const char* scale = std::getenv("KIV_TRIG_SWEEP_SCALE");
  const int n = scale != nullptr ? std::atoi(scale) : 1;
  return n > 0 ? n : 1;
}

struct Tally {
  long values = 0;
  long ours = 0;          // not MPFR's
  long glibc = 0;         // glibc's differs from MPFR's
  double glibcWorst = 0;  // ulps
};

// Checks ours against MPFR and counts glibc's differences; prints the family's line.
class Sweep {
public:
  explicit Sweep(std::string family) : m_family(std::move(family)) {}
  ~Sweep() {
    for (int f = 0; f < 3; ++f) {
      const Tally& t = m_tally[f];
      if (t.values == 0) continue;
      const char* names[] = {"sin", "cos", "atan2"};
      std::cout << m_family << " " << names[f] << ": " << t.values << " values, " << t.ours
                << " not correctly rounded by us; glibc differs on " << t.glibc << ", at worst "
                << t.glibcWorst << " ulp\n";
      ::testing::Test::RecordProperty(m_family + "_" + names[f] + "_glibc_differs",
                                      std::to_string(t.glibc));
    }
  }

  void sineAndCosine(double x) {
    check(Function::kSine, x, 0.0, sine(x), std::sin(x));
    check(Function::kCosine, x, 0.0, cosine(x), std::cos(x));
  }
  void arcTangent2(double y, double x) {
    check(Function::kArcTangent2, y, x, KIV::detail::arcTangent2(y, x), std::atan2(y, x));
  }

private:
  void check(Function f, double y, double x, double ours, double glibc) {
    Tally& t = m_tally[static_cast<int>(f)];
    ++t.values;
    const double expected = nearest(f, y, x);
    if (std::isnan(expected)) return;
    if (bitsOf(ours) != bitsOf(expected)) {
      if (++t.ours <= 10) {
        ADD_FAILURE() << std::hexfloat << m_family << " f" << static_cast<int>(f) << "(" << y
                      << ", " << x << ") = " << ours << ", the nearest double is " << expected;
      }
    }
    if (bitsOf(glibc) != bitsOf(expected)) {
      ++t.glibc;
      const double off = ulpsOff(f, y, x, glibc);
      if (off > t.glibcWorst) t.glibcWorst = off;
    }
  }

  std::string m_family;
  Tally m_tally[3];
};

// The double nearest k pi/4, from MPFR.
double nearestMultipleOfQuarterPi(double k) {
  MpfrNumber pi(400), product(400);
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_mul_d(product.get(), pi.get(), k, MPFR_RNDN);
  mpfr_div_2ui(product.get(), product.get(), 2, MPFR_RNDN);
  return mpfr_get_d(product.get(), MPFR_RNDN);
}

double stepUlps(double v, int ulps) {
  return RandomDoubles::fromBits(bitsOf(v) +
                                 static_cast<std::uint64_t>(static_cast<std::int64_t>(ulps)));
}

TEST(TrigonometryAgainstMpfr, SineAndCosineOverTurns) {
  Sweep sweep("turns");
  RandomDoubles random(101);
  const long n = 250000L * sweepScale();
  for (long i = 0; i < n; ++i) sweep.sineAndCosine(random.uniform(-8.0, 8.0));
}

TEST(TrigonometryAgainstMpfr, SineAndCosineOfEverySize) {
  Sweep sweep("every_size");
  RandomDoubles random(102);
  const long n = 200000L * sweepScale();
  for (long i = 0; i < n; ++i) {
    sweep.sineAndCosine(i % 4 == 0 ? random.anyFinite() : random.withExponent(-30, 30));
  }
}

// Both sides of k pi/4 for every k up to 20000 and for random k up to 2^40: the even k are
// multiples of pi/2, where the reduced argument is smallest.
TEST(TrigonometryAgainstMpfr, SineAndCosineNearMultiplesOfQuarterPi) {
  Sweep sweep("near_multiples_of_pi/4");
  RandomDoubles random(103);
  const long n = 20000L * sweepScale();
  for (long i = 0; i < n; ++i) {
    const double k = i < 20000 ? static_cast<double>(i + 1)
                               : static_cast<double>(1 + random.next() % (std::uint64_t{1} << 40));
    const double near = nearestMultipleOfQuarterPi(k);
    for (int ulps = -2; ulps <= 2; ++ulps) sweep.sineAndCosine(stepUlps(near, ulps));
  }
}

// Beyond 2^23, where the reduction takes the bits of 2/pi: random arguments, the doubles nearest
// to huge multiples of pi/2, and the neighbourhood of the double closest to one below 2^1024.
TEST(TrigonometryAgainstMpfr, SineAndCosineOfHugeArguments) {
  Sweep sweep("huge");
  RandomDoubles random(104);
  const long n = 50000L * sweepScale();
  for (long i = 0; i < n; ++i) sweep.sineAndCosine(random.withExponent(23, 1023));
  for (long i = 0; i < n / 10; ++i) {
    const double k = 2 * static_cast<double>(random.next() >> 4);  // up to 2^61
    sweep.sineAndCosine(nearestMultipleOfQuarterPi(k));
  }
  for (int ulps = -500; ulps <= 500; ++ulps)
    sweep.sineAndCosine(stepUlps(0x1.6ac5b262ca1ffp+849, ulps));
}

// The ends of every table interval (j + 1/2)/512, in several quadrants, and of every shortcut and
// reduction: 2^-27, 2^-26, pi/4, 2^23, the subnormals.
TEST(TrigonometryAgainstMpfr, SineAndCosineAtTheEndsOfRanges) {
  Sweep sweep("range_ends");
  for (int j = 0; j < kSineCosineEntries; ++j) {
    const double end = (j + 0.5) / kSineCosineSteps;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      for (int ulps = -3; ulps <= 3; ++ulps) {
        const double near = nearestMultipleOfQuarterPi(2.0 * quadrant) + end;
        sweep.sineAndCosine(stepUlps(near, ulps));
      }
    }
  }
  for (const double edge :
       {0x1p-27, 0x1p-26, 0x1.921fb54442d18p-1, 0x1p+23, 0x1p-1022, 0x1p-1074}) {
    for (int ulps = -300; ulps <= 300; ++ulps) {
      const double v = stepUlps(edge, ulps);
      if (v > 0) sweep.sineAndCosine(v);
    }
  }
}

TEST(TrigonometryAgainstMpfr, ArcTangentOverTheUnitSquare) {
  Sweep sweep("unit_square");
  RandomDoubles random(201);
  const long n = 200000L * sweepScale();
  for (long i = 0; i < n; ++i) sweep.arcTangent2(random.uniform(-1, 1), random.uniform(-1, 1));
}

TEST(TrigonometryAgainstMpfr, ArcTangentOfEverySize) {
  Sweep sweep("every_size");
  RandomDoubles random(202);
  const long n = 150000L * sweepScale();
  for (long i = 0; i < n; ++i) {
    if (i % 4 == 0) {
      sweep.arcTangent2(random.anyFinite(), random.anyFinite());
    } else {
      sweep.arcTangent2(random.withExponent(-60, 60), random.withExponent(-60, 60));
    }
  }
}

// Quotients next to the table's points j/256 and their midpoints, and the diagonal.
TEST(TrigonometryAgainstMpfr, ArcTangentNearTablePointsAndTheDiagonal) {
  Sweep sweep("table_points");
  RandomDoubles random(203);
  const long n = 25000L * sweepScale();
  for (long i = 0; i < n; ++i) {
    const double x = random.withExponent(-20, 20);
    const double q = (static_cast<double>(random.next() % 513) / 2) / kArcTangentSteps;
    const int ulps = static_cast<int>(random.next() % 9) - 4;
    const double y = stepUlps(q * x, ulps);
    sweep.arcTangent2(y, x);
    sweep.arcTangent2(x, -y);
  }
}

// Quotients near 2^-100, where the shortcut for tiny ones begins, far beyond it, and subnormals,
// on both sides of each axis.
TEST(TrigonometryAgainstMpfr, ArcTangentOfExtremeQuotients) {
  Sweep sweep("extreme_quotients");
  RandomDoubles random(204);
  const long n = 10000L * sweepScale();
  for (long i = 0; i < n; ++i) {
    const double d = random.withExponent(-1000, 1000);
    const int gap = 95 + static_cast<int>(random.next() % 12);
    const double small = std::ldexp(random.uniform(1, 2), std::ilogb(d) - gap);
    const double tiny = RandomDoubles::fromBits(random.next() % (std::uint64_t{1} << 52));
    for (const double n1 : {small, tiny}) {
      sweep.arcTangent2(n1, d);
      sweep.arcTangent2(n1, -d);
      sweep.arcTangent2(d, n1);
      sweep.arcTangent2(-d, -n1);
    }
  }
}

// The first stage's estimates lie within their stated error of the exact value.
TEST(TrigonometryAgainstMpfr, FirstStageErrorBoundsHold) {
  RandomDoubles random(301);
  double worst[3] = {0, 0, 0};
  const long n = 20000L * sweepScale();
  for (long i = 0; i < n; ++i) {
    const double x = i % 3 == 0   ? random.uniform(-8, 8)
                     : i % 3 == 1 ? random.withExponent(-27, 1023)
                                  : random.nearQuarterTurn(1 << 22);
    const double y = random.withExponent(-45, 45);
    const double xa = random.withExponent(-45, 45);
    Estimate e[3];
    const bool present[3] = {estimateSine(x, e[0]), estimateCosine(x, e[1]),
                             estimateArcTangent2(y, xa, e[2])};
    for (int f = 0; f < 3; ++f) {
      if (!present[f]) continue;
      MpfrNumber exact(300), difference(300);
      exactValue(static_cast<Function>(f), f == 2 ? y : x, xa, exact.get());
      mpfr_sub_d(difference.get(), exact.get(), e[f].value.hi, MPFR_RNDN);
      mpfr_sub_d(difference.get(), difference.get(), e[f].value.lo, MPFR_RNDN);
      const double ratio = std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN)) / e[f].error;
      ASSERT_LE(ratio, 1.0) << std::hexfloat << "function " << f << " at " << x << " (" << y << ", "
                            << xa << ")";
      if (ratio > worst[f]) worst[f] = ratio;
    }
  }
  std::cout << "first stage error over its bound, at worst: sin " << worst[0] << ", cos "
            << worst[1] << ", atan2 " << worst[2] << "\n";
}

// The exact stage on its own, which the sweeps above reach only where the first stage cannot
// decide.
TEST(TrigonometryAgainstMpfr, ExactStageIsCorrectlyRounded) {
  RandomDoubles random(302);
  for (int i = 0; i < 3000; ++i) {
    const double x = i % 2 == 0 ? random.withExponent(-30, 30) : random.anyFinite();
    const double y = random.withExponent(-60, 60);
    EXPECT_EQ(bitsOf(exactSine(x)), bitsOf(nearest(Function::kSine, x))) << std::hexfloat << x;
    EXPECT_EQ(bitsOf(exactCosine(x)), bitsOf(nearest(Function::kCosine, x))) << std::hexfloat << x;
    EXPECT_EQ(bitsOf(exactArcTangent2(y, x)), bitsOf(nearest(Function::kArcTangent2, y, x)))
        << std::hexfloat << y << ", " << x;
  }
}

// Each double-double entry is the nearest double and the nearest double to the rest; the words
// are the bits of 2/pi and of pi/4 (for pi/2 = 0.limbs * 2^1). The test of the generator compares
// the whole file; this one names the entry that differs.
void expectDoubleDouble(const DoubleDouble& entry, const DoubleDouble& exact,
                        const std::string& what) {
  EXPECT_EQ(bitsOf(entry.hi), bitsOf(exact.hi)) << what;
  EXPECT_EQ(bitsOf(entry.lo), bitsOf(exact.lo)) << what;
}

TEST(TrigonometryAgainstMpfr, TablesHoldTheirValues) {
  for (int j = 0; j < kSineCosineEntries; ++j) {
    const SineCosineEntry exact = exactSineCosineEntry(j);
    expectDoubleDouble(kSineCosineTable[j].sine, exact.sine, "sin " + std::to_string(j));
    expectDoubleDouble(kSineCosineTable[j].cosine, exact.cosine, "cos " + std::to_string(j));
  }
  for (int j = 0; j < kArcTangentEntries; ++j) {
    expectDoubleDouble(kArcTangentTable[j], exactArcTangentEntry(j), "atan " + std::to_string(j));
  }
  MpfrNumber value(kTablePrecision), pi(kTablePrecision);
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_div_2ui(value.get(), pi.get(), 1, MPFR_RNDN);
  expectDoubleDouble(kHalfPi, nearestDoubleDouble(value.get()), "pi/2");
  expectDoubleDouble(kPi, nearestDoubleDouble(pi.get()), "pi");
  mpfr_ui_div(value.get(), 2, pi.get(), MPFR_RNDN);
  EXPECT_EQ(kTwoOverPi, mpfr_get_d(value.get(), MPFR_RNDN));
  const std::vector<std::uint32_t> twoOverPi = exactTwoOverPiBits();
  for (int w = 0; w < kTwoOverPiWords; ++w) {
    EXPECT_EQ(kTwoOverPiBits[w], twoOverPi[static_cast<std::size_t>(w)]) << "2/pi word " << w;
  }
  const std::vector<std::uint32_t> halfPi = exactHalfPiLimbs();
  for (int w = 0; w < kHalfPiLimbCount; ++w) {
    EXPECT_EQ(kHalfPiLimbs[w], halfPi[static_cast<std::size_t>(w)]) << "pi/2 limb " << w;
  }
}

// The splits of pi/2: each part's significant bits as the reductions rely on, and their sums as
// near to pi/2 as stated.
TEST(TrigonometryAgainstMpfr, SplitsOfHalfPiAreAsClaimed) {
  const struct {
    double parts[4];
    int bits[3];
    double within;
  } splits[] = {
      {{kShortHalfPi1, kShortHalfPi2, kShortHalfPi3, kShortHalfPi4}, {27, 26, 30}, 0x1p-141},
      {{kLongHalfPi1, kLongHalfPi2, kLongHalfPi3, kLongHalfPi4}, {30, 30, 53}, 0x1p-168},
  };
  for (const auto& split : splits) {
    MpfrNumber sum(2000), pi(2000);
    mpfr_set_zero(sum.get(), 1);
    for (int i = 0; i < 4; ++i) mpfr_add_d(sum.get(), sum.get(), split.parts[i], MPFR_RNDN);
    for (int i = 0; i < 3; ++i) {
      int exponent;
      const double significand = std::frexp(split.parts[i], &exponent);
      EXPECT_EQ(std::ldexp(significand, split.bits[i]),
                std::trunc(std::ldexp(significand, split.bits[i])))
          << "part " << i + 1 << " has more than " << split.bits[i] << " bits";
    }
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_div_2ui(pi.get(), pi.get(), 1, MPFR_RNDN);
    mpfr_sub(sum.get(), sum.get(), pi.get(), MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(sum.get(), MPFR_RNDN)), split.within);
  }
  // The short split's first two parts end at bits 2^-26 and 2^-52.
  EXPECT_EQ(std::ldexp(kShortHalfPi1, 26), std::trunc(std::ldexp(kShortHalfPi1, 26)));
  EXPECT_EQ(std::ldexp(kShortHalfPi2, 52), std::trunc(std::ldexp(kShortHalfPi2, 52)));
  EXPECT_EQ(std::ldexp(kShortHalfPi3, 82), std::trunc(std::ldexp(kShortHalfPi3, 82)));
}

// Payne and Hanek's reduction gives the quadrant and the fraction that MPFR's exact product
// gives, for arguments of every size.
TEST(TrigonometryAgainstMpfr, QuarterTurnsMatchAnExactReduction) {
  RandomDoubles random(401);
  MpfrNumber twoOverPi(3000), product(3000), k(3000), fraction(3000), four(8);
  mpfr_set_ui(four.get(), 4, MPFR_RNDN);
  mpfr_const_pi(twoOverPi.get(), MPFR_RNDN);
  mpfr_ui_div(twoOverPi.get(), 2, twoOverPi.get(), MPFR_RNDN);
  for (int i = 0; i < 3000; ++i) {
    const double x = i % 2 == 0 ? random.withExponent(-1, 1023) : random.nearQuarterTurn(1 << 30);
    const double magnitude = std::fabs(x);
    std::uint32_t limbs[kMostReductionLimbs];
    const QuarterTurns turns = reduceQuarterTurns(magnitude, kMostReductionLimbs, limbs);
    mpfr_mul_d(product.get(), twoOverPi.get(), magnitude, MPFR_RNDN);
    mpfr_rint(k.get(), product.get(), MPFR_RNDN);
    mpfr_sub(fraction.get(), product.get(), k.get(), MPFR_RNDN);
    mpfr_fmod(k.get(), k.get(), four.get(), MPFR_RNDN);
    EXPECT_EQ(turns.quadrant, static_cast<int>(mpfr_get_si(k.get(), MPFR_RNDN)))
        << std::hexfloat << x;
    MpfrNumber ours(3000);
    mpfr_set_zero(ours.get(), 1);
    for (int w = kMostReductionLimbs - 1; w >= 0; --w) {
      mpfr_add_ui(ours.get(), ours.get(), limbs[w], MPFR_RNDN);
      mpfr_div_2ui(ours.get(), ours.get(), 32, MPFR_RNDN);
    }
    if (turns.negative) mpfr_neg(ours.get(), ours.get(), MPFR_RNDN);
    mpfr_sub(ours.get(), ours.get(), fraction.get(), MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(ours.get(), MPFR_RNDN)),
              std::ldexp(1.0, 55 - 32 * kMostReductionLimbs))
        << std::hexfloat << x;
  }
}

}  // namespace
