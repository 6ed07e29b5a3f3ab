#include <kiv/mesh_algorithms.h>

#include "geometry/mesh_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <utility>

using KIV::MeshAlgorithms::orderVertices;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The other two coordinates stay 0, so sorting by the wrong axis would show up as the identity
// order. The axis must be 0, 1 or 2 here, as it is used as an offset.
std::vector<double> alongAxis(int axis, const std::vector<double>& keys) {
  std::vector<double> coords(3 * keys.size(), 0.0);
  for (std::size_t i = 0; i < keys.size(); ++i) coords[3 * i + axis] = keys[i];
  return coords;
}

std::vector<int> ordered(std::vector<double> coords, int axis) {
  // Twelve stale entries, more than the small sets have points and fewer than the large ones, so
  // the call has to both shrink and grow the vector.
  std::vector<int> order{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  orderVertices(coords.size() / 3, coords.data(), axis, order);
  return order;
}

// A stable sort by key, NaNs last in index order, -0 equal to +0.
std::vector<int> stableOrder(const std::vector<double>& keys) {
  std::vector<int> expected(keys.size());
  std::iota(expected.begin(), expected.end(), 0);
  const auto rank = [&](int i) {
    return std::make_pair(std::isnan(keys[i]), keys[i]);
  };
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    return rank(a).first != rank(b).first ? rank(b).first : rank(a).second < rank(b).second;
  });
  return expected;
}

}  // namespace

