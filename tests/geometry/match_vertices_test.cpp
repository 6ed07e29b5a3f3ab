#include <kiv/mesh_algorithms.h>

#include "geometry/mesh_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

using KIV::MeshAlgorithms::matchVertices;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Matched {
  bool ok = false;
  std::vector<int> map;
};

Matched match(std::vector<double> one, std::vector<double> two, std::vector<double> tolerances,
              std::vector<double> reference = {0, 0, 0}) {
  Matched result;
  result.map = {8, 8, 8};
  result.ok = matchVertices(static_cast<int>(tolerances.size()), one.data(), two.data(),
                            tolerances.data(), reference.data(), result.map);
  return result;
}

}  // namespace

TEST(MatchVertices, WorkedExamples) {
  const Matched same = match({1, 0, 0, 0, 2, 0}, {1, 0, 0, 0, 2, 0}, {0.1, 0.1});
  EXPECT_TRUE(same.ok);
  EXPECT_EQ(same.map, (std::vector<int>{0, 1}));

  const Matched reversed = match({1, 0, 0, 0, 2, 0}, {0, 2, 0, 1, 0, 0}, {0.1, 0.1});
  EXPECT_TRUE(reversed.ok);
  EXPECT_EQ(reversed.map, (std::vector<int>{1, 0}));

  // Coincident pairs in both sets: each vertex gets a partner of its own.
  const Matched twins = match({1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {0.1, 0.1});
  EXPECT_TRUE(twins.ok);
  std::vector<int> sorted = twins.map;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1}));
}

// With R = 0 the skip passes over every record at exactly the vertex's own distance.
TEST(MatchVertices, ZeroOrNegativeTolerancesPairNothing) {
  for (const std::vector<double>& tolerances :
       {std::vector<double>{0, 0}, std::vector<double>{-1, -0.5}}) {
    const Matched result = match({1, 0, 0, 0, 2, 0}, {1, 0, 0, 0, 2, 0}, tolerances);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.map.empty());
  }
}

// R = 1.05 × 0.1: a partner at distance 0.105 - 1e-9 is taken, at 0.105 + 1e-9 the call fails.
TEST(MatchVertices, RadiusIsInclusiveAndTheLargestToleranceScaled) {
  const double r = 1.05 * 0.1;
  const Matched inside = match({3, 0, 0}, {3 + r - 1e-9, 0, 0}, {0.1}, {0, 0, 0});
  EXPECT_TRUE(inside.ok);
  EXPECT_EQ(inside.map, (std::vector<int>{0}));
  const Matched outside = match({3, 0, 0}, {3 + r + 1e-9, 0, 0}, {0.1}, {0, 0, 0});
  EXPECT_FALSE(outside.ok);
  EXPECT_TRUE(outside.map.empty());

  // Only the largest tolerance counts, and one that is not a number is passed over.
  const Matched largest = match({0, 0, 0, 5, 0, 0}, {0, 0.2, 0, 5, 0, 0.2}, {kNaN, 0.2});
  EXPECT_TRUE(largest.ok);
  EXPECT_EQ(largest.map, (std::vector<int>{0, 1}));
}

// Both tests are "no farther than": a partner at exactly R is taken, and of two free partners at
// the same distance the later in reference distance wins. Every reference distance differs, so
// the result does not depend on how the records sort.
TEST(MatchVertices, EqualDistancesAreAccepted) {
  const double r = 1.05 * 0.1;
  const Matched atRadius = match({0, 0, 0}, {r, 0, 0}, {0.1});
  EXPECT_TRUE(atRadius.ok);
  EXPECT_EQ(atRadius.map, (std::vector<int>{0}));

  // Vertex 0 is 0.25 from both set-2 vertices and takes the farther out, 1.25; vertex 1 is then
  // left with 0.75, which is within R of it.
  const Matched tie = match({1, 0, 0, 1.5, 0, 0}, {0.75, 0, 0, 1.25, 0, 0}, {0.8, 0.8});
  EXPECT_TRUE(tie.ok);
  EXPECT_EQ(tie.map, (std::vector<int>{1, 0}));
}

TEST(MatchVertices, CountsBelowOneLeaveTheMapAsItWas) {
  for (int n : {0, -3}) {
    std::vector<int> map{5, 6};
    double point[3] = {0, 0, 0};
    EXPECT_FALSE(matchVertices(n, point, point, point, point, map));
    EXPECT_EQ(map, (std::vector<int>{5, 6}));
  }
}

