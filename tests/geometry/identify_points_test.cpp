#include <kiv/mesh_algorithms.h>

#include "geometry/mesh_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>

using KIV::MeshAlgorithms::identifyPoints;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Identified {
  std::vector<int> map;
  int matched = -5;
};

Identified identify(std::vector<double> one, std::vector<double> two) {
  Identified result;
  result.map = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  identifyPoints(static_cast<int>(one.size() / 3), one.data(), static_cast<int>(two.size() / 3),
                 two.data(), result.matched, result.map);
  return result;
}

Identified reference(const std::vector<double>& one, const std::vector<double>& two) {
  Identified result;
  result.map =
      KIV::Test::referenceIdentify(static_cast<int>(one.size() / 3), one.data(),
                                   static_cast<int>(two.size() / 3), two.data(), result.matched);
  return result;
}

void expectSame(const Identified& got, const Identified& expected, const std::string& what) {
  EXPECT_EQ(got.matched, expected.matched) << what;
  EXPECT_EQ(got.map, expected.map) << what;
}

}  // namespace

TEST(IdentifyPoints, WorkedExamples) {
  const Identified swapped = identify({0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0});
  EXPECT_EQ(swapped.map, (std::vector<int>{1, 0}));
  EXPECT_EQ(swapped.matched, 2);

  // Two set-1 points at one place share the set-2 point there; the third has no partner.
  const Identified shared = identify({0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 2, 0, 0});
  EXPECT_EQ(shared.map, (std::vector<int>{0, 1, 0, -1}));
  EXPECT_EQ(shared.matched, 3);

  const Identified empty1 = identify({}, {1, 2, 3});
  EXPECT_TRUE(empty1.map.empty());
  EXPECT_EQ(empty1.matched, 0);

  const Identified empty2 = identify({1, 2, 3, 4, 5, 6}, {});
  EXPECT_EQ(empty2.map, (std::vector<int>{-1, -1}));
  EXPECT_EQ(empty2.matched, 0);

  // One location for everything: the 1e-17 floor of the tolerance, and exact hits still match.
  const Identified single = identify({3, 3, 3, 3, 3, 3}, {3, 3, 3});
  EXPECT_EQ(single.map, (std::vector<int>{0, 0}));
  EXPECT_EQ(single.matched, 2);
  EXPECT_EQ(identify({3, 3, 3}, {3, 3, 3 + 1e-15}).map, (std::vector<int>{-1}));
}

// A set 1 at one location takes the size of its box from set 2: the tolerance becomes 1e-5 of
// set 2's widest extent (5 here), not the floor.
TEST(IdentifyPoints, DegenerateBoxIsExtendedWithSet2) {
  const Identified result = identify({0, 0, 0, 0, 0, 0}, {0, 0, 3e-5, 0, 0, 5});
  EXPECT_EQ(result.map, (std::vector<int>{0, 0}));
}

