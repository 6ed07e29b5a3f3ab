#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>

#include "diagnostics/report.h"
#include "geometry/key_sort.h"
#include "geometry/ordering.h"
#include "geometry/sweep_window.h"

#include <cfloat>
#include <ostream>
#include <utility>

namespace KIV {

namespace {

// The debug level and stream this function reports with (null when it does not): decided once,
// at the first call. The stream is fetched only for a report, so that a channel file is not
// opened for none.
struct IdentifyReport {
  int level;
  std::ostream* out;
};

const IdentifyReport& identifyReport() {
  static const IdentifyReport report = [] {
    const int level = Core::Debug::debugLevel("Algorithms::KA_identifyPoints");
    return IdentifyReport{level, level >= 0 ? &Core::Debug::debugStream() : nullptr};
  }();
  return report;
}

struct BoundingBox {
  double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};

  // Coordinates that are not numbers fail both tests and leave the box as it is.
  void include(int n, const double* coords) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k) {
        const double x = coords[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)];
        if (x > max[k]) max[k] = x;
        if (x < min[k]) min[k] = x;
      }
    }
  }
  double extent(int k) const { return max[k] - min[k]; }
};

// Axes by extent, largest first; equal extents keep the lower axis first.
struct AxisRanking {
  int axis[3] = {0, 1, 2};

  explicit AxisRanking(const BoundingBox& box) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < 2; ++k) {
        if (box.extent(axis[k + 1]) > box.extent(axis[k])) std::swap(axis[k], axis[k + 1]);
      }
    }
  }
};

void writeBox(std::ostream& out, const BoundingBox& box, const AxisRanking& ranking) {
  static const char letter[3] = {'X', 'Y', 'Z'};
  out << "Bounding box:" << std::endl;
  for (int k = 0; k < 3; ++k) {
    out << "  " << letter[k] << ": [" << box.min[k] << ", " << box.max[k] << "]   " << box.extent(k)
        << std::endl;
  }
  out << "Sorted ranges:" << std::endl;
  for (int axis : ranking.axis) out << "  " << axis << " " << box.extent(axis) << std::endl;
}

// The tolerance floor also holds when the extent is not a number.
double tolerance(double extent) {
  const double scaled = 1e-5 * extent;
  return scaled > 1e-17 ? scaled : 1e-17;
}

struct KeyOfAxis {
  int axis;
  double operator()(const detail::SweepPoint& point) const { return point.p[axis]; }
};

using SortedPoints = detail::BucketSort<detail::SweepPoint, KeyOfAxis>;

// A set copied point by point in sweep order. Sorting goes on bucket by bucket as the sweep
// reaches the points, so that it walks them while they are still in cache.
SortedPoints sortedPoints(int n, const double* coords, int axis, const BoundingBox& box) {
  return SortedPoints(
      static_cast<std::size_t>(n),
      [coords](std::size_t i) {
        const double* p = coords + 3 * i;
        return detail::SweepPoint{{p[0], p[1], p[2]}, static_cast<int>(i)};
      },
      KeyOfAxis{axis}, box.min[axis], box.max[axis]);
}

class PlaneSweep {
public:
  PlaneSweep(SortedPoints& set1, SortedPoints& set2, const AxisRanking& ranking, double tol)
      : m_set1(set1),
        m_set2(set2),
        m_n1(static_cast<std::ptrdiff_t>(set1.size())),
        m_n2(static_cast<std::ptrdiff_t>(set2.size())),
        m_axis(ranking.axis[0]),
        m_tol(tol),
        m_window(ranking.axis[1], ranking.axis[2], tol) {}

  // Returns the number of set-1 points matched.
  int run(std::vector<int>& map, std::ostream* sweepLines) {
    int matched = 0;
    while (m_q < m_n2) {
      const double c = key2(m_q);
      const double lo = c - m_tol;
      const double hi = c + m_tol;
      while (m_q + 1 < m_n2 && key2(m_q + 1) <= hi) ++m_q;
      while (m_first2 < m_q && key2(m_first2) < lo) ++m_first2;
      while (m_first1 < m_last1 + 1 && key1(m_first1) < lo) ++m_first1;
      matched += takeReached(hi, map);
      if (sweepLines != nullptr) writeSweepLines(*sweepLines, lo, hi);
      ++m_q;
    }
    return matched;
  }

private:
  double key1(std::ptrdiff_t p) { return at(m_set1, p).p[m_axis]; }
  double key2(std::ptrdiff_t p) { return at(m_set2, p).p[m_axis]; }
  static const detail::SweepPoint& at(SortedPoints& set, std::ptrdiff_t p) {
    return set[static_cast<std::size_t>(p)];
  }