// Any coordinate that is not a number gives that vertex no reference distance to search with,
// or no distance to be found at, so the call fails.
TEST(MatchVertices, ACoordinateThatIsNotANumberFailsTheCall) {
  for (int set = 0; set < 2; ++set) {
    for (int k = 0; k < 3; ++k) {
      std::vector<double> one{1, 0, 0, 0, 2, 0, 4, 4, 4}, two = one;
      (set == 0 ? one : two)[3 + k] = kNaN;
      const Matched result = match(one, two, {0.1, 0.1, 0.1});
      EXPECT_FALSE(result.ok) << set << " " << k;
      EXPECT_TRUE(result.map.empty());
    }
  }
}

namespace {

// Set 2 is set 1 shuffled and moved by up to maxMove in every coordinate; random coordinates make
// equal distances practically impossible, which the reference needs (its sort is not stable).
struct MovedSet {
  std::vector<double> one, two, tolerances;

  MovedSet(std::mt19937& random, int n, double maxMove) {
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::uniform_real_distribution<double> move(-maxMove, maxMove);
    std::uniform_real_distribution<double> tolerance(0.0, 0.01);
    std::vector<int> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0);
    std::shuffle(permutation.begin(), permutation.end(), random);
    one.resize(3 * n);
    two.resize(3 * n);
    for (double& x : one) x = coordinate(random);
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k) two[3 * permutation[i] + k] = one[3 * i + k] + move(random);
      tolerances.push_back(tolerance(random));
    }
  }
};

}  // namespace

TEST(MatchVertices, MatchesThePlainGreedyMatchingWithoutTies) {
  std::mt19937 random(31);
  int succeeded = 0, failed = 0;
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + round % 150;
    const MovedSet sets(random, round == 199 ? 20000 : n, round % 3 == 0 ? 0.02 : 0.002);
    std::vector<double> reference{0.1 * (round % 5), -0.3, 2.0};
    const Matched got = match(sets.one, sets.two, sets.tolerances, reference);
    std::vector<int> expectedMap;
    const bool expected = KIV::Test::referenceMatch(
        static_cast<int>(sets.tolerances.size()), sets.one.data(), sets.two.data(),
        sets.tolerances.data(), reference.data(), expectedMap);
    EXPECT_EQ(got.ok, expected) << round;
    EXPECT_EQ(got.map, expectedMap) << round;
    (expected ? succeeded : failed)++;
  }
  // Both outcomes are exercised.
  EXPECT_GT(succeeded, 20);
  EXPECT_GT(failed, 20);
}

// Shells of reference distance that hold hundreds of vertices, so that searches go by cell:
// the result must be the scan's, including the narrowing bound and the last of equal distances
// (all paired, and calls that fail part way).
TEST(MatchVertices, MatchesThePlainGreedyMatchingWhenDense) {
  struct Case {
    int n;
    double maxMove, tolerance;
  };
  const Case cases[] = {{20000, 0.002, 0.01}, {20000, 0.0062, 0.01}, {5000, 0.02, 0.0095}};
  std::mt19937 random(57);
  for (const Case& c : cases) {
    for (int round = 0; round < 3; ++round) {
      MovedSet sets(random, c.n, c.maxMove);
      std::fill(sets.tolerances.begin(), sets.tolerances.end(), c.tolerance);
      std::vector<double> reference{-0.5 * round, 0.25, 3.0};
      const Matched got = match(sets.one, sets.two, sets.tolerances, reference);
      std::vector<int> expectedMap;
      const bool expected =
          KIV::Test::referenceMatch(c.n, sets.one.data(), sets.two.data(), sets.tolerances.data(),
                                    reference.data(), expectedMap);
      EXPECT_EQ(got.ok, expected) << c.n << " " << c.maxMove << " " << round;
      EXPECT_EQ(got.map, expectedMap) << c.n << " " << c.maxMove << " " << round;
    }
  }
}

