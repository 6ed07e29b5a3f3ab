#include <kiv/mesh_algorithms.h>

#include "geometry/key_sort.h"
#include "geometry/ordering.h"
#include "geometry/squared_distance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace KIV {

namespace {

using detail::KeyedIndex;
using DistanceRecords = detail::BucketSort<KeyedIndex, detail::KeyOfIndex>;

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
        return KeyedIndex{distance(i), static_cast<int>(i)};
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

// The set-1 vertex being served and the bounds of its search.
struct Search {
  const double* p;
  double dA;
  double radius;
};

double distance(const double* p, const double* coords2, int j) {
  return std::sqrt(detail::squaredDistance(coords2 + 3 * static_cast<std::size_t>(j), p));
}

// The records from s on, in order, while their reference distance is within hi = dA + best,
// best narrowing with every nearer candidate; of equally near free vertices the last wins.
// Returns the chosen position, or n.
std::size_t scan(const KeyedIndex* b, std::size_t n, std::size_t s, const Search& search,
                 const double* coords2) {
  double hi = search.dA + search.radius;
  double best = search.radius;
  std::size_t chosen = n;
  for (std::size_t r = s; r < n && b[r].key <= hi; ++r) {
    const int j = b[r].index;
    if (j < 0) continue;
    const double d = distance(search.p, coords2, j);
    if (d <= best) {
      best = d;
      // A set-2 vertex farther out in reference distance than dA + d cannot be nearer than d.
      hi = search.dA + d;
      chosen = r;
    }
  }
  return chosen;
}

// The free set-2 vertices by 3-D cell, for windows of reference distance that hold many
// vertices (points dense relative to the radius): a search then reads the few cells within
// reach of the vertex instead of the whole shell. Cells are at least 4·reach wide and hashed;
// positions of one hash slot are chained.
class CellIndex {
public:
  // reach: the radius widened by a few units in the last place.
  CellIndex(const KeyedIndex* b, std::size_t n, const double* coords2, double reach)
      : m_reach(reach), m_head(slots(n), kNone), m_next(n, kNone) {
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t r = 0; r < n; ++r) {
      if (b[r].index < 0) continue;
      const double* q = coords2 + 3 * static_cast<std::size_t>(b[r].index);
      for (int k = 0; k < 3; ++k) {
        if (q[k] < lo[k]) lo[k] = q[k];  // NaNs pass both tests
        if (q[k] > hi[k]) hi[k] = q[k];
      }
    }
    for (int k = 0; k < 3; ++k) {
      const double cells = (hi[k] - lo[k]) / (4.0 * reach);
      m_cell[k] = detail::BucketMap(
          lo[k], hi[k], static_cast<std::size_t>(cells >= 1.0 ? std::min(cells, kCells) : 1.0));
    }
    m_shift = 64 - bitWidth(m_head.size() - 1);
    for (std::size_t r = n; r-- > 0;) {
      if (b[r].index < 0) continue;
      const double* q = coords2 + 3 * static_cast<std::size_t>(b[r].index);
      std::uint32_t& head = m_head[slot(m_cell[0](q[0]), m_cell[1](q[1]), m_cell[2](q[2]))];
      m_next[r] = head;
      head = static_cast<std::uint32_t>(r);
    }
  }

  // Calls visit(r) for every position r whose vertex might lie within reach of p, and for some
  // others. A vertex beyond reach in exact arithmetic along any axis lies outside the cells
  // between the rounded p - reach and p + reach, the cell maps never decreasing.
  template <class Visit>
  void near(const double* p, Visit visit) const {
    std::size_t first[3], last[3];
    for (int k = 0; k < 3; ++k) {
      first[k] = m_cell[k](p[k] - m_reach);
      last[k] = m_cell[k](p[k] + m_reach);
    }
    for (std::size_t x = first[0]; x <= last[0]; ++x) {
      for (std::size_t y = first[1]; y <= last[1]; ++y) {
        for (std::size_t z = first[2]; z <= last[2]; ++z) {
          for (std::uint32_t r = m_head[slot(x, y, z)]; r != kNone; r = m_next[r]) visit(r);
        }
      }
    }
  }

private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  static constexpr double kCells = 1 << 20;  // per axis: the three fit in one 64-bit key

  static std::size_t slots(std::size_t n) {
    std::size_t size = 1024;
    while (size < n) size *= 2;
    return size;
  }
  static int bitWidth(std::size_t value) {
    int width = 0;
    for (; value != 0; value >>= 1) ++width;
    return width;
  }
  std::size_t slot(std::size_t x, std::size_t y, std::size_t z) const {
    const std::uint64_t key = (std::uint64_t{x} << 42) | (std::uint64_t{y} << 21) | z;
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> m_shift);
  }

  double m_reach;
  detail::BucketMap m_cell[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  int m_shift = 0;
  std::vector<std::uint32_t> m_head;
  std::vector<std::uint32_t> m_next;
};

// The scan's answer from the cells: every free vertex within the radius, taken in the scan's
// order with its narrowing bound. Vertices the cells leave out are farther than the radius and
// could never be chosen.
std::size_t searchCells(const KeyedIndex* b, std::size_t n, std::size_t s, const Search& search,
                        const double* coords2, const CellIndex& cells,
                        std::vector<std::pair<std::size_t, double>>& candidates) {
  candidates.clear();
  cells.near(search.p, [&](std::size_t r) {
    if (r < s || b[r].index < 0) return;
    const double d = distance(search.p, coords2, b[r].index);
    if (d <= search.radius) candidates.emplace_back(r, d);
  });
  std::sort(candidates.begin(), candidates.end());
  double hi = search.dA + search.radius;
  double best = search.radius;
  std::size_t chosen = n;
  for (const auto& [r, d] : candidates) {
    if (b[r].key > hi) break;
    if (d <= best) {
      best = d;
      hi = search.dA + d;
      chosen = r;
    }
  }
  return chosen;
}

// Windows of reference distance with more records than this are searched by cell.
constexpr std::size_t kDenseWindow = 48;

// The radius widened so that a vertex outside the cells has a rounded distance above the
// radius; for radii whose square would leave the normal range the records are scanned.
double cellReach(double radius) {
  return radius > 1e-150 && radius < 1e150 ? radius * (1.0 + 0x1p-30) : 0.0;
}

}  // namespace

bool MeshAlgorithms::matchVertices(int n, double* coords1, double* coords2, double* tolerances,
                                   double* const reference, std::vector<int>& map) {
  if (n < 1) return false;
  const std::size_t count = static_cast<std::size_t>(n);
  map.resize(count);
  DistanceRecords a = distanceRecords(count, coords1, reference);
  DistanceRecords sortedB = distanceRecords(count, coords2, reference);
  KeyedIndex* b = sortedB.data();
  const double radius = searchRadius(count, tolerances);
  const double reach = cellReach(radius);
  std::unique_ptr<CellIndex> cells;
  std::vector<std::pair<std::size_t, double>> candidates;

  std::size_t s = 0, e = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const int i = a[k].index;
    const Search search{coords1 + 3 * static_cast<std::size_t>(i), a[k].key, radius};
    const double lo = search.dA - radius;
    while (s < count && b[s].key <= lo) ++s;
    while (e < count && b[e].key <= search.dA + radius) ++e;
    std::size_t chosen = count;
    if (s < count) {
      if (reach > 0.0 && e - s > kDenseWindow) {
        if (!cells) cells = std::make_unique<CellIndex>(b, count, coords2, reach);
        chosen = searchCells(b, count, s, search, coords2, *cells, candidates);
      } else {
        chosen = scan(b, count, s, search, coords2);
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