// The set-1 point at x = 0.5 + 0.9e-5 is taken with the cluster at 0.5, whose only point is far
// away in y; the set-2 point within tol of it lies 1.5e-5 along x, beyond that cluster's window.
TEST(IdentifyPoints, APartnerBeyondTheClusterWindowIsNotFound) {
  const std::vector<double> one{0, 0, 0, 1, 0.1, 0.1, 0.5 + 0.9e-5, 0, 0};
  const std::vector<double> two{0.5, 0.5, 0, 0.5 + 1.5e-5, 0, 0};
  const Identified result = identify(one, two);
  EXPECT_EQ(result.map, (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(result.matched, 0);
}

namespace {

// Two sets in a box fixed by two corners of set 1, so that tol is known while generating: set-1
// points are copies of set-2 points, moved by just under or just over tol (in every direction
// or along one axis), or random; set 2 holds exact duplicates and coarse-grid coordinates, so
// that equal keys and equal distances occur.
struct RandomSets {
  std::vector<double> one, two;

  RandomSets(std::mt19937& random, int n1, int n2) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double extent[3] = {1.0, 0.6 + 0.4 * unit(random), 0.3};
    if (unit(random) < 0.25) extent[1] = 1.0;  // equal extents rank the lower axis first
    std::shuffle(extent, extent + 3, random);
    const double tol = 1e-5;
    one = {0, 0, 0, extent[0], extent[1], extent[2]};

    const auto inside = [&](int k) {
      const double t = unit(random) < 0.3 ? std::floor(unit(random) * 16) / 16 : unit(random);
      return extent[k] * (0.01 + 0.98 * t);
    };
    for (int i = 0; i < n2; ++i) {
      if (i > 0 && unit(random) < 0.1) {
        const int j = static_cast<int>(unit(random) * i);
        two.insert(two.end(), {two[3 * j], two[3 * j + 1], two[3 * j + 2]});
      } else {
        two.insert(two.end(), {inside(0), inside(1), inside(2)});
      }
    }
    const double factors[] = {0.0, 0.5, 0.999999, 1.000001, 1.5, 3.0};
    while (static_cast<int>(one.size()) < 3 * n1) {
      const int j = static_cast<int>(unit(random) * n2);
      double point[3] = {two[3 * j], two[3 * j + 1], two[3 * j + 2]};
      const double f = factors[static_cast<int>(unit(random) * 6)] * tol;
      const double kind = unit(random);
      if (kind < 0.15) {
        for (int k = 0; k < 3; ++k) point[k] = inside(k);
      } else if (kind < 0.55) {
        point[static_cast<int>(unit(random) * 3)] += unit(random) < 0.5 ? f : -f;
      } else {
        double direction[3], length = 0;
        for (double& d : direction) {
          d = unit(random) - 0.5;
          length += d * d;
        }
        for (int k = 0; k < 3; ++k) point[k] += f * direction[k] / std::sqrt(length);
      }
      one.insert(one.end(), point, point + 3);
    }
  }
};

// A structured grid, every plane of the sweep holding many points: the windows are wide and
// searched by many set-1 points. Some points are moved slightly, within or beyond tol.
struct GridSets {
  std::vector<double> one, two;

  GridSets(std::mt19937& random, int side, double jitter) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double h = 1.0 / (side - 1), tol = 1e-5;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        for (int k = 0; k < side; ++k) {
          double point[3] = {i * h, j * h, k * h};
          if (unit(random) < 0.2)
            point[static_cast<int>(unit(random) * 3)] += jitter * tol * unit(random);
          two.insert(two.end(), point, point + 3);
          if (unit(random) < 0.05) two.insert(two.end(), point, point + 3);
          if (unit(random) < 0.3)
            point[static_cast<int>(unit(random) * 3)] += 2 * tol * (unit(random) - 0.5);
          if (unit(random) < 0.9) one.insert(one.end(), point, point + 3);
        }
      }
    }
    one.insert(one.end(), {0, 0, 0, 1, 1, 1});
    shuffle(one, random);
    shuffle(two, random);
  }

  static void shuffle(std::vector<double>& coords, std::mt19937& random) {
    for (std::size_t i = coords.size() / 3; i > 1; --i) {
      const std::size_t j = std::uniform_int_distribution<std::size_t>(0, i - 1)(random);
      for (int k = 0; k < 3; ++k) std::swap(coords[3 * (i - 1) + k], coords[3 * j + k]);
    }
  }
};

}  // namespace

TEST(IdentifyPoints, MatchesThePlainSweepOnRandomSets) {
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    const int n1 = 3 + round % 97, n2 = 1 + (round * 7) % 113;
    const RandomSets sets(random, n1, n2);
    expectSame(identify(sets.one, sets.two), reference(sets.one, sets.two),
               "round " + std::to_string(round));
  }
  const RandomSets large(random, 30000, 30000);
  expectSame(identify(large.one, large.two), reference(large.one, large.two), "large");
}

TEST(IdentifyPoints, MatchesThePlainSweepOnStructuredGrids) {
  std::mt19937 random(7);
  for (double jitter : {0.0, 0.5, 3.0}) {
    const GridSets grid(random, 14, jitter);
    const Identified got = identify(grid.one, grid.two);
    expectSame(got, reference(grid.one, grid.two), "jitter " + std::to_string(jitter));
    EXPECT_GT(got.matched, static_cast<int>(grid.one.size() / 3 / 2));
  }
}

