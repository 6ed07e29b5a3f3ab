// Point-set algorithms against their peers, in one run: the C library's qsort and std::sort of
// indices for the ordering, a nanoflann k-d tree (built in the timed loop) for identification
// and matching, and for identification also the plain sort by x and sweep a user would write.
// Data: random clouds from 8 to 10^7 points; full structured grids of k³ nodes, exact or with
// set 2 jittered; the vertex lists of the STL, PLY and OBJ files of Debian's assimp-testmodels,
// tiled to the size wanted, against themselves and against shuffled copies, each model on its own,
// all merged where their files put them (multi-scale), and the damaged pond.0.ply (outliers); a
// synthetic multi-scale set.
//
// Both sides allocate their results inside the timed loop. The counters report what the data
// gives: matched points of each side and, for ours, the peak memory beyond the inputs and the
// result, in bytes per point of both sets.
#include <kiv/mesh_algorithms.h>

#include "geometry/mesh_models.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace KIV::MeshAlgorithms;

namespace {

using Coords = std::vector<double>;

void shufflePoints(Coords& coords, std::mt19937_64& random) {
  for (std::size_t i = coords.size() / 3; i > 1; --i) {
    const std::size_t j = std::uniform_int_distribution<std::size_t>(0, i - 1)(random);
    for (int k = 0; k < 3; ++k) std::swap(coords[3 * (i - 1) + k], coords[3 * j + k]);
  }
}

Coords randomCloud(std::size_t n, double side, std::mt19937_64& random) {
  std::uniform_real_distribution<double> coordinate(0.0, side);
  Coords coords(3 * n);
  for (double& x : coords) x = coordinate(random);
  return coords;
}

// The nodes of a k × k × k grid of unit spacing, listed in random order.
Coords fullGrid(std::size_t k, std::mt19937_64& random) {
  Coords coords;
  coords.reserve(3 * k * k * k);
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      for (std::size_t l = 0; l < k; ++l) {
        coords.insert(coords.end(), {double(i), double(j), double(l)});
      }
    }
  }
  shufflePoints(coords, random);
  return coords;
}

// The tolerance identifyPoints derives: 1e-5 of the widest extent of set 1.
double sweepTolerance(const Coords& one) {
  double extent = 0.0;
  for (int k = 0; k < 3; ++k) {
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (std::size_t i = k; i < one.size(); i += 3) {
      lo = std::min(lo, one[i]);
      hi = std::max(hi, one[i]);
    }
    extent = std::max(extent, hi - lo);
  }
  return std::max(1e-5 * extent, 1e-17);
}

// ---- the data sets, one cached at a time (ours and the peer run one after the other) ----

struct PointSets {
  Coords one, two;
};

enum class IdentifyCase {
  kGridExact,
  kGridJitter01,
  kGridJitter09,
  kCloud,
  kMeshSelf,
  kMeshShuffled,
  kMultiScale,
  kModelsMerged,
  kDamaged
};

const char* caseName(IdentifyCase c) {
  switch (c) {
    case IdentifyCase::kGridExact:
      return "grid_exact";
    case IdentifyCase::kGridJitter01:
      return "grid_jitter_0.1tol";
    case IdentifyCase::kGridJitter09:
      return "grid_jitter_0.9tol";
    case IdentifyCase::kCloud:
      return "cloud";
    case IdentifyCase::kMeshSelf:
      return "mesh_self";
    case IdentifyCase::kMeshShuffled:
      return "mesh_shuffled";
    case IdentifyCase::kMultiScale:
      return "multiscale";
    case IdentifyCase::kModelsMerged:
      return "models_merged";
    case IdentifyCase::kDamaged:
      return "damaged_pond";
  }
  return "";
}

