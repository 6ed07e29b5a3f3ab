// Composition, inversion, powers, the determinant and identity queries of AffineTransform.
#include "geometry/affine_transform_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KIV::affine_test {
namespace {

// The arc cosine of -1 is pi to double precision, so kPi / 2 is a quarter turn only up to rounding
// and results built on it go through expectNear.
const double kPi = std::acos(-1.0);

// The tolerance is absolute for each coordinate: near 1 the default of 1e-15 allows about four
// rounding steps of 2.2e-16, near 7 just one of 8.9e-16.
void expectNear(const Point& actual, const Point& expected, double tolerance = 1e-15) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << "coordinate " << k;
}

TEST(AffineTransformAlgebraTest, QuarterTurnAboutZ) {
  const double z[3] = {0, 0, 1};
  // The double-precision cosine of the double nearest pi/2, on every platform (the MinGW
  // runtime's cos gives 6.1230317691118863e-17).
  constexpr double kCosineOfHalfPi = 0x1.1a62633145c07p-54;  // 6.123233995736766e-17
  constexpr double kHalfPi = 0x1.921fb54442d18p+0;
  Transform t(AffineTransform::createRotation(z, kHalfPi));
  // The comparison is exact. The x axis turns into (cos, sin, 0), where the sine rounds to 1 but
  // the cosine is a tiny nonzero number, because the angle is a double and not pi/2 itself.
  EXPECT_EQ(applied(*t, {1, 0, 0}), (Point{kCosineOfHalfPi, 1, 0}));
  EXPECT_EQ(t->determinant(), 1.0);
  EXPECT_TRUE(t->isDirect());
}

TEST(AffineTransformAlgebraTest, RotationsKeepTheDeterminantExactlyOne) {
  Transform t(AffineTransform::create());
  const double axes[3][3] = {{1, 2, 3}, {-0.3, 0.1, 0.7}, {5, 0, -1}};
  // The axes are not of unit length, and the angles run from 0.37 to 4.44, past half a turn. Each
  // axis is used four times.
  for (int k = 0; k < 12; ++k) ASSERT_TRUE(t->rotate(axes[k % 3], 0.37 * (k + 1)));
  // Two copies of the same four points: the q arrays are passed to the call, the others keep the
  // values to compare them with.
  const double p1[3] = {1, 2, 3}, p2[3] = {2, 0, 5}, a[3] = {0, 0, 0}, b[3] = {4, 1, 0};
  double q1[3] = {1, 2, 3}, q2[3] = {2, 0, 5}, qa[3] = {0, 0, 0}, qb[3] = {4, 1, 0};
  ASSERT_TRUE(t->rotateAboutAxis(q1, q2, qa, qb));
  EXPECT_EQ(t->determinant(), 1.0);
  // The arrays are only read.
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(q1[k] == p1[k] && q2[k] == p2[k] && qa[k] == a[k] && qb[k] == b[k]);
  // Recomputed from the elements it is 1 only up to rounding.
  EXPECT_NEAR(fromHomogeneous(homogeneous(*t))->determinant(), 1.0, 1e-14);
}