// A point with a coordinate that is not a number matches nothing and changes nothing for the
// others: the result is that of the sets without those points.
TEST(IdentifyPoints, PointsWithNaNCoordinatesMatchNothing) {
  std::mt19937 random(99);
  for (int round = 0; round < 40; ++round) {
    const RandomSets clean(random, 60, 50);
    std::vector<double> one, two;
    std::vector<int> oneIndex, twoIndex;
    const auto withNaNs = [&](const std::vector<double>& from, std::vector<double>& to,
                              std::vector<int>& index) {
      for (std::size_t i = 0; i < from.size() / 3; ++i) {
        if (i > 1 && random() % 4 == 0) {
          double point[3] = {from[3 * i], from[3 * i + 1], from[3 * i + 2]};
          point[random() % 3] = kNaN;
          to.insert(to.end(), point, point + 3);
        }
        index.push_back(static_cast<int>(to.size() / 3));
        to.insert(to.end(), from.begin() + 3 * i, from.begin() + 3 * i + 3);
      }
    };
    withNaNs(clean.one, one, oneIndex);
    withNaNs(clean.two, two, twoIndex);

    const Identified expected = reference(clean.one, clean.two);
    std::vector<int> map(one.size() / 3, -1);
    for (std::size_t i = 0; i < expected.map.size(); ++i) {
      if (expected.map[i] >= 0) map[oneIndex[i]] = twoIndex[expected.map[i]];
    }
    const Identified got = identify(one, two);
    EXPECT_EQ(got.map, map) << round;
    EXPECT_EQ(got.matched, expected.matched) << round;
  }
}

TEST(IdentifyPoints, SetsOfNaNsOnlyMatchNothing) {
  const Identified result =
      identify({kNaN, kNaN, kNaN, kNaN, 0, 0}, {kNaN, kNaN, kNaN, kNaN, 0, 0});
  EXPECT_EQ(result.map, (std::vector<int>{-1, -1}));
  EXPECT_EQ(result.matched, 0);
}

// One far point of set 1 makes tol large against the spacing of the others, so that a window
// and the neighbourhood of a point within tol hold many points: the search through the window
// grid widens step by step and must still give the plain sweep's answer.
TEST(IdentifyPoints, MatchesThePlainSweepWhenTolSpansManyPoints) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> unit(0.0, 1.0), move(-0.02, 0.02);
  for (const double farOut : {1000.0, 3000.0, 20000.0}) {
    std::vector<double> one, two;
    for (int i = 0; i < 6000; ++i) {
      const double point[3] = {unit(random), unit(random), 0.25 * unit(random)};
      two.insert(two.end(), point, point + 3);
      if (i % 3 != 0) {
        for (int k = 0; k < 3; ++k) one.push_back(point[k] + (k == 1 ? move(random) : 0.0));
      }
    }
    one.insert(one.end(), {farOut, 0.5, 0.1});
    expectSame(identify(one, two), reference(one, two), "far point at " + std::to_string(farOut));
  }
}

namespace {

// A sparse cloud over a wide box beside a small dense one, or a cloud with far outliers: the
// windows' points crowd a few cells of any grid over the window's extent.
struct CrowdedSets {
  std::vector<double> one, two;

  // Set 2 is set 1 shuffled, some points moved by up to jitter; outliers lie about far out.
  CrowdedSets(std::mt19937& random, int sparse, int dense, double far, double jitter) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), move(-jitter, jitter);
    for (int i = 0; i < sparse; ++i) {
      for (int k = 0; k < 3; ++k) one.push_back(2000.0 * unit(random));
    }
    for (int i = 0; i < dense; ++i) {
      for (int k = 0; k < 3; ++k) one.push_back(1000.0 + 0.1 * unit(random));
    }
    for (int i = 0; far > 0.0 && i < 8; ++i) {
      one.insert(one.end(), {far * (unit(random) - 0.5), -far, 1000.0 + unit(random)});
    }
    two = one;
    GridSets::shuffle(two, random);
    for (double& x : two) {
      if (std::fabs(x) < 1e4 && unit(random) < 0.5) x += move(random);
    }
  }
};

}  // namespace

