#include "geometry/sweep_window.h"

#include "geometry/key_sort.h"
#include "geometry/squared_distance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace KIV::Geometry {

namespace {

// Narrower windows are scanned: indexing them would cost more than it saves.
constexpr std::ptrdiff_t kIndexedWidth = 32;

}  // namespace

SweepWindow::SweepWindow(const double* coords, const int* order, int secondary, int tertiary,
                         double tol)
    : m_coords(coords), m_order(order), m_secondary(secondary), m_tertiary(tertiary), m_tol(tol),
      m_tol2(tol * tol) {}

// An index costs about width · log2(width) lookups to build and spares each search about half
// the window, so it pays once a few times log2(width) points search the window.
void SweepWindow::reset(std::ptrdiff_t first, std::ptrdiff_t last, std::ptrdiff_t searches) {
  m_first = first;
  m_last = last;
  const std::ptrdiff_t width = last - first + 1;
  m_indexed = width >= kIndexedWidth && static_cast<double>(searches) > 2.0 * std::log2(width);
  if (m_indexed) buildIndex();
}

std::ptrdiff_t SweepWindow::nearest(const double* point) const {
  return m_indexed ? searchIndex(point) : scan(point);
}

std::ptrdiff_t SweepWindow::scan(const double* point) const {
  std::ptrdiff_t found = -1;
  double best = DBL_MAX;
  for (std::ptrdiff_t r = m_first; r <= m_last; ++r) {
    const double d2 = squaredDistance(point, at(r));
    if (d2 < m_tol2 && d2 < best) {
      best = d2;
      found = r;
      if (d2 == 0.0) break;
    }
  }
  return found;
}

void SweepWindow::buildIndex() {
  const std::size_t width = static_cast<std::size_t>(m_last - m_first + 1);
  m_index.resize(width);
  std::iota(m_index.begin(), m_index.end(), static_cast<int>(m_first));
  std::sort(m_index.begin(), m_index.end(), [this](int a, int b) {
    const std::uint64_t ya = sortKey(at(a)[m_secondary]), yb = sortKey(at(b)[m_secondary]);
    if (ya != yb) return ya < yb;
    const std::uint64_t za = sortKey(at(a)[m_tertiary]), zb = sortKey(at(b)[m_tertiary]);
    if (za != zb) return za < zb;
    return a < b;
  });
  m_runEnd.resize(width);
  m_runEnd[width - 1] = static_cast<int>(width);
  for (std::size_t k = width - 1; k-- > 0;) {
    const bool sameRun =
        sortKey(at(m_index[k])[m_secondary]) == sortKey(at(m_index[k + 1])[m_secondary]);
    m_runEnd[k] = sameRun ? m_runEnd[k + 1] : static_cast<int>(k + 1);
  }
}

// A point whose difference from the searched one is tol or more in any coordinate has a squared
// distance of at least tol², whatever the rounding, so only points closer than tol in both
// indexed coordinates are visited. Rounded differences grow with the coordinate, which makes the
// visited entries one range of each sorted run.
std::ptrdiff_t SweepWindow::searchIndex(const double* point) const {
  const double y = point[m_secondary];
  const double z = point[m_tertiary];
  const auto entries = m_index.begin();
  const auto below = [&](double difference) { return difference <= -m_tol; };
  const auto within = [&](double difference) { return difference < m_tol; };
  const auto start = std::partition_point(entries, m_index.end(),
                                          [&](int r) { return below(at(r)[m_secondary] - y); });
  const auto stop = std::partition_point(start, m_index.end(),
                                         [&](int r) { return within(at(r)[m_secondary] - y); });

  std::ptrdiff_t found = -1;
  double best = DBL_MAX;
  for (auto run = start; run < stop; run = entries + m_runEnd[run - entries]) {
    const auto runStop = std::min(stop, entries + m_runEnd[run - entries]);
    auto entry = std::partition_point(run, runStop,
                                      [&](int r) { return below(at(r)[m_tertiary] - z); });
    for (; entry < runStop; ++entry) {
      const int r = *entry;
      const double* candidate = at(r);
      if (!within(candidate[m_tertiary] - z)) break;
      const double d2 = squaredDistance(point, candidate);
      if (d2 < m_tol2 && (d2 < best || (d2 == best && r < found))) {
        best = d2;
        found = r;
      }
    }
  }
  return found;
}

}  // namespace KIV::Geometry
