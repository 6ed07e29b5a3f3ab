#include <kiv/mesh_algorithms.h>

#include "geometry/key_sort.h"
#include "geometry/ordering.h"
#include "geometry/squared_distance.h"

#include <cmath>
#include <cstddef>

namespace KIV {

namespace {

using DistanceRecords = detail::BucketSort<detail::KeyedIndex, detail::KeyOfIndex>;

// The records of one set: vertex indices in ascending distance from the reference point (equal
// distances in index order, distances that are not numbers last) beside those distances.
DistanceRecords distanceRecords(std::size_t n, const double* coords, const double* reference) {
  const auto distance = [=](std::size_t i) {
    return std::sqrt(detail::squaredDistance(reference, coords + 3 * i));
  };
  double lo, hi;
  detail::sampledRange(n, distance, lo, hi);
  return DistanceRecords(
      n,
      [&](std::size_t i) {
        return detail::KeyedIndex{distance(i), static_cast<int>(i)};
      },
      detail::KeyOfIndex{}, lo, hi);
}

double searchRadius(std::size_t n, const double* tolerances) {
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (tolerances[i] > largest) largest = tolerances[i];
  }
  return 1.05 * largest;
}

}  // namespace

bool MeshAlgorithms::matchVertices(int n, double* coords1, double* coords2, double* tolerances,
                                   double* const reference, std::vector<int>& map) {
  if (n < 1) return false;
  const std::size_t count = static_cast<std::size_t>(n);
  map.resize(count);
  DistanceRecords a = distanceRecords(count, coords1, reference);
  DistanceRecords sortedB = distanceRecords(count, coords2, reference);
  detail::KeyedIndex* b = sortedB.data();
  const double radius = searchRadius(count, tolerances);

  std::size_t s = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const int i = a[k].index;
    const double* p = coords1 + 3 * static_cast<std::size_t>(i);
    const double dA = a[k].key;
    const double lo = dA - radius;
    double hi = dA + radius;
    double best = radius;
    std::size_t chosen = count;
    while (s < count && b[s].key <= lo) ++s;
    for (std::size_t r = s; r < count && b[r].key <= hi; ++r) {
      const int j = b[r].index;
      if (j < 0) continue;
      const double d =
          std::sqrt(detail::squaredDistance(coords2 + 3 * static_cast<std::size_t>(j), p));
      if (d <= best) {
        best = d;
        // A set-2 vertex farther out in reference distance than dA + d cannot be nearer than d.
        hi = dA + d;
        chosen = r;
      }
    }
    if (chosen == count) {
      map.clear();
      return false;
    }
    map[static_cast<std::size_t>(i)] = b[chosen].index;
    b[chosen].index = -1;
  }
  return true;
}

}  // namespace KIV