TEST(IdentifyPoints, MatchesThePlainSweepOnMultiScaleSetsAndOutliers) {
  struct Case {
    int sparse, dense;
    double far, jitter;
  };
  // Tolerances: 0.02 for the multi-scale sets, 1e-5 of the outliers' extent otherwise.
  const Case cases[] = {{3000, 1500, 0.0, 0.0}, {3000, 1500, 0.0, 1e-4}, {3000, 1500, 0.0, 0.01},
                        {200, 2000, 3e38, 0.0}, {200, 2000, 3e38, 1e-3}, {0, 3000, 1e9, 1e-4},
                        {2000, 0, 1e12, 1e-3}};
  std::mt19937 random(99);
  for (const Case& c : cases) {
    const CrowdedSets sets(random, c.sparse, c.dense, c.far, c.jitter);
    expectSame(identify(sets.one, sets.two), reference(sets.one, sets.two),
               std::to_string(c.sparse) + " + " + std::to_string(c.dense) + ", far " +
                   std::to_string(c.far) + ", jitter " + std::to_string(c.jitter));
  }
}

namespace {

// A dense rod along the sweep axis through a sparse cloud 2000 units wide (tol 0.02) that spans
// the rod's length: many crowded windows in a row (the cloud sets the extent of every window's
// grid, the rod falls into one cell), so that a tree built for one serves those after it, and
// set-2 points just beyond a window's end lie within tol of the set-1 points searching it. Rod
// points may sit on a lattice of spacing grain (equal distances) and repeat (coincident points).
// Cut into slabs one tol thick, spacing apart, each slab's points before the next window's start
// lie within tol of set-1 points that search that window.
struct RodSets {
  std::vector<double> one, two;

  RodSets(std::mt19937& random, int rod, double length, double grain, double spacing,
          double jitter) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), move(-jitter, jitter);
    const auto onLattice = [grain](double x) {
      return grain > 0.0 ? 1000.0 + grain * std::floor((x - 1000.0) / grain) : x;
    };
    const auto along = [&] {
      return 1000.0 + (spacing > 0.0 ? spacing * std::floor(length / spacing * unit(random)) +
                                           0.02 * unit(random)
                                     : length * unit(random));
    };
    for (int i = 0; i < 3000; ++i) {
      two.insert(two.end(), {along(), 2000.0 * unit(random), 2000.0 * unit(random)});
    }
    for (int i = 0; i < rod; ++i) {
      if (i > 0 && unit(random) < 0.05) {
        const std::size_t j = two.size() - 3;
        two.insert(two.end(), {two[j], two[j + 1], two[j + 2]});
        continue;
      }
      two.insert(two.end(), {onLattice(along()), onLattice(1000.0 + 0.01 * unit(random)),
                             onLattice(1000.0 + 0.01 * unit(random))});
    }
    one = two;
    GridSets::shuffle(one, random);
    for (double& x : one) {
      if (unit(random) < 0.5) x += move(random);
    }
    one.insert(one.end(), {0, 0, 0, 2000, 2000, 2000});
  }
};

}  // namespace

// Trees reused by the windows after the one they were built for, rebuilt where a window reaches
// past them, against the plain sweep: points of the tree before a window's start or after its
// end must never be taken.
TEST(IdentifyPoints, MatchesThePlainSweepAlongACrowdedStretch) {
  struct Case {
    int rod;
    double length, grain, spacing, jitter;
  };
  // A window of the rod holds rod · 0.04 / length points, all in one cell of any grid over the
  // window's extent: above 512 they go into a tree.
  const Case cases[] = {{8000, 0.4, 0.0, 0.0, 0.0},    {8000, 0.4, 0.0, 0.0, 0.01},
                        {8000, 0.4, 0.005, 0.0, 0.0},  {8000, 0.4, 0.005, 0.0, 0.01},
                        {6000, 0.05, 0.0, 0.0, 0.01},  {16000, 1.2, 0.0, 0.0, 0.03},
                        {8000, 0.4, 0.0, 0.044, 0.01}, {8000, 0.4, 0.0, 0.041, 0.02},
                        {8000, 0.4, 0.0, 0.0, 0.001},  {8000, 0.4, 0.0, 0.044, 0.002}};
  std::mt19937 random(31);
  for (const Case& c : cases) {
    const RodSets sets(random, c.rod, c.length, c.grain, c.spacing, c.jitter);
    expectSame(identify(sets.one, sets.two), reference(sets.one, sets.two),
               std::to_string(c.rod) + " over " + std::to_string(c.length) + ", grain " +
                   std::to_string(c.grain) + ", spacing " + std::to_string(c.spacing) +
                   ", jitter " + std::to_string(c.jitter));
  }
}