TEST(AffineTransformAlgebraTest, DegenerateDirectionsAreRefusedWithoutChange) {
  // The linear part has determinant 2 + 4 - 9 = -3, so only the direction can be the reason for a
  // refusal. The translation holds binary fractions: 0.5 - 1 + 1 gives back exactly 0.5.
  const Matrix4 start = {{{1, 2, 3, 0.5}, {4, 5, 6, 0.25}, {7, 8, 10, -4}, {0, 0, 0, 1}}};
  Transform t = fromHomogeneous(start);
  const double zero[3] = {0, 0, 0};
  const double tiny[3] = {1e-308, 0, 0};  // shorter than 10 times the smallest normalised double
  const double p[3] = {1, 2, 3};
  for (const double* d : {zero, tiny}) {
    EXPECT_FALSE(t->rotate(d, 1.0));
    EXPECT_FALSE(t->reflect(d));
    EXPECT_FALSE(t->rotate(d, 1.0, p));
    EXPECT_FALSE(t->reflect(d, p));
  }
  // Two equal points span no axis, so this is refused like a zero direction, although a and b
  // alone would define a turn.
  double same[3] = {1, 1, 1};
  double a[3] = {2, 0, 0};
  double b[3] = {0, 2, 0};
  EXPECT_FALSE(t->rotateAboutAxis(same, same, a, b));
  // About a point the translation went through (t - p) + p, which is exact for these values.
  EXPECT_EQ(homogeneous(*t), start);

  // A factory has no flag to report a refusal with: for a zero direction it still returns an
  // object, which holds the identity.
  const double axis[3] = {0, 0, 0};
  Transform fromFactory(AffineTransform::createRotation(axis, 1.0));
  EXPECT_TRUE(fromFactory->isIdentity());
  Transform mirror(AffineTransform::createReflection(axis, p));
  EXPECT_EQ(homogeneous(*mirror), diagonal(1, 1, 1));
}

TEST(AffineTransformAlgebraTest, ReflectionInAPlaneThroughTheOrigin) {
  const double n[3] = {0, 0, 2};
  Transform t(AffineTransform::createReflection(n));
  // The normal has length 2, so this also needs it normalised: with n as given, the z factor would
  // be 1 - 2 * 2 * 2 = -7 and not -1.
  EXPECT_EQ(applied(*t, {1, 2, 3}), (Point{1, 2, -3}));
  EXPECT_EQ(t->determinant(), -1.0);
  EXPECT_FALSE(t->isDirect());
  EXPECT_FALSE(t->isSingular());
  // A reflection is its own inverse, so matrix and determinant come back as they were.
  ASSERT_TRUE(t->invert());
  EXPECT_EQ(homogeneous(*t), diagonal(1, 1, -1));
  EXPECT_EQ(t->determinant(), -1.0);
}

TEST(AffineTransformAlgebraTest, ReflectionInAPlaneThroughAPoint) {
  const double n[3] = {0, 0, 1};
  const double p[3] = {0, 0, 5};
  Transform t(AffineTransform::createReflection(n, p));
  // The mirror is the plane z = 5, which sends z to 10 - z: 0 goes to 10, and 5 stays.
  EXPECT_EQ(applied(*t, {0, 0, 0}), (Point{0, 0, 10}));
  EXPECT_EQ(applied(*t, {3, 4, 5}), (Point{3, 4, 5}));
}

TEST(AffineTransformAlgebraTest, ScalingAndItsInverse) {
  const double s[3] = {2, 2, 2};
  Transform t(AffineTransform::createScaling(s));
  // Powers of two keep all of this exact: 2 * 2 * 2 = 8, and the inverse has 1 / 8 = 0.125.
  EXPECT_EQ(t->determinant(), 8.0);
  ASSERT_TRUE(t->invert());
  EXPECT_EQ(homogeneous(*t), diagonal(0.5, 0.5, 0.5));
  EXPECT_EQ(t->determinant(), 0.125);
}

TEST(AffineTransformAlgebraTest, ScalingAboutAFixedPointKeepsIt) {
  const double s[3] = {2, 2, 2};
  const double p[3] = {1, 1, 1};
  Transform t(AffineTransform::createScaling(s, p));
  // Each coordinate goes through 2 (x - 1) + 1, so 1 stays and 0 becomes -1.
  EXPECT_EQ(applied(*t, {1, 1, 1}), (Point{1, 1, 1}));
  EXPECT_EQ(applied(*t, {0, 0, 0}), (Point{-1, -1, -1}));
}