// Stacks of coincident vertices, and vertices a few units in the last place apart: every choice
// among equal distances goes by the scan's rule (the last free of equals, the narrowing bound),
// whatever the radius.
TEST(MatchVertices, MatchesThePlainGreedyMatchingOnStacks) {
  struct Case {
    int places, copies;
    double side, jitter;
  };
  const Case cases[] = {{1, 300, 1.0, 0.0},
                        {40, 50, 0.05, 0.0},
                        {200, 20, 1.0, 0.0},
                        {60, 40, 0.05, 1e-15},
                        {500, 4, 0.02, 1e-4}};
  std::mt19937 random(71);
  for (const Case& c : cases) {
    std::uniform_real_distribution<double> place(0.0, c.side), jitter(-c.jitter, c.jitter);
    std::vector<double> one, two;
    for (int p = 0; p < c.places; ++p) {
      const double q[3] = {place(random), place(random), place(random)};
      for (int k = 0; k < c.copies; ++k) {
        for (double x : q) {
          one.push_back(x);
          two.push_back(x + jitter(random));
        }
      }
    }
    const int n = c.places * c.copies;
    std::vector<int> shuffled(static_cast<std::size_t>(n));
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<double> moved(two.size());
    for (int i = 0; i < n; ++i) {
      std::copy_n(&two[3 * static_cast<std::size_t>(shuffled[static_cast<std::size_t>(i)])], 3,
                  &moved[3 * static_cast<std::size_t>(i)]);
    }
    // The cells' radius, and radii whose squares leave the range (searched by tree).
    for (const double tolerance : {1e-3, 1e300, 1e-160}) {
      const std::vector<double> tolerances(static_cast<std::size_t>(n), tolerance);
      for (const std::vector<double>& reference :
           {std::vector<double>{0, 0, 0}, std::vector<double>{0.5, 0.5, 0.5}}) {
        const Matched got = match(one, moved, tolerances, reference);
        std::vector<int> expectedMap;
        const bool expected = KIV::Test::referenceMatch(
            n, one.data(), moved.data(), tolerances.data(), reference.data(), expectedMap);
        EXPECT_EQ(got.ok, expected) << c.places << " x " << c.copies << " " << tolerance;
        EXPECT_EQ(got.map, expectedMap) << c.places << " x " << c.copies << " " << tolerance;
      }
    }
  }
}

// A tolerance so large that its square leaves the range, beside outliers far out (their own
// reference distances overflowing or not) and infinities: the answers stay the plain matching's.
TEST(MatchVertices, MatchesThePlainGreedyMatchingWithHugeTolerances) {
  struct Case {
    double outlier, tolerance;
  };
  const double kInf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1e153, 1e150}, {1e300, 1e300}, {-1e300, std::numeric_limits<double>::max()},
      {kInf, 1e200},  {kInf, kInf},   {-kInf, kInf}};
  std::mt19937 random(93);
  for (const Case& c : cases) {
    for (const double maxMove : {0.002, 0.3}) {
      MovedSet sets(random, 400, maxMove);
      // Outliers on both sides, set 2's in the reverse order.
      const int outliers = 12;
      for (int i = 0; i < outliers; ++i) {
        const double q[3] = {c.outlier * (1.0 + 1e-3 * i), 0.5, 0.01 * i};
        const double r[3] = {c.outlier * (1.0 + 1e-3 * (outliers - 1 - i)), 0.5,
                             0.01 * (outliers - 1 - i)};
        sets.one.insert(sets.one.end(), q, q + 3);
        sets.two.insert(sets.two.end(), r, r + 3);
        sets.tolerances.push_back(0.001);
      }
      sets.tolerances[123] = c.tolerance;
      const std::vector<double> reference{0.2, 0.1, -0.4};
      const Matched got = match(sets.one, sets.two, sets.tolerances, reference);
      std::vector<int> expectedMap;
      const bool expected =
          KIV::Test::referenceMatch(412, sets.one.data(), sets.two.data(), sets.tolerances.data(),
                                    reference.data(), expectedMap);
      EXPECT_EQ(got.ok, expected) << c.outlier << " " << maxMove;
      EXPECT_EQ(got.map, expectedMap) << c.outlier << " " << maxMove;
    }
  }
}