// Grids have about n nodes (k = the nearest cube root); clouds and meshes exactly n points.
PointSets makeSets(IdentifyCase c, std::size_t n) {
  std::mt19937_64 random(n * 7 + static_cast<unsigned>(c));
  PointSets sets;
  switch (c) {
    case IdentifyCase::kGridExact:
    case IdentifyCase::kGridJitter01:
    case IdentifyCase::kGridJitter09: {
      const auto k = static_cast<std::size_t>(std::lround(std::cbrt(double(n))));
      sets.one = fullGrid(k, random);
      sets.two = sets.one;
      shufflePoints(sets.two, random);
      if (c != IdentifyCase::kGridExact) {
        const double amount =
            (c == IdentifyCase::kGridJitter01 ? 0.1 : 0.9) * sweepTolerance(sets.one);
        std::uniform_real_distribution<double> jitter(-amount, amount);
        for (double& x : sets.two) x += jitter(random);
      }
      break;
    }
    case IdentifyCase::kCloud:
      sets.one = randomCloud(n, 1000.0, random);
      sets.two = sets.one;
      shufflePoints(sets.two, random);
      break;
    case IdentifyCase::kMeshSelf:
    case IdentifyCase::kMeshShuffled:
      sets.one = KIV::Bench::tiledModels(n);
      sets.two = sets.one;
      if (c == IdentifyCase::kMeshShuffled) shufflePoints(sets.two, random);
      break;
    // n/6 points of a box of side 0.1 inside a box of side 2000 (n in all), against a shuffled
    // copy; the real meshes as their files place them (0.1 to 2,280 units); a damaged file.
    case IdentifyCase::kMultiScale:
      sets.one = randomCloud(n - n / 6, 2000.0, random);
      for (double x : randomCloud(n / 6, 0.1, random)) sets.one.push_back(1000.0 + x);
      sets.two = sets.one;
      shufflePoints(sets.two, random);
      break;
    case IdentifyCase::kModelsMerged:
    case IdentifyCase::kDamaged:
      sets.one =
          c == IdentifyCase::kDamaged ? KIV::Bench::damagedModel() : KIV::Bench::mergedModels();
      sets.two = sets.one;
      shufflePoints(sets.two, random);
      break;
  }
  return sets;
}

const PointSets& cachedSets(IdentifyCase c, std::size_t n) {
  static std::unique_ptr<PointSets> cached;
  static IdentifyCase cachedCase;
  static std::size_t cachedN = 0;
  if (!cached || cachedCase != c || cachedN != n) {
    cached.reset();
    cached = std::make_unique<PointSets>(makeSets(c, n));
    cachedCase = c;
    cachedN = n;
  }
  return *cached;
}

// Peak resident memory that fn adds, in bytes (Linux: the high-water mark reset beforehand).
long peakExtraBytes(const std::function<void()>& fn) {
  const auto field = [](const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(name, 0) == 0)
        return std::atol(line.c_str() + std::string(name).size()) * 1024L;
    }
    return -1L;
  };
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = field("VmRSS:");
  fn();
  return field("VmHWM:") - before;
}

// ---- nanoflann ----

