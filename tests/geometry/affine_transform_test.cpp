// Representation, factories, application and printing of AffineTransform.
#include "geometry/affine_transform_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace KIV::affine_test {
namespace {

TEST(AffineTransformTest, CreateGivesTheIdentity) {
  Transform t(AffineTransform::create());
  // The state is read through both forms of get, the 4x4 matrix here and the linear part with a
  // separate translation below.
  EXPECT_EQ(homogeneous(*t), diagonal(1, 1, 1));
  double m[3][3];
  double v[3];
  t->get(m, v);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m[r][c], r == c ? 1.0 : 0.0);
    EXPECT_EQ(v[r], 0.0);
  }
  EXPECT_TRUE(t->isIdentity());
  EXPECT_EQ(t->determinant(), 1.0);
}

TEST(AffineTransformTest, CreateFromHomogeneousReadsRowsZeroToTwoOnly) {
  // The last row is deliberately not (0, 0, 0, 1): it has to be ignored and read back as the
  // standard row. The linear part has determinant 45 + 96 - 120 = 21, well away from the
  // identity's 1.
  const Matrix4 given = {{{1, 2, 3, 4}, {0, 5, 6, 7}, {8, 0, 9, 10}, {5, 6, 7, 8}}};
  Transform t = fromHomogeneous(given);
  Matrix4 expected = given;
  expected[3] = {0, 0, 0, 1};
  EXPECT_EQ(homogeneous(*t), expected);

  double m[3][3];
  double v[3];
  t->get(m, v);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m[r][c], given[r][c]);
    EXPECT_EQ(v[r], given[r][3]);
  }
  // The caches of the identity it started from are gone.
  EXPECT_EQ(t->determinant(),
            1 * 5 * 9 + 2 * 6 * 8 + 3 * 0 * 0 - 3 * 5 * 8 - 0 * 2 * 9 - 1 * 6 * 0);
  EXPECT_FALSE(t->isIdentity());
}

// Runs apply on a copy of p held as Coordinate (float or double) and writes the result back.
template <typename Coordinate, class Apply>
bool through(Point& p, Apply apply) {
  // For float the coordinates are rounded here, before the transform sees them. Widening the
  // results again below is exact, so the caller can compare p with a float value without loss.
  Coordinate c[3] = {Coordinate(p[0]), Coordinate(p[1]), Coordinate(p[2])};
  const bool ok = apply(c);
  p = {c[0], c[1], c[2]};
  return ok;
}

template <typename Coordinate>
bool throughVector(const AffineTransform& t, Point& p, bool translate) {
  return through<Coordinate>(p, [&](Coordinate* c) {
    // The vector overload needs a vector of its own, so the three coordinates are copied in and
    // back out. A refusal passes through as the returned flag.
    std::vector<Coordinate> v(c, c + 3);
    const bool ok = t.apply(v, translate);
    std::copy(v.begin(), v.end(), c);
    return ok;
  });
}

// Each way of applying a transform to a single point, so that every overload meets every case.
using ApplyOne = std::function<bool(const AffineTransform&, Point&, bool)>;
// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid in the callers' loops. The names carry meaning: a test tells float overloads from
// double ones by the prefix "float".
const std::vector<std::pair<const char*, ApplyOne>>& applyOverloads() {
  static const std::vector<std::pair<const char*, ApplyOne>> overloads = {
      {"double point",
       [](const AffineTransform& t, Point& p, bool tr) {
         return t.apply(p.data(), tr);
       }},
      {"double array",
       [](const AffineTransform& t, Point& p, bool tr) {
         return t.apply(1u, p.data(), tr);
       }},
      {"double vector", throughVector<double>},
      {"float point",
       [](const AffineTransform& t, Point& p, bool tr) {
         return through<float>(p, [&](float* c) { return t.apply(c, tr); });
       }},
      {"float array",
       [](const AffineTransform& t, Point& p, bool tr) {
         return through<float>(p, [&](float* c) { return t.apply(1u, c, tr); });
       }},
      {"float vector", throughVector<float>},
  };
  return overloads;
}