namespace {

// A cloud of `cloud` points over 2000 × 1000 × 1000 units (tol 0.02, the sweep along x), and
// `beside` more of its kind along x = 1000 ... 1000 + length, where the caller puts a rod: they
// stretch every window's grid there, so that the rod falls into one cell.
std::vector<double> cloudBesideARod(std::mt19937& random, int cloud, int beside, double length) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> coords;
  for (int i = 0; i < cloud + beside; ++i) {
    const double x = i < cloud ? 2000.0 * unit(random) : 1000.0 + length * unit(random);
    coords.insert(coords.end(), {x, 1000.0 * unit(random), 1000.0 * unit(random)});
  }
  return coords;
}

}  // namespace

// Set-1 points equal to set-2 points of crowded windows, which take their partner without the
// tree's search: along a rod in a cloud 2000 units long (tol 0.02; 800 rod points a window), on a
// lattice along the sweep axis so that stacks of equal points straddle the windows' starts and
// ends, the other two coordinates drawn from values (times scale) where a squared distance of 0 may
// or may not mean equal points: zeros of both signs, and values so small that distinct points'
// squared distances round to 0, where the earliest such point is the answer, equal or not.
TEST(IdentifyPoints, EqualPartnersInCrowdedWindowsAreThoseOfThePlainSweep) {
  struct Case {
    const char* name;
    double scale;
    double grain;
  };
  const Case cases[] = {{"ordinary", 1e-3, 0.001},
                        {"zeros of both signs", 0.0, 0.001},
                        {"squares that underflow", 1e-163, 0.001},
                        {"just above underflow", 0x1p-479, 0.0004},
                        {"squares that underflow, fine lattice", 0x1p-540, 0.0001}};
  std::mt19937 random(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Case& c : cases) {
    std::vector<double> two = cloudBesideARod(random, 3000, 300, 0.4);
    const auto across = [&] {
      const double values[] = {0.0, -0.0, c.scale, -c.scale, 2 * c.scale, 3 * c.scale};
      return values[random() % 6];
    };
    for (int i = 0; i < 8000; ++i) {
      two.insert(two.end(),
                 {1000.0 + c.grain * std::floor(0.4 / c.grain * unit(random)), across(), across()});
    }
    std::vector<double> one = two;
    GridSets::shuffle(one, random);
    for (std::size_t i = 0; i < one.size(); i += 3) {
      if (unit(random) < 0.2) one[i + 1 + random() % 2] = across();
    }
    expectSame(identify(one, two), reference(one, two), c.name);
  }
}

// Gridded windows with cells of a few hundred points (fuller than the index of exact coordinates
// needs, not full enough for a tree): a rod along the sweep axis beside a cloud, 300 rod points
// a window. Set 1 has equal partners along some stretches of the rod and moved ones along others
// (where the index rests for a while, then tries again), or all moved, or all equal: the plain
// sweep's answers throughout.
TEST(IdentifyPoints, GriddedWindowsWithFullCellsAnswerAsThePlainSweep) {
  std::mt19937 random(91);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const double movedShare : {0.0, 1.0, -1.0}) {
    std::vector<double> two = cloudBesideARod(random, 2000, 300, 4.0);
    for (int i = 0; i < 30000; ++i) {
      const double y = 500.0 + 0.001 * std::floor(10.0 * unit(random));
      two.insert(two.end(), {1000.0 + 4.0 * unit(random), y, 500.0 + 0.01 * unit(random)});
      if (i % 7 == 0) two.insert(two.end(), {two[two.size() - 3], y, two[two.size() - 1]});
    }
    std::vector<double> one = two;
    GridSets::shuffle(one, random);
    for (std::size_t i = 0; i < one.size(); i += 3) {
      // -1: moved along alternate stretches of 0.5 units of the rod.
      const bool moved =
          movedShare < 0.0 ? static_cast<int>(one[i] * 2.0) % 4 == 0 : unit(random) < movedShare;
      if (moved) one[i + 2] += 0.004 * (unit(random) - 0.5);
    }
    expectSame(identify(one, two), reference(one, two), "moved " + std::to_string(movedShare));
  }
}

