/*
 * Checks the planar point-in-triangle test, which returns a verdict and hands back one weight per
 * corner through three output references. A table of cases runs it with exact expected weights,
 * and the tests after it cover degenerate triangles, ignored third coordinates and NaN input.
 * Outputs start at a marker value, so a comparison also shows where the function stopped: u is
 * computed and tested first, then v, then w.
 */
#include <kiv/mesh_algorithms.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using KIV::MeshAlgorithms::isPointInTriangle;

namespace {

// No case expects 99 as a computed weight, so finding it afterwards means the output was not
// written.
const double kUntouched = 99.0;

struct Weights {
  double u = kUntouched, v = kUntouched, w = kUntouched;
};

// Both bounds are inclusive, and an expected value of {} keeps all three weights at the marker.
struct Case {
  const char* what;
  double p[2], a[2], b[2], c[2];
  double lower, upper;
  bool inside;
  Weights expected;
};

}  // namespace

// With p = (0.75, 0.75) in the unit right triangle, u = 1 - 0.75 - 0.75 = -0.5. A lower bound of
// -0.5 accepts it and the test goes on to v and w; a lower bound of -0.25 rejects it, leaving v
// and w unwritten.
TEST(IsPointInTriangle, WorkedCases) {
  const Case cases[] = {
      {"interior", {0.25, 0.25}, {0, 0}, {1, 0}, {0, 1}, 0, 1, true, {0.5, 0.25, 0.25}},
      {"corners a and c exchanged",
       {0.25, 0.25},
       {0, 1},
       {1, 0},
       {0, 0},
       0,
       1,
       true,
       {0.25, 0.25, 0.5}},
      {"outside: stops after u",
       {1, 1},
       {0, 0},
       {1, 0},
       {0, 1},
       0,
       1,
       false,
       {-1, kUntouched, kUntouched}},
      {"on edge b-c", {0.5, 0.5}, {0, 0}, {1, 0}, {0, 1}, 0, 1, true, {0, 0.5, 0.5}},
      {"inclusive widened bounds",
       {0.75, 0.75},
       {0, 0},
       {1, 0},
       {0, 1},
       -0.5,
       1.5,
       true,
       {-0.5, 0.75, 0.75}},
      {"narrower lower bound",
       {0.75, 0.75},
       {0, 0},
       {1, 0},
       {0, 1},
       -0.25,
       1.5,
       false,
       {-0.5, kUntouched, kUntouched}},
      {"stops after v",
       {-0.25, 0.5},
       {0, 0},
       {1, 0},
       {0, 1},
       0,
       1,
       false,
       {0.75, -0.25, kUntouched}},
      {"stops after w", {0.5, -0.25}, {0, 0}, {1, 0}, {0, 1}, 0, 1, false, {0.75, 0.5, -0.25}},
      // On edge a-b, yet w = (1 - 0.9) - 0.1 rounds to just below 0: w comes from u and v in
      // that order, not as 1 - (u + v) nor from c's own area, which both give 0.
      {"on edge a-b, w rounded below 0",
       {0.1, 0},
       {0, 0},
       {1, 0},
       {0, 1},
       0,
       1,
       false,
       {0.9, 0.1, -0x1p-55}},
      {"degenerate, p off the line", {0, 1}, {0, 0}, {1, 1}, {2, 2}, 0, 1, false, {}},
  };
  for (const Case& c : cases) {
    double p[3] = {c.p[0], c.p[1], 0}, a[3] = {c.a[0], c.a[1], 0}, b[3] = {c.b[0], c.b[1], 0},
           t[3] = {c.c[0], c.c[1], 0};
    // Declared inside the loop so that each case starts from the markers, not from the previous
    // case's weights.
    Weights got;
    EXPECT_EQ(isPointInTriangle(p, a, b, t, c.lower, c.upper, got.u, got.v, got.w), c.inside)
        << c.what;
    // Equality is exact on purpose: a tolerance would hide the -2^-55 that decides the rounded
    // edge case.
    EXPECT_EQ(got.u, c.expected.u) << c.what;
    EXPECT_EQ(got.v, c.expected.v) << c.what;
    EXPECT_EQ(got.w, c.expected.w) << c.what;
  }
}

TEST(IsPointInTriangle, DegenerateTriangleTestsOnlyWFromTheCallersWeights) {
  double corner[3] = {1, 1, 0}, p[3] = {1, 1, 0};
  // The zero area leaves u and v as passed in, and w becomes 1 - 0.25 - 0.25 = 0.5.
  double u = 0.25, v = 0.25, w = 0;
  EXPECT_TRUE(isPointInTriangle(p, corner, corner, corner, 0, 1, u, v, w));
  EXPECT_EQ(u, 0.25);
  EXPECT_EQ(v, 0.25);
  EXPECT_EQ(w, 0.5);

  // Both weights are within [0, 1], so the rejection can come only from w = 1 - 1 - 1 = -1.
  u = v = 1;
  EXPECT_FALSE(isPointInTriangle(p, corner, corner, corner, 0, 1, u, v, w));
  EXPECT_EQ(w, -1);

  // Collinear corners and p on their line: the same path as the single point.
  double a[3] = {0, 0, 0}, b[3] = {1, 1, 0}, c[3] = {3, 3, 0}, onLine[3] = {2, 2, 0};
  // Resets the weights left at 1 above; w still holds -1, so reading 0.5 afterwards proves it was
  // written again.
  u = v = 0.25;
  EXPECT_TRUE(isPointInTriangle(onLine, a, b, c, 0, 1, u, v, w));
  EXPECT_EQ(w, 0.5);
}

TEST(IsPointInTriangle, ThirdCoordinatesAreIgnored) {
  double p[3] = {0.25, 0.25, 0}, a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  Weights flat;
  // An assertion, because these weights are the baseline for the comparisons below.
  ASSERT_TRUE(isPointInTriangle(p, a, b, c, 0, 1, flat.u, flat.v, flat.w));
  p[2] = 7;
  a[2] = -3;
  // If this coordinate entered the arithmetic, the NaN would spread to the weights and fail the
  // equality checks.
  b[2] = std::numeric_limits<double>::quiet_NaN();
  c[2] = 1e300;
  Weights lifted;
  EXPECT_TRUE(isPointInTriangle(p, a, b, c, 0, 1, lifted.u, lifted.v, lifted.w));
  EXPECT_EQ(lifted.u, flat.u);
  EXPECT_EQ(lifted.v, flat.v);
  EXPECT_EQ(lifted.w, flat.w);
}

// A weight that is not a number is never below or above a bound, so it is not rejected.
TEST(IsPointInTriangle, WeightsThatAreNotNumbersAreNotRejected) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  double p[3] = {nan, 0.25, 0};
  Weights got;
  EXPECT_TRUE(isPointInTriangle(p, a, b, c, 0, 1, got.u, got.v, got.w));
  // NaN is unequal even to itself, so isnan is needed here; it also fails for a weight still at
  // its marker.
  EXPECT_TRUE(std::isnan(got.u) && std::isnan(got.v) && std::isnan(got.w));

  // A NaN corner makes the doubled area NaN, which counts as not zero.
  double q[3] = {0.25, 0.25, 0}, corner[3] = {nan, 0, 0};
  Weights fromCorner;
  EXPECT_TRUE(isPointInTriangle(q, corner, b, c, 0, 1, fromCorner.u, fromCorner.v, fromCorner.w));
  EXPECT_TRUE(std::isnan(fromCorner.u));
}