TEST(AffineTransformAlgebraTest, SingularAndNearlySingularMatricesAreNotInverted) {
  const double s[3] = {1, 1, 0};
  Transform flat(AffineTransform::createScaling(s));
  EXPECT_TRUE(flat->isSingular());
  EXPECT_FALSE(flat->invert());
  EXPECT_EQ(homogeneous(*flat), diagonal(1, 1, 0));

  // The two queries draw the line in different places: a determinant of 1e-308 is not zero, so
  // isSingular is false, yet invert refuses. Callers must test the result of invert and not rely
  // on isSingular. A negative power needs the inverse, so it fails too, and neither call may leave
  // a partly changed matrix.
  const Matrix4 tiny = diagonal(1e-308, 1, 1, {1, 2, 3});
  Transform t = fromHomogeneous(tiny);
  EXPECT_FALSE(t->isSingular());
  EXPECT_EQ(t->determinant(), 1e-308);
  EXPECT_FALSE(t->invert());
  EXPECT_EQ(homogeneous(*t), tiny);
  EXPECT_FALSE(t->power(-1));
  EXPECT_EQ(homogeneous(*t), tiny);
}

TEST(AffineTransformAlgebraTest, InverseUndoesAGeneralTransform) {
  const Matrix4 m = {{{2, 1, 0, 1}, {0, 3, 1, -2}, {1, 0, 4, 0.5}, {0, 0, 0, 1}}};
  Transform t = fromHomogeneous(m);
  const double det = t->determinant();
  // Expanded along the first row: 2 * (3 * 4 - 0) - 1 * (0 * 4 - 1 * 1) = 24 + 1 = 25.
  EXPECT_EQ(det, 25.0);
  ASSERT_TRUE(t->invert());
  EXPECT_EQ(t->determinant(), 1.0 / 25);
  Transform back = fromHomogeneous(m);
  expectNear(applied(*t, applied(*back, {0.3, -7, 2})), {0.3, -7, 2}, 1e-14);
}