struct Cloud {
  const Coords& coords;
  std::size_t kdtree_get_point_count() const { return coords.size() / 3; }
  double kdtree_get_pt(std::size_t i, std::size_t k) const { return coords[3 * i + k]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>,
                                                   Cloud, 3, std::uint32_t>;

// The nearest point below a squared radius (strictly), optionally passing over taken points: the
// tree prunes with the radius from the start.
class NearestWithin {
public:
  NearestWithin(double radius2, const std::vector<char>* taken, bool inclusive)
      : m_best(radius2), m_taken(taken), m_inclusive(inclusive) {}
  double worstDist() const { return m_inclusive ? std::nextafter(m_best, DBL_MAX) : m_best; }
  bool full() const { return true; }
  bool addPoint(double d2, std::uint32_t index) {
    if ((d2 < m_best || (m_inclusive && d2 == m_best)) &&
        (m_taken == nullptr || !(*m_taken)[index])) {
      m_best = d2;
      m_found = static_cast<int>(index);
    }
    return true;
  }
  int found() const { return m_found; }

private:
  double m_best;
  const std::vector<char>* m_taken;
  bool m_inclusive;
  int m_found = -1;
};

// ---- orderVertices ----

enum class OrderCase { kCloud, kGrid };

const Coords& orderData(OrderCase c, std::size_t n) {
  static Coords cached;
  static OrderCase cachedCase;
  if (cached.size() != 3 * n || cachedCase != c) {
    std::mt19937_64 random(n);
    cached = c == OrderCase::kCloud ? randomCloud(n, 1000.0, random) : Coords();
    if (c == OrderCase::kGrid) {
      const auto k = static_cast<std::size_t>(std::lround(std::cbrt(double(n))));
      cached = fullGrid(k, random);
      cached.resize(3 * n, 0.0);
    }
    cachedCase = c;
  }
  return cached;
}

const double* g_qsortCoords = nullptr;

int compareZ(const void* left, const void* right) {
  const double a = g_qsortCoords[3 * *static_cast<const int*>(left) + 2];
  const double b = g_qsortCoords[3 * *static_cast<const int*>(right) + 2];
  return a > b ? 1 : (b > a ? -1 : 0);
}

void orderKiv(benchmark::State& state, OrderCase c) {
  Coords coords = orderData(c, state.range(0));
  for (auto _ : state) {
    std::vector<int> order;
    orderVertices(coords.size() / 3, coords.data(), 2, order);
    benchmark::DoNotOptimize(order.data());
  }
}

void orderQsort(benchmark::State& state, OrderCase c) {
  const Coords& coords = orderData(c, state.range(0));
  for (auto _ : state) {
    std::vector<int> order(coords.size() / 3);
    std::iota(order.begin(), order.end(), 0);
    g_qsortCoords = coords.data();
    std::qsort(order.data(), order.size(), sizeof(int), compareZ);
    benchmark::DoNotOptimize(order.data());
  }
}

void orderStdSort(benchmark::State& state, OrderCase c) {
  const Coords& coords = orderData(c, state.range(0));
  const double* p = coords.data();
  for (auto _ : state) {
    std::vector<int> order(coords.size() / 3);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [p](int a, int b) { return p[3 * a + 2] < p[3 * b + 2]; });
    benchmark::DoNotOptimize(order.data());
  }
}

// ---- identifyPoints ----

void identifyKiv(benchmark::State& state, IdentifyCase c) {
  const PointSets& sets = cachedSets(c, state.range(0));
  Coords one = sets.one, two = sets.two;
  const int n1 = static_cast<int>(one.size() / 3), n2 = static_cast<int>(two.size() / 3);
  int matched = 0;
  std::vector<int> map(n1);
  const long extra =
      peakExtraBytes([&] { identifyPoints(n1, one.data(), n2, two.data(), matched, map); });
  for (auto _ : state) {
    std::vector<int> result;
    identifyPoints(n1, one.data(), n2, two.data(), matched, result);
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["matched"] = matched;
  state.counters["points"] = n1;
  state.counters["peak_B_per_pt"] = double(extra) / double(n1 + n2);
}

// For every set-1 point the nearest set-2 point closer than tol: what the sweep finds wherever a
// partner lies in the window it searches.
void identifyKdTree(benchmark::State& state, IdentifyCase c) {
  const PointSets& sets = cachedSets(c, state.range(0));
  const double tol = sweepTolerance(sets.one);
  int matched = 0;
  for (auto _ : state) {
    const Cloud cloud{sets.two};
    KdTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    std::vector<int> map(sets.one.size() / 3, -1);
    matched = 0;
    for (std::size_t i = 0; i < map.size(); ++i) {
      NearestWithin nearest(tol * tol, nullptr, false);
      tree.findNeighbors(nearest, &sets.one[3 * i], nanoflann::SearchParams());
      map[i] = nearest.found();
      matched += map[i] >= 0;
    }
    benchmark::DoNotOptimize(map.data());
  }
  state.counters["matched"] = matched;
  state.counters["points"] = static_cast<double>(sets.one.size()) / 3;
}

// The plain code a user writes: set 2's indices sorted by x, and for every set-1 point a scan of
// those within tol in x for the nearest closer than tol.
void identifySortSweep(benchmark::State& state, IdentifyCase c) {
  const PointSets& sets = cachedSets(c, state.range(0));
  const double tol = sweepTolerance(sets.one), tol2 = tol * tol;
  const double* p = sets.two.data();
  const std::size_t n1 = sets.one.size() / 3, n2 = sets.two.size() / 3;
  int matched = 0;
  for (auto _ : state) {
    std::vector<int> order(n2);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [p](int a, int b) { return p[3 * a] < p[3 * b]; });
    std::vector<int> map(n1, -1);
    matched = 0;
    for (std::size_t i = 0; i < n1; ++i) {
      const double* q = &sets.one[3 * i];
      auto at = std::lower_bound(order.begin(), order.end(), q[0] - tol,
                                 [p](int a, double x) { return p[3 * a] < x; });
      double best = tol2;
      for (; at != order.end() && p[3 * *at] <= q[0] + tol; ++at) {
        const double* r = p + 3 * *at;
        const double d2 = (r[0] - q[0]) * (r[0] - q[0]) + (r[1] - q[1]) * (r[1] - q[1]) +
                          (r[2] - q[2]) * (r[2] - q[2]);
        if (d2 < best) {
          best = d2;
          map[i] = *at;
        }
      }
      matched += map[i] >= 0;
    }
    benchmark::DoNotOptimize(map.data());
  }
  state.counters["matched"] = matched;
}

// Every real mesh on its own against a shuffled copy, one call per model: the time of all.
void identifyEachModel(benchmark::State& state, bool kiv) {
  std::vector<PointSets> all;
  std::mt19937_64 random(11);
  for (const Coords& coords : KIV::Bench::models()) {
    all.push_back({coords, coords});
    shufflePoints(all.back().two, random);
  }
  if (all.empty()) state.SkipWithError("no models");
  for (auto _ : state) {
    for (const PointSets& sets : all) {
      const int n1 = static_cast<int>(sets.one.size() / 3);
      std::vector<int> map;
      if (kiv) {
        Coords one = sets.one, two = sets.two;
        int matched = 0;
        identifyPoints(n1, one.data(), n1, two.data(), matched, map);
      } else {
        const double tol = sweepTolerance(sets.one);
        const Cloud cloud{sets.two};
        KdTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        map.assign(static_cast<std::size_t>(n1), -1);
        for (std::size_t i = 0; i < map.size(); ++i) {
          NearestWithin nearest(tol * tol, nullptr, false);
          tree.findNeighbors(nearest, &sets.one[3 * i], nanoflann::SearchParams());
          map[i] = nearest.found();
        }
      }
      benchmark::DoNotOptimize(map.data());
    }
  }
  state.counters["models"] = static_cast<double>(all.size());
}

// ---- matchVertices ----

// Set 2 is set 1 shuffled, every vertex moved by up to 1e-4 per coordinate; tolerance 1e-3.
// Dense: the unit box, so that a shell of reference distance 2R wide holds thousands of vertices;
// sparse: a box of side 1000; huge: the sparse box with one tolerance of 1e300 (a radius whose
// square leaves the range, so that every shell holds every vertex) and one vertex in a thousand
// moved out to about 1e150; wide: the unit box with one tolerance of 1, every vertex within the
// radius of every other.
enum class MatchCase { kSparse, kDense, kHuge, kWide };

struct MovedSets {
  Coords one, two, tolerances;
};

const MovedSets& movedSets(MatchCase c, std::size_t n) {
  static MovedSets cached;
  static MatchCase cachedCase;
  if (cached.one.size() != 3 * n || cachedCase != c) {
    std::mt19937_64 random(n + static_cast<std::size_t>(c));
    const bool unit = c == MatchCase::kDense || c == MatchCase::kWide;
    cached.one = randomCloud(n, unit ? 1.0 : 1000.0, random);
    if (c == MatchCase::kHuge) {
      for (std::size_t i = 0; i < n; i += 1000) cached.one[3 * i] *= 1e147;
    }
    cached.two = cached.one;
    std::uniform_real_distribution<double> move(-1e-4, 1e-4);
    for (double& x : cached.two) x += move(random);
    shufflePoints(cached.two, random);
    cached.tolerances.assign(n, 1e-3);
    if (c == MatchCase::kHuge) cached.tolerances[n / 2] = 1e300;
    if (c == MatchCase::kWide) cached.tolerances[n / 2] = 1.0;
    cachedCase = c;
  }
  return cached;
}

void matchKiv(benchmark::State& state, MatchCase c) {
  const MovedSets& sets = movedSets(c, state.range(0));
  Coords one = sets.one, two = sets.two, tolerances = sets.tolerances;
  double reference[3] = {0, 0, 0};
  const int n = static_cast<int>(state.range(0));
  std::vector<int> map(n);
  const long extra = peakExtraBytes(
      [&] { matchVertices(n, one.data(), two.data(), tolerances.data(), reference, map); });
  for (auto _ : state) {
    std::vector<int> result;
    if (!matchVertices(n, one.data(), two.data(), tolerances.data(), reference, result)) {
      state.SkipWithError("not matched");
    }
  }
  state.counters["peak_B_per_pt"] = double(extra) / double(2 * n);
}

// Each vertex of set 1, in order, takes the nearest free vertex of set 2 within the radius.
void matchKdTree(benchmark::State& state, MatchCase c) {
  const MovedSets& sets = movedSets(c, state.range(0));
  const double radius = 1.05 * *std::max_element(sets.tolerances.begin(), sets.tolerances.end());
  for (auto _ : state) {
    const Cloud cloud{sets.two};
    KdTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    std::vector<int> map(sets.one.size() / 3, -1);
    std::vector<char> taken(map.size(), 0);
    for (std::size_t i = 0; i < map.size(); ++i) {
      NearestWithin nearest(radius * radius, &taken, true);
      tree.findNeighbors(nearest, &sets.one[3 * i], nanoflann::SearchParams());
      if (nearest.found() < 0) {
        state.SkipWithError("not matched");
        break;
      }
      taken[nearest.found()] = 1;
      map[i] = nearest.found();
    }
    benchmark::DoNotOptimize(map.data());
  }
}

// ---- registration: ours, then the peers, per case and size ----

constexpr long kSizes[] = {100000, 1000000, 10000000};
// From the interface patches of real calls up to the largest sets.
constexpr long kSweep[] = {8, 64, 512, 4096, 32768, 100000, 1000000, 10000000};
// matchVertices pairs few vertices on their own path: the sizes up to its hand-over as well.
constexpr long kMatchSweep[] = {8, 16, 32, 48, 64, 512, 4096, 32768, 100000, 1000000, 10000000};

void configure(benchmark::internal::Benchmark* b, long n) {
  // n = 0: the size the data gives.
  const bool small = n > 0 && n < 100000;
  b->Arg(n)->ArgName("n")->Unit(small ? benchmark::kMicrosecond : benchmark::kMillisecond);
  if (n >= 10000000) b->Iterations(1);
}

void registerIdentify(IdentifyCase c, long n, bool sortSweep) {
  const std::string name = caseName(c);
  configure(benchmark::RegisterBenchmark(("identifyPoints/kiv/" + name).c_str(), identifyKiv, c),
            n);
  if (sortSweep) {
    configure(benchmark::RegisterBenchmark(("identifyPoints/sort_sweep/" + name).c_str(),
                                           identifySortSweep, c),
              n);
  }
  configure(
      benchmark::RegisterBenchmark(("identifyPoints/nanoflann/" + name).c_str(), identifyKdTree, c),
      n);
}

void registerOrder(OrderCase c, long n) {
  const std::string name = c == OrderCase::kCloud ? "cloud" : "grid";
  configure(benchmark::RegisterBenchmark(("orderVertices/kiv/" + name).c_str(), orderKiv, c), n);
  configure(benchmark::RegisterBenchmark(("orderVertices/qsort/" + name).c_str(), orderQsort, c),
            n);
  configure(
      benchmark::RegisterBenchmark(("orderVertices/std_sort/" + name).c_str(), orderStdSort, c), n);
}

void registerMatch(MatchCase c, long n) {
  const std::string name = c == MatchCase::kDense  ? "dense"
                           : c == MatchCase::kHuge ? "huge_tolerance"
                           : c == MatchCase::kWide ? "wide_tolerance"
                                                   : "sparse";
  configure(benchmark::RegisterBenchmark(("matchVertices/kiv/" + name).c_str(), matchKiv, c), n);
  configure(
      benchmark::RegisterBenchmark(("matchVertices/nanoflann/" + name).c_str(), matchKdTree, c), n);
}

// The size sweep on clouds first, then the structured and real cases at the large sizes.
void registerAll() {
  for (long n : kSweep) registerOrder(OrderCase::kCloud, n);
  for (long n : kSizes) registerOrder(OrderCase::kGrid, n);
  for (long n : kSweep) registerIdentify(IdentifyCase::kCloud, n, true);
  for (long n : kSizes) {
    for (IdentifyCase c :
         {IdentifyCase::kGridExact, IdentifyCase::kGridJitter01, IdentifyCase::kGridJitter09,
          IdentifyCase::kMeshSelf, IdentifyCase::kMeshShuffled}) {
      registerIdentify(c, n, false);
    }
  }
  registerIdentify(IdentifyCase::kMultiScale, 1200000, false);
  registerIdentify(IdentifyCase::kModelsMerged, 0, false);
  registerIdentify(IdentifyCase::kDamaged, 0, false);
  for (bool kiv : {true, false}) {
    benchmark::RegisterBenchmark(
        kiv ? "identifyPoints/kiv/models_each" : "identifyPoints/nanoflann/models_each",
        identifyEachModel, kiv)
        ->Unit(benchmark::kMillisecond);
  }
  for (long n : kMatchSweep) registerMatch(MatchCase::kSparse, n);
  for (long n : kSizes) registerMatch(MatchCase::kDense, n);
  for (long n : {10000L, 40000L, 100000L, 1000000L}) registerMatch(MatchCase::kHuge, n);
  for (long n : {10000L, 100000L}) registerMatch(MatchCase::kWide, n);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