TEST(AffineTransformTest, TranslateFlagSaysPointOrVector) {
  // The linear part is the identity, so the origin shows the translation alone: (1, 2, 3) as a
  // point, nothing as a vector.
  Transform t = fromHomogeneous(diagonal(1, 1, 1, {1, 2, 3}));
  for (const auto& [name, apply] : applyOverloads()) {
    SCOPED_TRACE(name);
    Point point = {0, 0, 0};
    EXPECT_TRUE(apply(*t, point, true));
    EXPECT_EQ(point, (Point{1, 2, 3}));
    Point vector = {0, 0, 0};
    EXPECT_TRUE(apply(*t, vector, false));
    EXPECT_EQ(vector, (Point{0, 0, 0}));
  }
}

TEST(AffineTransformTest, VectorsWhoseSizeIsNoMultipleOfThreeAreLeftAlone) {
  Transform t = fromHomogeneous(diagonal(2, 2, 2, {1, 1, 1}));
  // With four values the first three would make a complete point, but that one must not be
  // transformed either: the size is checked before anything is written.
  std::vector<double> d = {1, 2, 3, 4};
  EXPECT_FALSE(t->apply(d, true));
  EXPECT_EQ(d, (std::vector<double>{1, 2, 3, 4}));
  std::vector<float> f = {1, 2, 3, 4, 5};
  EXPECT_FALSE(t->apply(f, false));
  EXPECT_EQ(f, (std::vector<float>{1, 2, 3, 4, 5}));

  // Zero is a multiple of three, so empty input succeeds. With a count of 0 the pointer may be
  // null and must not be read; the casts choose between the double and float overloads, which a
  // bare nullptr would leave ambiguous.
  std::vector<double> empty;
  EXPECT_TRUE(t->apply(empty, true));
  std::vector<float> emptyFloat;
  EXPECT_TRUE(t->apply(emptyFloat, true));
  EXPECT_TRUE(t->apply(0u, static_cast<double*>(nullptr), true));
  EXPECT_TRUE(t->apply(0u, static_cast<float*>(nullptr), true));
}