// Sizes at which a search reading every point of the crowded cells would take minutes: each point
// finds its own copy (points that are not finite match nothing).
TEST(IdentifyPoints, CrowdedWindowsAreSearchedInNearLinearTime) {
  std::mt19937 random(5);
  for (const double far : {0.0, 3e38}) {
    std::vector<double> one = CrowdedSets(random, far > 0.0 ? 0 : 200000, 100000, far, 0.0).one;
    if (far > 0.0) {
      one.insert(one.end(), {kNaN, 0.5, 0.5, std::numeric_limits<double>::infinity(), 0.5, 0.5});
    }
    const Identified got = identify(one, one);
    const int n = static_cast<int>(one.size() / 3);
    int finite = 0;
    for (int i = 0; i < n; ++i) {
      const bool isFinite = std::isfinite(one[3 * static_cast<std::size_t>(i)]);
      finite += isFinite;
      ASSERT_EQ(got.map[static_cast<std::size_t>(i)], isFinite ? i : -1) << far << " " << i;
    }
    EXPECT_EQ(got.matched, finite);
  }
}

// Sizes around the hand-overs of the sorts (ranks, one distribution, nested ones) and of the
// small sweep to the full one, for either set: the plain sweep's answers on both sides.
TEST(IdentifyPoints, SmallAndLargePathsAgreeAroundTheirThresholds) {
  std::mt19937 random(513);
  const int sizes[] = {1, 2, 12, 13, 24, 25, 32, 33, 511, 512, 513, 4095, 4096, 4097};
  for (int n : sizes) {
    for (int round = 0; round < (n < 4000 ? 4 : 2); ++round) {
      const int other = round % 2 == 0 ? n : sizes[random() % std::size(sizes)];
      const RandomSets sets(random, round < 2 ? n : other, round < 2 ? other : n);
      expectSame(identify(sets.one, sets.two), reference(sets.one, sets.two),
                 std::to_string(n) + " round " + std::to_string(round));
    }
  }
  // Grids whose planes make windows narrower and wider than the small sweep scans.
  for (int side : {7, 8, 9}) {
    const GridSets grid(random, side, 0.5);
    expectSame(identify(grid.one, grid.two), reference(grid.one, grid.two),
               "grid of side " + std::to_string(side));
  }
}

// The small sweep finds a point's cluster by a count up to 16 clusters, by an index above:
// set 2 in pairs 1.5 tol apart along x, the pairs far apart, makes one cluster a point, and set
// 1 lies around those points within a few tol: inside and outside the windows, on both sides,
// and at a cluster's very reach, where the next cluster's point would be a partner.
TEST(IdentifyPoints, ClusterLookupsAgreeAroundTheirHandOver) {
  std::mt19937 random(128);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int clusters : {1, 2, 15, 16, 17, 40}) {
    std::vector<double> two;
    for (int c = 0; c < clusters; ++c) {
      const int pair = c / 2;
      two.insert(two.end(), {(pair + 0.5) / clusters + c % 2 * 1.5e-5, 0.5, 0.5});
    }
    std::vector<double> one = {0, 0, 0, 1, 1, 1};  // the box of [0, 1]³: tol is 1e-5
    for (int i = 0; i < 3 * clusters; ++i) {
      const double* p = two.data() + 3 * (random() % static_cast<unsigned>(clusters));
      one.insert(one.end(), {p[0] + std::floor(8 * unit(random) - 4) * 0.5e-5, p[1], p[2]});
    }
    expectSame(identify(one, two), reference(one, two), std::to_string(clusters) + " clusters");
  }
}