  // Each set-1 point is searched once, against the window current when the sweep reaches it.
  // Returns how many of them matched.
  int takeReached(double hi, std::vector<int>& map) {
    int matched = 0;
    std::ptrdiff_t last = m_last1;
    while (last < m_n1 - 1 && key1(last + 1) <= hi) ++last;
    const detail::SweepPoint* window = &at(m_set2, m_first2);
    m_window.reset(window, static_cast<std::size_t>(m_q - m_first2 + 1),
                   static_cast<std::size_t>(last - m_last1));
    for (std::ptrdiff_t p = m_last1 + 1; p <= last; ++p) {
      const detail::SweepPoint& point = at(m_set1, p);
      const std::ptrdiff_t r = m_window.nearest(point);
      if (r >= 0) {
        map[static_cast<std::size_t>(point.index)] = window[r].index;
        ++matched;
      }
    }
    m_last1 = last;
    return matched;
  }

  void writeSweepLines(std::ostream& out, double lo, double hi) const {
    out << "Sweep plane = [" << lo << ", " << hi << "]" << std::endl;
    out << "  Set 1     = [" << static_cast<int>(m_first1) << ", " << static_cast<int>(m_last1)
        << "] " << static_cast<int>(m_last1 - m_first1 + 1) << std::endl;
    out << "  Set 2     = [" << static_cast<int>(m_first2) << ", " << static_cast<int>(m_q) << "] "
        << static_cast<int>(m_q - m_first2 + 1) << std::endl;
  }

  SortedPoints& m_set1;
  SortedPoints& m_set2;
  std::ptrdiff_t m_n1;
  std::ptrdiff_t m_n2;
  int m_axis;
  double m_tol;
  detail::SweepWindow m_window;
  std::ptrdiff_t m_q = 0;
  std::ptrdiff_t m_first2 = 0;
  std::ptrdiff_t m_first1 = 0;
  std::ptrdiff_t m_last1 = -1;
};

}  // namespace

void MeshAlgorithms::identifyPoints(int N1, double* coords1, int N2, double* coords2, int& nMatched,
                                    std::vector<int>& map) {
  const IdentifyReport& report = identifyReport();
  // Composed here, with the reports of the sorts inside it, and written whole at the end, so that
  // reports on other threads never splice.
  const detail::Report text(report.out, "Algorithms::KA_identifyPoints");
  if (text) {
    text.out() << "KA_identifyPoints - Identify two sets of points by comparing their geometric "
                  "locations."
               << std::endl;
  }
  nMatched = 0;
  map.assign(static_cast<std::size_t>(N1), -1);

  BoundingBox box;
  box.include(N1, coords1);
  if (1e-30 > box.extent(0) + box.extent(1) + box.extent(2)) box.include(N2, coords2);
  const AxisRanking ranking(box);
  const int axis = ranking.axis[0];
  if (text) writeBox(text.out(), box, ranking);

  // Their own reports, when orderVertices writes them, show the sorted orders of both sets.
  if (detail::orderVerticesReports()) {
    std::vector<int> order;
    MeshAlgorithms::orderVertices(static_cast<std::size_t>(N1), coords1, axis, order);
    MeshAlgorithms::orderVertices(static_cast<std::size_t>(N2), coords2, axis, order);
  }

  SortedPoints set1 = sortedPoints(N1, coords1, axis, box);
  SortedPoints set2 = sortedPoints(N2, coords2, axis, box);
  PlaneSweep sweep(set1, set2, ranking, tolerance(box.extent(axis)));
  nMatched = sweep.run(map, report.level == 2 ? &text.out() : nullptr);

  if (text) {
    text.out() << "Number of points (set 1) = " << N1 << std::endl;
    text.out() << "Number of points (set 2) = " << N2 << std::endl;
    text.out() << "Number of matched points = " << nMatched << std::endl;
  }
  if (report.level >= 1 && N1 > 0) {
    for (int i = 0; i < N1; ++i) {
      text.out() << i << " -> " << map[static_cast<std::size_t>(i)] << std::endl;
    }
  }
}

}  // namespace KIV
