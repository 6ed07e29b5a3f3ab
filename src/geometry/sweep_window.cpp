#include "geometry/sweep_window.h"

#include "geometry/key_sort.h"
#include "geometry/squared_distance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace KIV::Geometry {

namespace {

// Narrower windows are scanned: indexing them would cost more than it saves.
constexpr std::ptrdiff_t kIndexedWidth = 32;

// std::partition_point without branches on the outcome of pred, whose results the processor
// could not predict here: the first of the n entries at first for which pred is false.
template <class Entry, class Pred>
const Entry* partitionPoint(const Entry* first, std::size_t n, Pred pred) {
  if (n == 0) return first;
  while (n > 1) {
    const std::size_t half = n / 2;
    first = pred(first[half]) ? first + half : first;
    n -= half;
  }
  return first + (pred(*first) ? 1 : 0);
}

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
  m_index.clear();
  m_index.reserve(static_cast<std::size_t>(m_last - m_first + 1));
  for (std::ptrdiff_t r = m_first; r <= m_last; ++r) {
    const double* point = at(r);
    m_index.push_back({sortKey(point[m_secondary]), sortKey(point[m_tertiary]), static_cast<int>(r)});
  }
  std::sort(m_index.begin(), m_index.end(), [](const Entry& a, const Entry& b) {
    if (a.secondary != b.secondary) return a.secondary < b.secondary;
    if (a.tertiary != b.tertiary) return a.tertiary < b.tertiary;
    return a.r < b.r;
  });
}

// A point whose difference from the searched one is tol or more in any coordinate has a squared
// distance of at least tol², whatever the rounding, so only points closer than tol in both
// indexed coordinates are visited. Rounded differences grow with the coordinate, which makes the
// visited entries one range of each run of equal secondary coordinate.
std::ptrdiff_t SweepWindow::searchIndex(const double* point) const {
  const double y = point[m_secondary];
  const double z = point[m_tertiary];
  const auto below = [this](std::uint64_t key, double from) { return keyValue(key) - from <= -m_tol; };
  const auto within = [this](std::uint64_t key, double from) { return keyValue(key) - from < m_tol; };
  const Entry* const entries = m_index.data();
  const Entry* const end = entries + m_index.size();
  const Entry* const start = partitionPoint(entries, m_index.size(),
                                            [&](const Entry& e) { return below(e.secondary, y); });
  const Entry* const stop = partitionPoint(start, static_cast<std::size_t>(end - start),
                                           [&](const Entry& e) { return within(e.secondary, y); });

  std::ptrdiff_t found = -1;
  double best = DBL_MAX;
  for (const Entry* run = start; run != stop;) {
    const Entry* runStop = run;
    while (runStop != stop && runStop->secondary == run->secondary) ++runStop;
    for (const Entry* entry =
             partitionPoint(run, static_cast<std::size_t>(runStop - run),
                            [&](const Entry& e) { return below(e.tertiary, z); });
         entry != runStop && within(entry->tertiary, z); ++entry) {
      const double d2 = squaredDistance(point, at(entry->r));
      if (d2 < m_tol2 && (d2 < best || (d2 == best && entry->r < found))) {
        best = d2;
        found = entry->r;
      }
    }
    run = runStop;
  }
  return found;
}

}  // namespace KIV::Geometry