// A window reaches down to exactly c - tol: the set-2 point there belongs to the window of the
// cluster that starts at c, and a set-1 point that this cluster takes finds it.
TEST(IdentifyPoints, AWindowIncludesThePointExactlyTolBelowItsStart) {
  const double tol = 1e-5, a = 0.25, c = a + tol;
  ASSERT_EQ(c - tol, a);  // the fixture needs the edge to be exact
  // Set 2: a cluster {a - tol/2, a} (it reaches a + tol/2), then one starting at c, far in y.
  const std::vector<double> two = {a - tol / 2, 0.3, 0.3, a, 0.2, 0.2, c, 0.45, 0.2};
  // Set 1: corners that make tol 1e-5, and a point beyond the first cluster, 0.6 tol from a.
  const std::vector<double> one = {0, 0, 0, 1, 0.5, 0.5, a + 0.6 * tol, 0.2, 0.2};
  const Identified got = identify(one, two);
  EXPECT_EQ(got.map, (std::vector<int>{-1, -1, 1}));
  expectSame(got, reference(one, two), "edge");
}

namespace {

// Points with one coordinate drawn from values that sorts and sums treat specially: zeros of
// both signs, keys equal or one tolerance apart, NaNs and, when asked, infinities (which make
// tol infinite in set 1, and every window the whole set).
std::vector<double> awkwardPoints(std::mt19937& random, int n, bool infinities) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double special[] = {0.0, -0.0, 0.5, 0.5 + 1e-5, 0.5 - 1e-5, kNaN, kInf, -kInf};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> coords;
  for (int i = 0; i < n; ++i) {
    double point[3] = {unit(random), unit(random), unit(random)};
    if (random() % 3 == 0) {
      point[random() % 3] = special[random() % (std::size(special) - (infinities ? 0 : 2))];
    }
    if (i > 0 && random() % 5 == 0) {
      const std::size_t j = random() % static_cast<std::size_t>(i);
      std::copy(coords.begin() + 3 * j, coords.begin() + 3 * j + 3, point);
    }
    coords.insert(coords.end(), point, point + 3);
  }
  return coords;
}

}  // namespace

// Sets that the small sweep takes against the same sets made too large for it by points that
// are not numbers (they come last in every sort, widen no box and match nothing): every answer
// the same, on inputs the plain reference does not cover.
TEST(IdentifyPoints, TheSmallSweepAnswersAsTheFullSweep) {
  std::mt19937 random(4096);
  const std::vector<double> padding(3 * 4100, kNaN);
  for (int n : {3, 12, 40, 700, 4000}) {
    for (int round = 0; round < 6; ++round) {
      // Set 1 in the box of [0, 1]³ so that tol is 1e-5, unless an infinity (round 3) or the
      // degenerate box (round 5: set 1 at one place, the box that of set 2) makes it otherwise.
      std::vector<double> one = round == 5 ? std::vector<double>(30, 0.25)
                                           : awkwardPoints(random, n, round == 3 && n < 1000);
      std::vector<double> two =
          awkwardPoints(random, n + round, round < 4 || (round == 5 && n < 1000));
      // A finite outlier crowds the other clusters into a few of the lookup's buckets.
      if (round == 4) two.insert(two.end(), {1e6, 0.5, 0.5});
      if (round % 2 == 0) one.insert(one.end(), {0, 0, 0, 1, 1, 1});
      for (std::size_t i = 0; i < one.size(); i += 6) {  // partners for every other point
        two.insert(two.begin() + 3 * static_cast<std::ptrdiff_t>(random() % (two.size() / 3)),
                   one.begin() + static_cast<std::ptrdiff_t>(i),
                   one.begin() + static_cast<std::ptrdiff_t>(i) + 3);
      }
      const Identified small = identify(one, two);

      std::vector<double> longer = two;
      longer.insert(longer.end(), padding.begin(), padding.end());
      expectSame(identify(one, longer), small,
                 std::to_string(n) + " set 2 padded " + std::to_string(round));
      std::vector<double> longerOne = one;
      longerOne.insert(longerOne.end(), padding.begin(), padding.end());
      Identified full = identify(longerOne, two);
      ASSERT_EQ(full.map.size(), small.map.size() + padding.size() / 3);
      EXPECT_TRUE(std::all_of(full.map.begin() + static_cast<std::ptrdiff_t>(small.map.size()),
                              full.map.end(), [](int j) { return j == -1; }));
      full.map.resize(small.map.size());
      expectSame(full, small, std::to_string(n) + " set 1 padded " + std::to_string(round));
    }
  }
}
