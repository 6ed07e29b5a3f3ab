// Point-set algorithms against their peers, in one run: the C library's qsort and std::sort of
// indices for the ordering, a nanoflann k-d tree for identification and matching.
#include <kiv/mesh_algorithms.h>

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

using namespace KIV::MeshAlgorithms;

namespace {

std::vector<double> randomCloud(std::size_t n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
  std::vector<double> coords(3 * n);
  for (double& x : coords) x = coordinate(random);
  return coords;
}

void shufflePoints(std::vector<double>& coords, std::mt19937_64& random) {
  for (std::size_t i = coords.size() / 3; i > 1; --i) {
    const std::size_t j = std::uniform_int_distribution<std::size_t>(0, i - 1)(random);
    for (std::size_t k = 0; k < 3; ++k) std::swap(coords[3 * (i - 1) + k], coords[3 * j + k]);
  }
}

// Two sets of n points, both listed in random order. Half of each are the same points: with
// grid, the nodes of one axis-aligned structured grid (a plane of the sweep holds thousands of
// them); otherwise a random cloud. The other half of each is a random cloud of its own in the box.
struct CoincidentSets {
  std::vector<double> one, two;
  double tol;

  CoincidentSets(std::size_t n, bool grid) {
    std::mt19937_64 random(n);
    const std::size_t nx = n >= 1000000 ? 100 : 50, ny = nx * 4 / 5;
    const std::size_t nz = n / 2 / (nx * ny);
    const double h = 1.0 / static_cast<double>(nx - 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto randomPoint = [&](std::vector<double>& set) {
      set.insert(set.end(), {unit(random), unit(random) * static_cast<double>(ny - 1) * h,
                             unit(random) * static_cast<double>(nz - 1) * h});
    };
    // The corners fix the box, so that the tolerance is 1e-5 along x, the widest axis.
    for (std::vector<double>* set : {&one, &two}) {
      set->insert(set->end(),
                  {0, 0, 0, 1, static_cast<double>(ny - 1) * h, static_cast<double>(nz - 1) * h});
    }
    for (std::size_t i = 0; i < nx; ++i) {
      for (std::size_t j = 0; j < ny; ++j) {
        for (std::size_t k = 0; k < nz; ++k) {
          if (grid) {
            one.insert(one.end(), {static_cast<double>(i) * h, static_cast<double>(j) * h,
                                   static_cast<double>(k) * h});
          } else {
            randomPoint(one);
          }
          two.insert(two.end(), one.end() - 3, one.end());
        }
      }
    }
    for (std::vector<double>* set : {&one, &two}) {
      while (set->size() < 3 * n) randomPoint(*set);
      shufflePoints(*set, random);
    }
    tol = 1e-5;
  }
};

// Set 2 is set 1 in another order, every vertex moved by at most 1e-4 per coordinate; tolerance
// 1e-3 everywhere.
struct MovedSets {
  std::vector<double> one, two, tolerances;

