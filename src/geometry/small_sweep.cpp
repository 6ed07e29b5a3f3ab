#include "geometry/small_sweep.h"

#include "geometry/key_sort.h"
#include "geometry/squared_distance.h"

#include <cfloat>

namespace KIV::detail {

namespace {

// One set as (sweep coordinate, index) records in sweep order.
class SortedSet {
public:
  SortedSet(std::size_t n, const double* coords, std::size_t offset) : m_records(n) {
    sorting::sortFew(
        n,
        [coords, offset](std::size_t i) {
          return KeyedIndex{coords[3 * i + offset], static_cast<int>(i)};
        },
        KeyOfIndex{}, m_records.get());
  }
  const KeyedIndex* get() { return m_records.get(); }

private:
  sorting::FewRecords<KeyedIndex> m_records;
};

// The partner of point p among the window's set-2 points: the earliest of the smallest squared
// distance below tol2, -1 when none is.
int nearestInWindow(const double* p, const KeyedIndex* window, std::size_t width,
                    const double* coords2, double tol2) {
  double best = DBL_MAX;
  int found = -1;
  for (std::size_t r = 0; r < width; ++r) {
    const int j = window[r].index;
    const double d2 = squaredDistance(p, coords2 + 3 * static_cast<std::size_t>(j));
    if (d2 < tol2 && d2 < best) {
      best = d2;
      found = j;
      if (d2 == 0.0) break;
    }
  }
  return found;
}

}  // namespace

// The cursors of the full sweep over the two sets' sorted records, each set-1 point scanning
// its window in order: at these sizes the records stay in cache and a scan is short.
int smallSweep(std::size_t n1, const double* coords1, std::size_t n2, const double* coords2,
               int axis, double tol, std::vector<int>& map) {
  const std::size_t offset = static_cast<std::size_t>(axis);
  SortedSet sorted1(n1, coords1, offset), sorted2(n2, coords2, offset);
  const KeyedIndex* set1 = sorted1.get();
  const KeyedIndex* set2 = sorted2.get();
  const double tol2 = tol * tol;
  int matched = 0;
  std::size_t first2 = 0, next1 = 0;
  for (std::size_t q = 0; q < n2; ++q) {
    const double c = set2[q].key, lo = c - tol, hi = c + tol;
    while (q + 1 < n2 && set2[q + 1].key <= hi) ++q;
    while (first2 < q && set2[first2].key < lo) ++first2;
    for (; next1 < n1 && set1[next1].key <= hi; ++next1) {
      const std::size_t i = static_cast<std::size_t>(set1[next1].index);
      const int j = nearestInWindow(coords1 + 3 * i, set2 + first2, q - first2 + 1, coords2, tol2);
      if (j >= 0) {
        map[i] = j;
        ++matched;
      }
    }
  }
  return matched;
}

}  // namespace KIV::detail
