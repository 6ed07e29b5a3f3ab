#include "geometry/small_sweep.h"

#include "geometry/key_sort.h"
#include "geometry/squared_distance.h"

#include <algorithm>
#include <cstdint>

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
inline int nearestInWindow(const double* p, const KeyedIndex* window, std::size_t width,
                           const double* coords2, double tol2) {
  const std::ptrdiff_t r = nearestBelow(width, tol2, [&](std::size_t k) {
    return squaredDistance(p, coords2 + 3 * static_cast<std::size_t>(window[k].index));
  });
  return r < 0 ? -1 : window[r].index;
}

// A cluster of the sweep: the highest sweep coordinate it takes set-1 points up to, and the
// positions in sorted set 2 of the window those points are compared with.
struct Cluster {
  double hi;
  std::uint32_t first;
  std::uint32_t last;
};

// Windows wider than this are left to the full sweep, whose grids search them faster than a
// scan (a scan of this many points costs about what a grid search does).
constexpr std::size_t kWidestScan = 64;

// Set 2 cut into the sweep's clusters, as the full sweep cuts it; clusters whose hi is not a
// number take no point and are left out, so that the his of the rest never decrease. Returns
// how many there are, or n + 1 as soon as a window is wider than kWidestScan.
std::size_t cutClusters(const KeyedIndex* sorted, std::size_t n, double tol, Cluster* clusters) {
  std::size_t count = 0, first = 0;
  for (std::size_t q = 0; q < n; ++q) {
    const double c = sorted[q].key, lo = c - tol, hi = c + tol;
    while (q + 1 < n && sorted[q + 1].key <= hi) ++q;
    while (first < q && sorted[first].key < lo) ++first;
    if (hi == hi) {
      if (q - first >= kWidestScan) return n + 1;
      clusters[count++] = {hi, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(q)};
    }
  }
  return count;
}

// The clusters' his by a BucketMap over their range, about one cluster a bucket: a key's
// cluster, the first whose hi is the key or above, lies between the first clusters of the key's
// bucket and of the next, as the map never decreases.
class ClusterIndex {
public:
  ClusterIndex(const Cluster* clusters, std::size_t count)
      : m_clusters(clusters),
        m_map(count > 0 ? clusters[0].hi : 0.0, count > 0 ? clusters[count - 1].hi : 0.0,
              std::max(count, std::size_t{2})),
        m_first(m_map.count() + 1) {
    std::uint32_t* first = m_first.get();
    std::size_t b = 0;
    for (std::size_t t = 0; t < count; ++t) {
      for (const std::size_t end = m_map(clusters[t].hi); b <= end; ++b) {
        first[b] = static_cast<std::uint32_t>(t);
      }
    }
    for (; b <= m_map.count(); ++b) first[b] = static_cast<std::uint32_t>(count);
  }

  // The first cluster whose hi is key or above, count when there is none; key is a number.
  // A bucket holds a cluster or two, unless the his crowd (an outlier stretches the map's
  // range): after a few steps the rest of the bucket is halved.
  std::size_t taking(double key) {
    const std::size_t b = m_map(key);
    const std::size_t end = m_first.get()[b + 1];
    std::size_t t = m_first.get()[b];
    for (std::size_t step = 0; t < end && m_clusters[t].hi < key; ++step) {
      if (++t < end && step == kSteps) return t + firstReaching(m_clusters + t, end - t, key);
    }
    return t;
  }

private:
  static constexpr std::size_t kSteps = 8;

  // The first of clusters[0 ... count - 1] whose hi is key or above; count when there is none.
  static std::size_t firstReaching(const Cluster* clusters, std::size_t count, double key) {
    const Cluster* found = std::lower_bound(clusters, clusters + count, key,
                                            [](const Cluster& c, double k) { return c.hi < k; });
    return static_cast<std::size_t>(found - clusters);
  }

  const Cluster* m_clusters;
  BucketMap m_map;
  sorting::FewRecords<std::uint32_t> m_first;
};

// Up to this many clusters a branch-free count of the his below a key finds its cluster sooner
// than building a ClusterIndex does.
constexpr std::size_t kFewClusters = 16;

// The first of clusters[0 ... count - 1] whose hi is key or above, count when there is none, as
// the his ascend: how many his lie below key.
std::size_t firstTaking(const Cluster* clusters, std::size_t count, double key) {
  std::size_t below = 0;
  for (std::size_t t = 0; t < count; ++t) below += clusters[t].hi < key ? 1 : 0;
  return below;
}

// The full sweep takes the set-1 points in sweep order, each at the first cluster whose hi
// reaches its sweep coordinate, and compares it with that cluster's window only. Which cluster
// that is, and what the comparison finds, depend on the point alone, so set 1 needs no sort:
// each point looks its cluster up by taking(key) among the clusters' his, which ascend.
template <class Taking>
int matchSet1(std::size_t n1, const double* coords1, std::size_t offset, const KeyedIndex* set2,
              const double* coords2, const Cluster* clusters, std::size_t count, double tol,
              Taking taking, std::vector<int>& map) {
  const double tol2 = tol * tol;
  int matched = 0;
  for (std::size_t i = 0; i < n1; ++i) {
    const double* p = coords1 + 3 * i;
    const double key = p[offset];
    if (key != key) continue;  // taken by no cluster
    const std::size_t t = taking(key);
    if (t == count) continue;
    const Cluster& cluster = clusters[t];
    const int j =
        nearestInWindow(p, set2 + cluster.first, cluster.last - cluster.first + 1, coords2, tol2);
    if (j >= 0) {
      map[i] = j;
      ++matched;
    }
  }
  return matched;
}

}  // namespace

int smallSweep(std::size_t n1, const double* coords1, std::size_t n2, const double* coords2,
               int axis, double tol, std::vector<int>& map) {
  const std::size_t offset = static_cast<std::size_t>(axis);
  SortedSet sorted2(n2, coords2, offset);
  const KeyedIndex* set2 = sorted2.get();
  sorting::FewRecords<Cluster> clusters(n2);
  const Cluster* cut = clusters.get();
  const std::size_t count = cutClusters(set2, n2, tol, clusters.get());
  if (count > n2) return -1;
  if (count <= kFewClusters) {
    return matchSet1(
        n1, coords1, offset, set2, coords2, cut, count, tol,
        [cut, count](double key) { return firstTaking(cut, count, key); }, map);
  }
  ClusterIndex index(cut, count);
  return matchSet1(
      n1, coords1, offset, set2, coords2, cut, count, tol,
      [&index](double key) { return index.taking(key); }, map);
}

}  // namespace KIV::detail