TEST(AffineTransformAlgebraTest, PowersOfATranslation) {
  const double v[3] = {1, 0, 0};
  // A negative n repeats the inverse, so -3 moves by -1 three times, and 0 gives the identity
  // whatever the start. Whole numbers keep the comparison exact.
  const struct {
    int n;
    Matrix4 expected;
  } cases[] = {
      {3, diagonal(1, 1, 1, {3, 0, 0})},
      {-1, diagonal(1, 1, 1, {-1, 0, 0})},
      {-3, diagonal(1, 1, 1, {-3, 0, 0})},
      {1, diagonal(1, 1, 1, {1, 0, 0})},
      {0, diagonal(1, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    Transform t(AffineTransform::createTranslation(v));
    EXPECT_TRUE(t->power(c.n));
    EXPECT_EQ(homogeneous(*t), c.expected);
  }
}

TEST(AffineTransformAlgebraTest, PowersRecomputeTheDeterminant) {
  const double s[3] = {3, 1, 1};
  Transform t(AffineTransform::createScaling(s));
  // The determinant is 3 before this call, 9 after it and 1/9 after the next power, so a value
  // kept from an earlier state would show.
  ASSERT_TRUE(t->power(2));
  EXPECT_EQ(homogeneous(*t), diagonal(9, 1, 1));
  EXPECT_EQ(t->determinant(), 9.0);
  ASSERT_TRUE(t->power(-1));
  EXPECT_EQ(t->determinant(), 1.0 / 9);

  const double axis[3] = {1, 1, 0};
  Transform r(AffineTransform::createRotation(axis, 0.5));
  ASSERT_TRUE(r->power(0));
  EXPECT_TRUE(r->isIdentity());
  EXPECT_EQ(homogeneous(*r), diagonal(1, 1, 1));
  EXPECT_EQ(r->determinant(), 1.0);

  Transform identity(AffineTransform::create());
  EXPECT_TRUE(identity->power(-5));
  EXPECT_EQ(homogeneous(*identity), diagonal(1, 1, 1));
}

TEST(AffineTransformAlgebraTest, DeterminantCacheFollowsScalingAndReflection) {
  const double s[3] = {2, 3, 4};
  Transform t(AffineTransform::createScaling(s));
  EXPECT_EQ(t->determinant(), 24.0);
  const double n[3] = {1, 1, 1};
  // The mirror's elements are thirds and get rounded, yet the determinant must be exactly -24: it
  // has to follow by a change of sign, not from the elements. The scaling below then multiplies it
  // by 0.5 * 1 * -1 = -0.5, which gives 12.
  ASSERT_TRUE(t->reflect(n));
  EXPECT_EQ(t->determinant(), -24.0);
  const double half[3] = {0.5, 1, -1};
  ASSERT_TRUE(t->scale(half));
  EXPECT_EQ(t->determinant(), 12.0);
  EXPECT_TRUE(t->isDirect());
}

TEST(AffineTransformAlgebraTest, NewMapsApplyAfterTheOldOne) {
  const double v[3] = {1, 0, 0};
  const double s[3] = {2, 3, 4};
  const double z[3] = {0, 0, 1};
  Transform t(AffineTransform::createTranslation(v));
  // The origin moves to x = 1 first and is then scaled to 2; in the other order it would end at 1.
  // The vector below skips the translation and is only scaled.
  t->scale(s);
  EXPECT_EQ(applied(*t, {0, 0, 0}), (Point{2, 0, 0}));
  EXPECT_EQ(applied(*t, {0, 1, 1}, false), (Point{0, 3, 4}));
  t->rotate(z, kPi / 2);
  expectNear(applied(*t, {0, 0, 0}), {0, 2, 0});
}

TEST(AffineTransformAlgebraTest, RotationAboutAnAxisThroughTwoPoints) {
  double p1[3] = {1, 0, 0};
  double p2[3] = {1, 0, 1};
  double a[3] = {2, 0, 0};
  double b[3] = {1, 1, 0};
  Transform t(AffineTransform::create());
  // The axis is the line x = 1, y = 0, parallel to z. Seen from it, a lies at (1, 0) and b at (0,
  // 1), so the turn is a quarter, and points on the line such as (1, 0, 7) stay.
  ASSERT_TRUE(t->rotateAboutAxis(p1, p2, a, b));
  expectNear(applied(*t, {2, 0, 0}), {1, 1, 0});
  expectNear(applied(*t, {1, 0, 7}), {1, 0, 7});

  // A start point on the axis gives no turn.
  Transform still(AffineTransform::create());
  // Unlike an axis without direction, this counts as success: the call returns true and the map
  // stays the identity.
  ASSERT_TRUE(still->rotateAboutAxis(p1, p2, p1, b));
  expectNear(applied(*still, {5, 6, 7}), {5, 6, 7});
}

TEST(AffineTransformAlgebraTest, IsIdentityComparesWithinAHundredSmallestNormals) {
  const double zero[3] = {0, 0, 0};
  Transform t(AffineTransform::createTranslation(zero));
  EXPECT_TRUE(t->isIdentity());

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The limit is 100 * 2.225e-308, about 2.2e-306, so 2e-306 passes and 3e-306 does not, with
  // either sign. It is absolute on the diagonal too, where 1 + 1e-15 fails. A NaN must not pass as
  // close just because comparisons with it are false.
  const struct {
    int row, column;
    double value;
    bool identity;
  } cases[] = {
      {0, 3, 1e-300, false},    {0, 3, 2e-306, true}, {1, 2, -2e-306, true}, {2, 0, 3e-306, false},
      {1, 1, 1 + 1e-15, false}, {2, 3, nan, false},   {0, 0, nan, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << " = " << c.value);
    Matrix4 m = diagonal(1, 1, 1);
    m[c.row][c.column] = c.value;
    EXPECT_EQ(fromHomogeneous(m)->isIdentity(), c.identity);
  }
}

}  // namespace
}  // namespace KIV::affine_test