TEST(AffineTransformTest, FloatResultsAreTheDoubleResultRoundedOnce) {
  // 1 + 2^-24 + 2^-50 rounds up to the next float; summed in float, 1 + 2^-24 would tie and
  // round down to 1.
  const double m01 = std::ldexp(1.0, -24) + std::ldexp(1.0, -50);
  Transform t = fromHomogeneous({{{1, m01, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  const float expected = static_cast<float>(1.0 + m01);
  // Guards the test itself: if the expected value were 1, a sum in float would pass unnoticed.
  ASSERT_NE(expected, 1.0f);
  for (const auto& [name, apply] : applyOverloads()) {
    SCOPED_TRACE(name);
    // With x = y = 1 the first row gives exactly 1 + m01, which a double can hold, so the double
    // overloads have to return it unrounded.
    Point p = {1, 1, 0};
    apply(*t, p, true);
    if (std::string(name).rfind("float", 0) == 0) {
      EXPECT_EQ(p[0], expected);
    } else {
      EXPECT_EQ(p[0], 1.0 + m01);
    }
  }
}

// The reference arithmetic: ((m_r0 x + m_r1 y) + m_r2 z) + t_r in double. This file is compiled
// without contraction, so any fused or reordered sum in the library shows as a difference.
Point reference(const Matrix4& m, const Point& p, bool translate) {
  Point out;
  for (int r = 0; r < 3; ++r) {
    // The parentheses fix the order of the sum. Each product and each partial sum is rounded on
    // its own, and another order could change the last bit.
    out[r] = (m[r][0] * p[0] + m[r][1] * p[1]) + m[r][2] * p[2];
    if (translate) out[r] += m[r][3];
  }
  return out;
}

TEST(AffineTransformTest, ManyPointsInPlaceAgreeBitForBitWithTheReference) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  Matrix4 m = diagonal(1, 1, 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = value(random);
  Transform t = fromHomogeneous(m);

  const unsigned count = 1031;  // not a multiple of any vector width
  std::vector<double> points(3 * count);
  for (double& x : points) x = value(random) * 1e3;
  // Each coordinate is rounded to float once here. The float overloads are therefore compared with
  // a reference computed from these values, not from the original doubles.
  std::vector<float> floats(points.begin(), points.end());

  for (bool translate : {true, false}) {
    SCOPED_TRACE(translate);
    // The transform works in place, so each overload and each value of the flag starts from a
    // fresh copy.
    std::vector<double> viaVector = points;
    std::vector<double> viaArray = points;
    std::vector<float> floatVector = floats;
    std::vector<float> floatArray = floats;
    ASSERT_TRUE(t->apply(viaVector, translate));
    ASSERT_TRUE(t->apply(count, viaArray.data(), translate));
    ASSERT_TRUE(t->apply(floatVector, translate));
    ASSERT_TRUE(t->apply(count, floatArray.data(), translate));
    for (unsigned i = 0; i < count; ++i) {
      const Point p = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
      const Point expected = reference(m, p, translate);
      const Point fromFloat =
          reference(m, {floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]}, translate);
      // The overload for one point must agree with the bulk ones to the last bit, so a caller may
      // split an array in any way and get the same numbers.
      Point single = p;
      t->apply(single.data(), translate);
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(viaVector[3 * i + k], expected[k]) << "point " << i;
        ASSERT_EQ(viaArray[3 * i + k], expected[k]) << "point " << i;
        ASSERT_EQ(single[k], expected[k]) << "point " << i;
        // The cast is the one rounding allowed: the sum is formed in double and narrowed at the
        // end.
        ASSERT_EQ(floatVector[3 * i + k], static_cast<float>(fromFloat[k])) << "point " << i;
        ASSERT_EQ(floatArray[3 * i + k], static_cast<float>(fromFloat[k])) << "point " << i;
      }
    }
  }
}

TEST(AffineTransformTest, PrintsTheIdentityInFieldsOfEighteen) {
  Transform t(AffineTransform::create());
  std::ostringstream out;
  out << *t;
  // A field is 17 blanks and one digit. Fields follow each other without a separator, and each row
  // ends in a newline, the last one too.
  const std::string blanks(17, ' ');
  const std::string one = blanks + "1";
  const std::string zero = blanks + "0";
  EXPECT_EQ(out.str(),
            one + zero + zero + "\n" + zero + one + zero + "\n" + zero + zero + one + "\n");
}

TEST(AffineTransformTest, PrintingUsesTheStreamSettingsAndLeavesOutTheTranslation) {
  // The two transforms differ only in their translations, so equal output shows that these are not
  // printed.
  Transform a =
      fromHomogeneous({{{1.0 / 3, -2.5, 1e20, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}});
  Transform b =
      fromHomogeneous({{{1.0 / 3, -2.5, 1e20, 9}, {0, 1, 0, 8}, {0, 0, 1, 7}, {0, 0, 0, 1}}});
  std::ostringstream first;
  std::ostringstream second;
  // Fill and precision stay set on a stream, but a field width lasts for one output only, so
  // printing has to set the width anew for each element.
  first << std::setfill('.') << std::setprecision(3) << *a;
  second << std::setfill('.') << std::setprecision(3) << *b;
  EXPECT_EQ(first.str(), second.str());
  const std::string firstLine = first.str().substr(0, first.str().find('\n'));
  // Each field fills 18 places: 13 dots and five characters for 0.333, 14 and four for -2.5, 13
  // and five for 1e+20.
  EXPECT_EQ(firstLine, std::string(13, '.') + "0.333" + std::string(14, '.') + "-2.5" +
                           std::string(13, '.') + "1e+20");
}

}  // namespace
}  // namespace KIV::affine_test