TEST(OrderVertices, WorkedExamples) {
  const std::vector<double> z = alongAxis(2, {5, 1, 3});
  // The smallest key, 1, sits at index 1, then 3 at index 2 and 5 at index 0. The next two calls
  // expect the same from axes 9 and -1, which must read z.
  EXPECT_EQ(ordered(z, 2), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(ordered(z, 9), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(ordered(z, -1), (std::vector<int>{1, 2, 0}));
  // The two keys of 2 tie, so index 0 must stay ahead of index 2.
  EXPECT_EQ(ordered(alongAxis(0, {2, 1, 2}), 0), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(ordered(alongAxis(1, {0.5, -4, 0.25}), 1), (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(ordered({}, 0).empty());
  EXPECT_EQ(ordered(alongAxis(0, {3}), 0), (std::vector<int>{0}));
}

// Numbers ascending, zeros of either sign as equal, infinities at their ends, then every point
// whose key is not a number; equal keys in index order. Covers both the small and the large sort.
TEST(OrderVertices, KeysThatAreNotNumbersComeLastInIndexOrder) {
  for (int n : {9, 5000}) {
    std::mt19937 random(n);
    std::uniform_int_distribution<int> pick(0, 7);
    const double choices[8] = {kNaN, -kInf, kInf, 0.0, -0.0, 1.5, -2.25, -kNaN};
    std::vector<double> keys(n);
    for (double& key : keys) key = choices[pick(random)];
    EXPECT_EQ(ordered(alongAxis(1, keys), 1), stableOrder(keys)) << n;
  }
}

TEST(OrderVertices, MatchesAStableSortOnRandomKeys) {
  std::mt19937 random(17);
  // Includes the empty set, a single point and the neighbouring sizes 511 and 512.
  for (int n : {0, 1, 100, 511, 512, 4096, 100000}) {
    std::vector<double> coords(3 * n);
    std::uniform_real_distribution<double> spread(-1e3, 1e3);
    // Gives y just 41 possible values, -2.5 to 2.5 in steps of 0.125, so the axis 1 pass is the
    // one rich in ties.
    std::uniform_int_distribution<int> grid(-20, 20);
    for (int i = 0; i < 3 * n; ++i) {
      // Every third coordinate from a coarse grid, so that equal keys are common.
      coords[i] = i % 3 == 1 ? grid(random) * 0.125 : spread(random);
    }
    for (int axis = 0; axis < 3; ++axis) {
      std::vector<int> order;
      orderVertices(n, coords.data(), axis, order);
      EXPECT_EQ(order, KIV::Test::referenceOrder(n, coords.data(), axis)) << n << " " << axis;
    }
  }
}

TEST(OrderVertices, AllKeysEqualGiveTheIdentity) {
  const std::vector<double> coords(3 * 2000, 4.0);
  std::vector<int> expected(2000);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(ordered(coords, 0), expected);
}

// Found by fuzzing: an empty set handed over as a null pointer was offset before any use.
TEST(OrderVertices, EmptySetMayComeAsANullPointer) {
  // The stale entry must be gone afterwards, so returning early without clearing the vector would
  // fail.
  std::vector<int> order{7};
  orderVertices(0, nullptr, 1, order);
  EXPECT_TRUE(order.empty());
}

// Key distributions that a sort spreading keys linearly over their range handles badly: the
// sort must still come out stable and ascending. Each draws key i from a random source.
TEST(OrderVertices, MatchesAStableSortOnSkewedKeys) {
  struct Case {
    const char* name;
    double (*key)(std::mt19937_64&);
  };
  static const Case cases[] = {
      {"powers of two from tiny to huge",
       [](std::mt19937_64& r) {
         return std::ldexp(1.0, static_cast<int>(r() % 2000) - 1000);
       }},
      {"subnormal range",
       [](std::mt19937_64& r) {
         return static_cast<double>(r() % 5000) * 4.9e-324;
       }},
      {"range wider than the largest double",
       [](std::mt19937_64& r) {
         return std::uniform_real_distribution<double>(-1.7e308, 1.7e308)(r);
       }},
      {"infinities among numbers",
       [](std::mt19937_64& r) {
         const int pick = static_cast<int>(r() % 10);
         return pick == 0 ? kInf : pick == 1 ? -kInf : static_cast<double>(r() % 1000);
       }},
      {"one tight cluster and a few far outliers",
       [](std::mt19937_64& r) {
         return r() % 1000 == 0 ? static_cast<double>(r() % 1000000)
                                : 1.0 + static_cast<double>(r() % 100000) * 1e-15;
       }},
      {"ordinary keys among garbage of every magnitude (a damaged file)",
       [](std::mt19937_64& r) {
         if (r() % 100 != 0) return static_cast<double>(r() % 100000) * 1e-3;
         double garbage = kNaN;
         while (!std::isfinite(garbage)) {
           const std::uint64_t bits = r();
           std::memcpy(&garbage, &bits, sizeof garbage);
         }
         return garbage;
       }},
      {"most keys equal, a few outliers near the largest double",
       [](std::mt19937_64& r) {
         return r() % 500 == 0
                    ? (r() % 2 == 0 ? 1.0 : -1.0) * 1.7e308 / static_cast<double>(1 + r() % 9)
                    : (r() % 4 == 0 ? 2.5 + static_cast<double>(r() % 3) : 2.5);
       }},
      {"planes of equal keys slightly moved",
       [](std::mt19937_64& r) {
         return static_cast<double>(r() % 30) +
                (r() % 4 == 0 ? 1e-9 * static_cast<double>(r() % 7) : 0.0);
       }},
      {"zeros of both signs and their neighbours",
       [](std::mt19937_64& r) {
         const double values[] = {0.0, -0.0, 4.9e-324, -4.9e-324, 1e-300, -1e-300};
         return values[r() % 6];
       }},
  };
  for (const Case& c : cases) {
    for (int n : {20, 700, 4000, 60000}) {
      std::mt19937_64 random(static_cast<unsigned>(n));
      std::vector<double> keys(n);
      for (double& key : keys) key = c.key(random);
      const std::vector<double> coords = alongAxis(2, keys);
      EXPECT_EQ(ordered(coords, 2), KIV::Test::referenceOrder(n, coords.data(), 2))
          << c.name << ", " << n << " points";
    }
  }
}

// A run of close keys, listed in descending order, that shares one bucket among keys spread
// over the range: around the size up to which a single insertion over all the buckets sorts
// them, and past which each bucket is sorted on its own. Repeated keys in the run keep their
// order.
TEST(OrderVertices, ACrowdedBucketIsSortedOnEitherSideOfTheInsertionLimit) {
  std::mt19937 random(33);
  std::uniform_real_distribution<double> spread(0.0, 1e3);
  for (int n : {64, 700, 4096}) {
    for (int crowd : {31, 32, 33, 34}) {
      std::vector<double> keys(static_cast<std::size_t>(n));
      for (double& key : keys) key = spread(random);
      for (int j = 0; j < crowd; ++j) {  // every other one a repeat of the one before
        const int step = crowd - j / 2;
        keys[static_cast<std::size_t>(j * n / crowd)] = 500.0 + 1e-9 * step;
      }
      EXPECT_EQ(ordered(alongAxis(0, keys), 0), stableOrder(keys)) << n << " " << crowd;
    }
  }
}

// Sizes around the hand-overs: from ranks to one distribution into buckets, around the bucket
// sizes that insertion takes, and from one distribution to the nested ones. The same order on
// both sides of each.
TEST(OrderVertices, SmallAndLargePathsAgreeAroundTheirThresholds) {
  std::mt19937 random(512);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_real_distribution<double> spread(-1e3, 1e3);
  const double choices[6] = {kNaN, -kInf, kInf, 0.0, -0.0, 1.5};
  for (int n :
       {1, 2, 3, 11, 12, 13, 24, 25, 32, 33, 64, 65, 511, 512, 513, 1100, 4095, 4096, 4097, 5000}) {
    for (int round = 0; round < 3; ++round) {
      std::vector<double> keys(static_cast<std::size_t>(n));
      for (double& key : keys) {
        const int k = pick(random);
        key = k < 6 && round > 0 ? choices[k]
                                 : (round == 2 ? std::round(spread(random)) : spread(random));
      }
      EXPECT_EQ(ordered(alongAxis(round, keys), round), stableOrder(keys)) << n << " " << round;
    }
  }
}
