/*
 * Computes orderings, identifications and matchings of 3D point sets whose coordinates are packed
 * as x, y, z triples. The identification sorts both sets along the widest axis with the ordering
 * function, then sweeps them together so that only points with nearby keys are compared. The
 * matching instead sorts both sets by distance from a reference point and pairs them greedily,
 * using up each partner.
 */
#include "geometry/mesh_reference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace KIV::Test {

// Any axis other than 0 or 1 selects z, so 9 and -1 behave like 2.
std::vector<int> referenceOrder(int n, const double* coords, int axis) {
  const int c = axis == 0 || axis == 1 ? axis : 2;
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return coords[3 * a + c] < coords[3 * b + c]; });
  return order;
}

// Returns, for each set-1 point, the index of its nearest set-2 point within tolerance, or -1.
// Several set-1 points may share one partner.
std::vector<int> referenceIdentify(int n1, const double* coords1, int n2, const double* coords2,
                                   int& matched) {
  matched = 0;
  std::vector<int> map(n1, -1);
  double lower[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, upper[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  const auto include = [&](int n, const double* coords) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k) {
        if (coords[3 * i + k] > upper[k]) upper[k] = coords[3 * i + k];
        if (coords[3 * i + k] < lower[k]) lower[k] = coords[3 * i + k];
      }
    }
  };
  double extent[3];
  const auto extents = [&] {
    for (int k = 0; k < 3; ++k) extent[k] = upper[k] - lower[k];
  };
  include(n1, coords1);
  extents();
  // Set 2 widens the box only when set 1 has practically no extent. An empty set 1 also lands
  // here, because its untouched bounds give extents of minus infinity.
  if (1e-30 > extent[0] + extent[1] + extent[2]) {
    include(n2, coords2);
    extents();
  }
  int rank[3] = {0, 1, 2};
  // Two passes sort three axes by descending extent. The strict comparison keeps the lower axis
  // first on ties: extents 1, 3, 3 give ranks 1, 2, 0.
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 2; ++k) {
      if (extent[rank[k + 1]] > extent[rank[k]]) std::swap(rank[k], rank[k + 1]);
    }
  }
  const int a = rank[0];
  const std::vector<int> order1 = referenceOrder(n1, coords1, a);
  const std::vector<int> order2 = referenceOrder(n2, coords2, a);
  const double tol = std::max(1e-5 * extent[a], 1e-17);
  const double tol2 = tol * tol;
  const auto key1 = [&](int p) {
    return coords1[3 * order1[p] + a];
  };
  const auto key2 = [&](int p) {
    return coords2[3 * order2[p] + a];
  };

  int q = 0, first2 = 0, last1 = -1;
  while (q < n2) {
    // The window is fixed around the cluster's first key, even as q advances to the last key
    // within hi. first2 may stay in an earlier cluster, since lo can reach back there. last1 never
    // retreats, so each set-1 point is tested against one window only.
    const double c = key2(q), lo = c - tol, hi = c + tol;
    while (q + 1 < n2 && key2(q + 1) <= hi) ++q;
    while (first2 < q && key2(first2) < lo) ++first2;
    while (last1 < n1 - 1 && key1(last1 + 1) <= hi) {
      ++last1;
      const int i = order1[last1];
      double best = DBL_MAX;
      for (int r = first2; r <= q; ++r) {
        const int j = order2[r];
        const double dx = coords2[3 * j] - coords1[3 * i];
        const double dy = coords2[3 * j + 1] - coords1[3 * i + 1];
        const double dz = coords2[3 * j + 2] - coords1[3 * i + 2];
        const double d2 = (dy * dy + dx * dx) + dz * dz;
        if (d2 < tol2 && d2 < best) {
          best = d2;
          // A later, closer candidate replaces the partner without being counted again.
          if (map[i] == -1) ++matched;
          map[i] = j;
          if (d2 == 0) break;
        }
      }
    }
    ++q;
  }
  return map;
}

namespace {

struct Record {
  int index;
  double distance;
};

// Equal distances in index order, as the library sorts them.
int byDistance(const void* left, const void* right) {
  const Record& x = *static_cast<const Record*>(left);
  const Record& y = *static_cast<const Record*>(right);
  if (x.distance != y.distance) return y.distance > x.distance ? -1 : 1;
  // qsort promises no order for elements comparing equal, so the index decides.
  return x.index < y.index ? -1 : (x.index > y.index ? 1 : 0);
}

std::vector<Record> records(int n, const double* coords, const double* reference) {
  std::vector<Record> result(n);
  for (int i = 0; i < n; ++i) {
    const double dx = coords[3 * i] - reference[0];
    const double dy = coords[3 * i + 1] - reference[1];
    const double dz = coords[3 * i + 2] - reference[2];
    result[i] = {i, std::sqrt((dy * dy + dx * dx) + dz * dz)};
  }
  std::qsort(result.data(), result.size(), sizeof(Record), byDistance);
  return result;
}

}  // namespace

// Points within radius of each other have reference distances differing by at most radius, which
// bounds the scan. Failure leaves map empty, except that n below 1 returns before touching it.
bool referenceMatch(int n, const double* coords1, const double* coords2, const double* tolerances,
                    const double* reference, std::vector<int>& map) {
  if (n < 1) return false;
  map.resize(n);
  const std::vector<Record> a = records(n, coords1, reference);
  std::vector<Record> b = records(n, coords2, reference);
  double largest = 0;
  for (int i = 0; i < n; ++i) largest = std::max(largest, tolerances[i]);
  // The largest tolerance applies to all points: 0.1 and 0.2 give 0.21.
  const double radius = 1.05 * largest;
  int s = 0;
  for (int k = 0; k < n; ++k) {
    const int i = a[k].index;
    const double dA = a[k].distance;
    double best = radius, hi = dA + radius;
    const double lo = dA - radius;
    int chosen = -1;
    while (s < n && b[s].distance <= lo) ++s;
    if (s == n) {
      map.clear();
      return false;
    }
    for (int r = s; r < n && b[r].distance <= hi; ++r) {
      if (b[r].index < 0) continue;
      const int j = b[r].index;
      const double dx = coords1[3 * i] - coords2[3 * j];
      const double dy = coords1[3 * i + 1] - coords2[3 * j + 1];
      const double dz = coords1[3 * i + 2] - coords2[3 * j + 2];
      const double d = std::sqrt((dy * dy + dx * dx) + dz * dz);
      // On equal distances the later record wins. Shrinking hi ends the scan once no closer
      // partner is possible.
      if (d <= best) {
        best = d;
        hi = dA + d;
        chosen = r;
      }
    }
    if (chosen < 0) {
      map.clear();
      return false;
    }
    map[i] = b[chosen].index;
    // Marks the partner as taken but keeps its distance, so b stays sorted.
    b[chosen].index = -1;
  }
  return true;
}

}  // namespace KIV::Test
