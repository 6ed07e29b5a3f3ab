#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>

#include "diagnostics/report.h"
#include "geometry/identify_tolerance.h"
#include "geometry/key_sort.h"
#include "geometry/point_keys.h"
#include "geometry/small_sweep.h"
#include "geometry/sweep_window.h"

#include <algorithm>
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

void writeBox(std::ostream& out, const detail::BoundingBox& box,
              const detail::AxisRanking& ranking) {
  static const char letter[3] = {'X', 'Y', 'Z'};
  out << "Bounding box:" << std::endl;
  for (int k = 0; k < 3; ++k) {
    out << "  " << letter[k] << ": [" << box.min[k] << ", " << box.max[k] << "]   " << box.extent(k)
        << std::endl;
  }
  out << "Sorted ranges:" << std::endl;
  for (int axis : ranking.axis) out << "  " << axis << " " << box.extent(axis) << std::endl;
}

struct KeyOfAxis {
  int axis;
  double operator()(const detail::SweepPoint& point) const { return point.p[axis]; }
};

using SortedPoints = detail::BucketSort<detail::SweepPoint, KeyOfAxis>;

// A set copied point by point in sweep order. Sorting goes on bucket by bucket as the sweep
// reaches the points, so that it walks them while they are still in cache.
SortedPoints sortedPoints(int n, const double* coords, int axis, const detail::BoundingBox& box) {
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
  PlaneSweep(SortedPoints& set1, SortedPoints& set2, const detail::AxisRanking& ranking, double tol)
      : m_set1(set1),
        m_set2(set2),
        m_n1(static_cast<std::ptrdiff_t>(set1.size())),
        m_n2(static_cast<std::ptrdiff_t>(set2.size())),
        m_axis(ranking.axis[0]),
        m_tol(tol),
        m_window(ranking.axis[0], ranking.axis[1], ranking.axis[2], tol) {}

  // Returns the number of set-1 points matched.
  int run(std::vector<int>& map, std::ostream* sweepLines) {
    int matched = 0;
    while (m_last2 < m_n2) {
      const double c = key2(m_last2);
      const double lo = c - m_tol;
      const double hi = c + m_tol;
      while (m_last2 + 1 < m_n2 && key2(m_last2 + 1) <= hi) ++m_last2;
      while (m_first2 < m_last2 && key2(m_first2) < lo) ++m_first2;
      while (m_first1 < m_last1 + 1 && key1(m_first1) < lo) ++m_first1;
      matched += takeReached(hi, map);
      if (sweepLines != nullptr) writeSweepLines(*sweepLines, lo, hi);
      ++m_last2;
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
    const auto width = static_cast<std::size_t>(m_last2 - m_first2 + 1);
    const std::size_t ahead = sortedAhead(width);
    const detail::SweepPoint* window = &at(m_set2, m_first2);
    m_window.reset(window - m_first2, static_cast<std::size_t>(m_first2), width,
                   static_cast<std::size_t>(last - m_last1), ahead);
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

  // How many set-2 points from the window's start on a tree may take in for the windows after
  // it, sorted by now: a few windows' worth.
  std::size_t sortedAhead(std::size_t width) {
    const auto ahead = static_cast<std::ptrdiff_t>(std::min<std::size_t>(
        static_cast<std::size_t>(m_n2 - m_first2), detail::SweepWindow::kAhead * width));
    at(m_set2, m_first2 + ahead - 1);
    return static_cast<std::size_t>(ahead);
  }

  void writeSweepLines(std::ostream& out, double lo, double hi) const {
    out << "Sweep plane = [" << lo << ", " << hi << "]" << std::endl;
    out << "  Set 1     = [" << static_cast<int>(m_first1) << ", " << static_cast<int>(m_last1)
        << "] " << static_cast<int>(m_last1 - m_first1 + 1) << std::endl;
    out << "  Set 2     = [" << static_cast<int>(m_first2) << ", " << static_cast<int>(m_last2)
        << "] " << static_cast<int>(m_last2 - m_first2 + 1) << std::endl;
  }

  SortedPoints& m_set1;
  SortedPoints& m_set2;
  std::ptrdiff_t m_n1;
  std::ptrdiff_t m_n2;
  int m_axis;
  double m_tol;
  detail::SweepWindow m_window;
  // The window: set-2 points m_first2 ... m_last2, the last that of the current cluster.
  std::ptrdiff_t m_last2 = 0;
  std::ptrdiff_t m_first2 = 0;
  std::ptrdiff_t m_first1 = 0;
  std::ptrdiff_t m_last1 = -1;
};

// The sweep of the two sets into map, and how many it matched; out is the report being
// composed (null when there is none), which gets the box and, at level 2, the sweep's cursors.
int identify(int N1, double* coords1, int N2, double* coords2, std::vector<int>& map,
             std::ostream* out, int level) {
  map.assign(static_cast<std::size_t>(N1), -1);
  const detail::IdentifyTolerance rule = detail::identifyTolerance(
      static_cast<std::size_t>(N1), coords1, static_cast<std::size_t>(N2), coords2);
  const int axis = rule.axis();
  if (out != nullptr) writeBox(*out, rule.box, rule.ranking);

  // Their own reports, when orderVertices writes them, show the sorted orders of both sets.
  if (detail::orderVerticesReports()) {
    std::vector<int> order;
    MeshAlgorithms::orderVertices(static_cast<std::size_t>(N1), coords1, axis, order);
    MeshAlgorithms::orderVertices(static_cast<std::size_t>(N2), coords2, axis, order);
  }

  // Small sets take the small sweep, unless the sweep's cursors are to be reported or its
  // windows are wide.
  const std::size_t small = detail::kSmallSweep;
  int matched = -1;
  if (static_cast<std::size_t>(N1) <= small && static_cast<std::size_t>(N2) <= small &&
      level != 2) {
    matched = detail::smallSweep(static_cast<std::size_t>(N1), coords1,
                                 static_cast<std::size_t>(N2), coords2, axis, rule.tolerance, map);
  }
  if (matched < 0) {
    SortedPoints set1 = sortedPoints(N1, coords1, axis, rule.box);
    SortedPoints set2 = sortedPoints(N2, coords2, axis, rule.box);
    PlaneSweep sweep(set1, set2, rule.ranking, rule.tolerance);
    matched = sweep.run(map, level == 2 ? out : nullptr);
  }
  return matched;
}

}  // namespace

void MeshAlgorithms::identifyPoints(int N1, double* coords1, int N2, double* coords2, int& nMatched,
                                    std::vector<int>& map) {
  const IdentifyReport& report = identifyReport();
  nMatched = 0;
  if (report.out == nullptr) {  // no report object to make and end on the common path
    nMatched = identify(N1, coords1, N2, coords2, map, nullptr, report.level);
    return;
  }
  // Composed here, with the reports of the sorts inside it, and written whole at the end, so that
  // reports on other threads never splice.
  const detail::Report text(report.out, "Algorithms::KA_identifyPoints");
  text.out() << "KA_identifyPoints - Identify two sets of points by comparing their geometric "
                "locations."
             << std::endl;
  nMatched = identify(N1, coords1, N2, coords2, map, &text.out(), report.level);
  text.out() << "Number of points (set 1) = " << N1 << std::endl;
  text.out() << "Number of points (set 2) = " << N2 << std::endl;
  text.out() << "Number of matched points = " << nMatched << std::endl;
  if (report.level >= 1 && N1 > 0) {
    for (int i = 0; i < N1; ++i) {
      text.out() << i << " -> " << map[static_cast<std::size_t>(i)] << std::endl;
    }
  }
}

}  // namespace KIV