  explicit MovedSets(std::size_t n) : one(randomCloud(n, 5)), two(one), tolerances(n, 1e-3) {
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> move(-1e-4, 1e-4);
    for (double& x : two) x += move(random);
    shufflePoints(two, random);
  }
};

// ---- orderVertices ----

const double* g_qsortCoords = nullptr;

int compareZ(const void* left, const void* right) {
  const double a = g_qsortCoords[3 * *static_cast<const int*>(left) + 2];
  const double b = g_qsortCoords[3 * *static_cast<const int*>(right) + 2];
  return a > b ? 1 : (b > a ? -1 : 0);
}

void orderKiv(benchmark::State& state) {
  std::vector<double> coords = randomCloud(static_cast<std::size_t>(state.range(0)), 1);
  std::vector<int> order;
  for (auto _ : state) {
    orderVertices(coords.size() / 3, coords.data(), 2, order);
    benchmark::DoNotOptimize(order.data());
  }
}

void orderQsort(benchmark::State& state) {
  std::vector<double> coords = randomCloud(static_cast<std::size_t>(state.range(0)), 1);
  std::vector<int> order(coords.size() / 3);
  for (auto _ : state) {
    std::iota(order.begin(), order.end(), 0);
    g_qsortCoords = coords.data();
    std::qsort(order.data(), order.size(), sizeof(int), compareZ);
    benchmark::DoNotOptimize(order.data());
  }
}

void orderStdSort(benchmark::State& state) {
  std::vector<double> coords = randomCloud(static_cast<std::size_t>(state.range(0)), 1);
  std::vector<int> order(coords.size() / 3);
  const double* c = coords.data();
  for (auto _ : state) {
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [c](int a, int b) { return c[3 * a + 2] < c[3 * b + 2]; });
    benchmark::DoNotOptimize(order.data());
  }
}

// ---- identifyPoints ----

struct Cloud {
  const std::vector<double>& coords;
  std::size_t kdtree_get_point_count() const { return coords.size() / 3; }
  double kdtree_get_pt(std::size_t i, std::size_t k) const { return coords[3 * i + k]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};
using KdTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3, int>;

void identifyKiv(benchmark::State& state) {
  CoincidentSets sets(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  std::vector<int> map;
  int matched = 0;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    identifyPoints(n, sets.one.data(), n, sets.two.data(), matched, map);
    benchmark::DoNotOptimize(map.data());
  }
  state.counters["matched"] = matched;
}

void identifyKdTree(benchmark::State& state) {
  CoincidentSets sets(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  std::vector<int> map;
  int matched = 0;
  const double tol2 = sets.tol * sets.tol;
  for (auto _ : state) {
    const Cloud cloud{sets.two};
    KdTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    matched = 0;
    map.assign(sets.one.size() / 3, -1);
    for (std::size_t i = 0; i < map.size(); ++i) {
      int nearest = -1;
      double d2 = 0;
      if (tree.knnSearch(&sets.one[3 * i], 1, &nearest, &d2) == 1 && d2 < tol2) {
        map[i] = nearest;
        ++matched;
      }
    }
    benchmark::DoNotOptimize(map.data());
  }
  state.counters["matched"] = matched;
}

// The floor of the plane sweep: sorting both sets along its axis.
void identifyTwoSorts(benchmark::State& state) {
  CoincidentSets sets(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  std::vector<int> order1, order2;
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    orderVertices(n, sets.one.data(), 0, order1);
    orderVertices(n, sets.two.data(), 0, order2);
    benchmark::DoNotOptimize(order2.data());
  }
}

// ---- matchVertices ----

void matchKiv(benchmark::State& state) {
  MovedSets sets(static_cast<std::size_t>(state.range(0)));
  double reference[3] = {0, 0, 0};
  std::vector<int> map;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const bool ok =
        matchVertices(n, sets.one.data(), sets.two.data(), sets.tolerances.data(), reference, map);
    if (!ok) state.SkipWithError("not matched");
  }
}

// The nearest vertex of set 2 for each vertex of set 1, within the same radius and not taken.
void matchKdTree(benchmark::State& state) {
  MovedSets sets(static_cast<std::size_t>(state.range(0)));
  std::vector<int> map;
  std::vector<char> taken;
  const double radius = 1.05 * 1e-3;
  for (auto _ : state) {
    const Cloud cloud{sets.two};
    KdTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    map.assign(sets.one.size() / 3, -1);
    taken.assign(map.size(), 0);
    for (std::size_t i = 0; i < map.size(); ++i) {
      int nearest = -1;
      double d2 = 0;
      if (tree.knnSearch(&sets.one[3 * i], 1, &nearest, &d2) != 1 || d2 > radius * radius ||
          taken[static_cast<std::size_t>(nearest)]) {
        state.SkipWithError("not matched");
        break;
      }
      taken[static_cast<std::size_t>(nearest)] = 1;
      map[i] = nearest;
    }
    benchmark::DoNotOptimize(map.data());
  }
}

// Sizes; 10^7 runs once per implementation (qsort alone takes seconds there).
void orderSizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(orderKiv)->Name("orderVertices/kiv/n")->Apply(orderSizes);
BENCHMARK(orderQsort)->Name("orderVertices/qsort/n")->Apply(orderSizes);
BENCHMARK(orderStdSort)->Name("orderVertices/std_sort_indices/n")->Apply(orderSizes);
BENCHMARK(orderKiv)
    ->Name("orderVertices/kiv/n")
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(orderQsort)
    ->Name("orderVertices/qsort/n")
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(orderStdSort)
    ->Name("orderVertices/std_sort_indices/n")
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Cases: n and whether the coincident half is a structured grid (1) or a random cloud (0).
void identifyCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "grid"})
      ->ArgsProduct({{100000, 1000000}, {1, 0}})
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(identifyKiv)->Name("identifyPoints/kiv")->Apply(identifyCases);
BENCHMARK(identifyKdTree)->Name("identifyPoints/kdtree")->Apply(identifyCases);
BENCHMARK(identifyTwoSorts)->Name("identifyPoints/two_sorts")->Apply(identifyCases);

BENCHMARK(matchKiv)
    ->Name("matchVertices/kiv/n")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(matchKdTree)
    ->Name("matchVertices/kdtree/n")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
