// The library's sine, cosine and atan2 on both legs: special values as the C standard's annex F
// gives them, values whose nearest double was computed with MPFR (among them the cosine of the
// double nearest pi/2, which the MinGW runtime gets wrong), symmetries, and the exact stage
// agreeing with the first stage wherever that decides.
#include "numerics/trigonometry.h"

#include "numerics/random_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using KIV::detail::arcTangent2;
using KIV::detail::cosine;
using KIV::detail::exactArcTangent2;
using KIV::detail::exactCosine;
using KIV::detail::exactSine;
using KIV::detail::sine;
using KIV::Test::RandomDoubles;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Same double, the sign of zero and NaN included.
::testing::AssertionResult identical(double expected, double actual) {
  if ((std::isnan(expected) && std::isnan(actual)) || bitsOf(expected) == bitsOf(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hexfloat << "expected " << expected << ", got " << actual;
}

TEST(Trigonometry, SineAndCosineOfSpecialValues) {
  const struct {
    double x, sine, cosine;
  } cases[] = {
      {0.0, 0.0, 1.0},
      {-0.0, -0.0, 1.0},
      {kInf, kNan, kNan},
      {-kInf, kNan, kNan},
      {kNan, kNan, kNan},
      {0x1p-1074, 0x1p-1074, 1.0},
      {-0x1p-1022, -0x1p-1022, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(identical(c.sine, sine(c.x))) << "sin " << c.x;
    EXPECT_TRUE(identical(c.cosine, cosine(c.x))) << "cos " << c.x;
    EXPECT_TRUE(identical(c.sine, exactSine(c.x))) << "exact sin " << c.x;
    EXPECT_TRUE(identical(c.cosine, exactCosine(c.x))) << "exact cos " << c.x;
  }
}

TEST(Trigonometry, ArcTangentOfSpecialValues) {
  const struct {
    double y, x, angle;
  } cases[] = {
      {0.0, 1.0, 0.0},
      {-0.0, 1.0, -0.0},
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, -0.0, kPi},
      {-0.0, -0.0, -kPi},
      {0.0, -1.0, kPi},
      {-0.0, -1.0, -kPi},
      {1.0, 0.0, kHalfPi},
      {1.0, -0.0, kHalfPi},
      {-1.0, 0.0, -kHalfPi},
      {kInf, 1.0, kHalfPi},
      {-kInf, -1.0, -kHalfPi},
      {kInf, kInf, kQuarterPi},
      {-kInf, kInf, -kQuarterPi},
      {kInf, -kInf, kThreeQuarterPi},
      {-kInf, -kInf, -kThreeQuarterPi},
      {1.0, kInf, 0.0},
      {-1.0, kInf, -0.0},
      {1.0, -kInf, kPi},
      {-1.0, -kInf, -kPi},
      {kNan, 1.0, kNan},
      {1.0, kNan, kNan},
      {kNan, kInf, kNan},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(identical(c.angle, arcTangent2(c.y, c.x))) << c.y << ", " << c.x;
    EXPECT_TRUE(identical(c.angle, exactArcTangent2(c.y, c.x))) << c.y << ", " << c.x;
  }
}

// The nearest doubles, from MPFR: multiples of pi/2 (where x87 reduction fails), the hardest
// argument to reduce below 2^1024, the ends of the ranges of each reduction and shortcut.
TEST(Trigonometry, SineAndCosineAreTheNearestDoubles) {
  const struct {
    double x, sine, cosine;
  } cases[] = {
      {0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54},  // cos = 6.123233995736766e-17
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1p+0},
      {0x1.2d97c7f3321d2p+2, -0x1p+0, -0x1.a79394c9e8a0ap-53},
      {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1p+0},
      {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
      {0x1.921fb54442d19p+0, 0x1p+0, -0x1.72cece675d1fdp-53},
      {0x1.6ac5b262ca1ffp+849, 0x1p+0, -0x1.14ae72e6ba22fp-61},
      {0x1p+1023, 0x1.205248cbdb76p-1, -0x1.a719f26c232bfp-1},
      {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
      {0x1p+23, 0x1.ba9f45d1ca7c5p-2, -0x1.cdb2c9e19e37fp-1},
      {0x1.fffffffffffffp+22, 0x1.ba9f45e03812ap-2, -0x1.cdb2c9de28f97p-1},
      {0x1p-26, 0x1p-26, 0x1.fffffffffffffp-1},
      {0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27, 0x1.fffffffffffffp-1},
      {0x1p-27, 0x1p-27, 0x1p+0},
      {0x1.8p-27, 0x1.8p-27, 0x1.fffffffffffffp-1},
      {0x1.0000000000001p-26, 0x1.0000000000001p-26, 0x1.fffffffffffffp-1},
      {22.0, -0x1.220a29f6eb9f4p-7, -0x1.fffadd8d4acdap-1},
      {355.0, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
      {103993.0, -0x1.40efdf1eb8de7p-16, 0x1.fffffffe6da77p-1},
      {1e22, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
      {0x1.4ef48016688b2p-1, 0x1.37917d0177b63p-1, 0x1.96497da244cd9p-1},
      {1.0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
      {0.5, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
      {0x1.fffffffffffffp-11, 0x1.fffffaaaaaaeep-11, 0x1.fffff00000155p-1},
      {0x1p-10, 0x1.fffffaaaaaaefp-11, 0x1.fffff00000155p-1},
      {3.0e10, -0x1.ff8642cd95c9cp-1, 0x1.60fdc955be455p-5},
      {0x1.5p+500, 0x1.a7c9c127a330fp-1, 0x1.1f4fa168db88dp-1},
  };
  for (const auto& c : cases) {
    for (const double sign : {1.0, -1.0}) {
      const double x = sign * c.x;
      EXPECT_TRUE(identical(sign * c.sine, sine(x))) << std::hexfloat << "sin " << x;
      EXPECT_TRUE(identical(c.cosine, cosine(x))) << std::hexfloat << "cos " << x;
      EXPECT_TRUE(identical(sign * c.sine, exactSine(x))) << std::hexfloat << "exact sin " << x;
      EXPECT_TRUE(identical(c.cosine, exactCosine(x))) << std::hexfloat << "exact cos " << x;
    }
  }
}

// Includes a quotient that is exactly the midpoint between the two smallest subnormals: atan2 lies
// just below it, so it rounds down where the quotient itself would round to even.
TEST(Trigonometry, ArcTangentIsTheNearestDouble) {
  const struct {
    double y, x, angle;
  } cases[] = {
      {1.0, 1.0, 0x1.921fb54442d18p-1},
      {1.0, -1.0, 0x1.2d97c7f3321d2p+1},
      {3.0, 4.0, 0x1.4978fa3269ee1p-1},
      {0x1p-1074, 1.0, 0x1p-1074},
      {0x1.8p-1073, 2.0, 0x1p-1074},
      {0x1p-1022, 0x1p+100, 0.0},
      {0x1.56e1fc2f8f359p-997, -1.0, 0x1.921fb54442d18p+1},
      {1.0, 0x1.56e1fc2f8f359p-997, 0x1.921fb54442d18p+0},
      {0x1p+1023, 0x1p-1074, 0x1.921fb54442d18p+0},
      {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023, 0x1.921fb54442d18p-1},
      {0x1p-1074, 0x1p-1074, 0x1.921fb54442d18p-1},
      {0x1.fffffffffffffp-1, 1.0, 0x1.921fb54442d18p-1},
      {1.0, 0x1.0000000000001p+0, 0x1.921fb54442d17p-1},
      {0x1.00000001p-9, 1.0, 0x1.ffffd5575bbb4p-10},
      {-2.0, 3.0, -0x1.2d0ead6066395p-1},
      {0x1p-1074, -0x1p-1074, 0x1.2d97c7f3321d2p+1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(identical(c.angle, arcTangent2(c.y, c.x))) << std::hexfloat << c.y << ", " << c.x;
    EXPECT_TRUE(identical(c.angle, exactArcTangent2(c.y, c.x)))
        << std::hexfloat << c.y << ", " << c.x;
    EXPECT_TRUE(identical(-c.angle, arcTangent2(-c.y, c.x)))
        << std::hexfloat << -c.y << ", " << c.x;
  }
}

TEST(Trigonometry, SineIsOddCosineEvenArcTangentOddInY) {
  RandomDoubles random(7);
  for (int i = 0; i < 20000; ++i) {
    const double x = random.anyFinite();
    const double y = random.anyFinite();
    ASSERT_TRUE(identical(-sine(x), sine(-x))) << std::hexfloat << x;
    ASSERT_TRUE(identical(cosine(x), cosine(-x))) << std::hexfloat << x;
    ASSERT_TRUE(identical(-arcTangent2(y, x), arcTangent2(-y, x)))
        << std::hexfloat << y << ", " << x;
  }
}

// The exact stage answers on its own for every argument; where the first stage decides, both must
// give the same double. Arguments of every size, and those next to multiples of pi/4.
TEST(Trigonometry, ExactStageAgreesWithFirstStage) {
  RandomDoubles random(11);
  for (int i = 0; i < 1500; ++i) {
    const double x = i % 3 == 0   ? random.withExponent(-30, 30)
                     : i % 3 == 1 ? random.anyFinite()
                                  : random.nearQuarterTurn(1 << 20);
    const double y = random.withExponent(-40, 40);
    EXPECT_TRUE(identical(sine(x), exactSine(x))) << std::hexfloat << x;
    EXPECT_TRUE(identical(cosine(x), exactCosine(x))) << std::hexfloat << x;
    EXPECT_TRUE(identical(arcTangent2(y, x), exactArcTangent2(y, x)))
        << std::hexfloat << y << ", " << x;
  }
}

}  // namespace