// Sizes around the hand-over from the records of few vertices on the stack (sorted by rank, then
// by one distribution) to the sorts of many, and windows around the width where the cells (or,
// with one tolerance of 1e300, the tree) take over from the scan.
TEST(MatchVertices, SmallAndLargePathsAgreeAroundTheirThresholds) {
  std::mt19937 random(514);
  for (int n : {1, 2, 8, 12, 13, 16, 32, 47, 48, 49, 511, 512, 513, 700}) {
    for (const double maxMove : {0.002, 0.02, 0.05}) {
      MovedSet sets(random, n, maxMove);
      std::fill(sets.tolerances.begin(), sets.tolerances.end(), maxMove < 0.01 ? 0.01 : 0.2);
      if (maxMove > 0.03) sets.tolerances[static_cast<std::size_t>(n) / 2] = 1e300;
      const std::vector<double> reference{0.3, -0.2, 1.0};
      const Matched got = match(sets.one, sets.two, sets.tolerances, reference);
      std::vector<int> expectedMap;
      const bool expected =
          KIV::Test::referenceMatch(n, sets.one.data(), sets.two.data(), sets.tolerances.data(),
                                    reference.data(), expectedMap);
      EXPECT_EQ(got.ok, expected) << n << " " << maxMove;
      EXPECT_EQ(got.map, expectedMap) << n << " " << maxMove;
    }
  }
}

// One stack of coincident vertices, large enough that a search reading every free vertex of the
// stack would take minutes: the scan's rule pairs the k-th vertex with the last free one.
TEST(MatchVertices, ALargeStackOfCoincidentVerticesPairsInReverse) {
  const int n = 100000;
  const std::vector<double> one(3 * static_cast<std::size_t>(n), 0.25);
  const std::vector<double> tolerances(static_cast<std::size_t>(n), 1e-3);
  const Matched got = match(one, one, tolerances);
  ASSERT_TRUE(got.ok);
  for (int i = 0; i < n; ++i) ASSERT_EQ(got.map[static_cast<std::size_t>(i)], n - 1 - i) << i;
}

// Radii the cell grid serves badly, at a size where a search reading every vertex within the
// radius would take minutes: a tolerance of 1e300 beside outliers far out (the radius' square
// out of range), and one as wide as the set itself. Every vertex's nearest free vertex is its
// own copy.
TEST(MatchVertices, HugeOrWideTolerancesAmongManyVerticesPairEachWithItsCopy) {
  struct Case {
    double tolerance;
    bool outliers;
  };
  const int n = 100000;
  for (const Case c : {Case{1e300, true}, Case{1.0, false}}) {
    std::mt19937 random(88);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<double> one(3 * static_cast<std::size_t>(n));
    for (double& x : one) x = coordinate(random);
    for (int i = 0; c.outliers && i < 40; ++i) {
      one[3 * static_cast<std::size_t>(i * 2477)] = 1e153 * (1 + 0.01 * i);
    }
    std::vector<int> copyOf(static_cast<std::size_t>(n));
    std::iota(copyOf.begin(), copyOf.end(), 0);
    std::shuffle(copyOf.begin(), copyOf.end(), random);
    std::vector<double> two(one.size());
    for (std::size_t i = 0; i < copyOf.size(); ++i) {
      std::copy_n(&one[3 * i], 3, &two[3 * static_cast<std::size_t>(copyOf[i])]);
    }
    std::vector<double> tolerances(static_cast<std::size_t>(n), 1e-3);
    tolerances[777] = c.tolerance;
    const Matched got = match(one, two, tolerances, {0.1, 0.2, 0.3});
    ASSERT_TRUE(got.ok) << c.tolerance;
    EXPECT_EQ(got.map, copyOf) << c.tolerance;
  }
}

// With an infinite tolerance a vertex at infinity is infinitely far from every vertex, and the
// scan's rule gives it the last free one; enough of them that reading every free vertex for each
// would take minutes.
TEST(MatchVertices, VerticesAtInfinityWithAnInfiniteToleranceTakeTheLastFreeOne) {
  const int n = 100000;
  const double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> one(3 * static_cast<std::size_t>(n)), two(one.size(), 0.0);
  for (int i = 0; i < n; ++i) {
    const auto at = 3 * static_cast<std::size_t>(i);
    one[at] = kInf;
    one[at + 1] = i;
    two[at] = 0.001 * i;
  }
  std::vector<double> tolerances(static_cast<std::size_t>(n), 1e-3);
  tolerances[4321] = kInf;
  const Matched got = match(one, two, tolerances);
  ASSERT_TRUE(got.ok);
  for (int i = 0; i < n; ++i) ASSERT_EQ(got.map[static_cast<std::size_t>(i)], n - 1 - i) << i;
}
