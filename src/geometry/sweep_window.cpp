#include "geometry/sweep_window.h"

#include "geometry/squared_distance.h"

#include <algorithm>
#include <cmath>

namespace KIV::detail {

namespace {

// Narrower windows are scanned; wider ones get a grid once the searches pay for building it
// (a scan costs about width per search, the grid about a few per point and per search).
constexpr std::size_t kGriddedWidth = 32;
constexpr std::size_t kGridGain = 8;
// A grid with a cell this full is searched slower than a tree, and it may get far fuller; below
// it the grid wins (surface meshes put a few hundred points into some cells, and their windows
// are searched faster by the grid than through a tree built for each).
constexpr std::uint32_t kCrowdedCell = 512;
// A grid with a cell this full is searched slower than the index of exact coordinates answers
// a point with an equal partner; below it (a structured grid's plane has a point a cell) the
// grid's search is as fast, and the index would only add its own work.
constexpr std::uint32_t kIndexedCell = 32;

// Cells along one coordinate, 1 to limit.
double cellCount(double cells, double limit) {
  return cells >= 1.0 ? std::min(cells, limit) : 1.0;
}

}  // namespace

SweepWindow::SweepWindow(int axis, int secondary, int tertiary, double tol)
    : m_axis(axis),
      m_secondary(secondary),
      m_tertiary(tertiary),
      m_tol2(tol * tol),
      m_reach(tol * (1.0 + 0x1p-40)),
      m_tree(axis, tol * tol) {}

void SweepWindow::reset(const SweepPoint* set, std::size_t start, std::size_t width,
                        std::size_t searches, std::size_t ahead) {
  m_points = set + start;
  m_width = width;
  m_search = Search::kScan;
  if (width < kGriddedWidth || searches * width <= kGridGain * (width + searches)) return;
  m_search = Search::kTree;
  if (treeHolds(start)) {
    m_treeFirst = start - m_treeStart;
    return;
  }
  m_search = Search::kGrid;
  m_start = start;
  if (buildGrid()) {
    m_indexed = m_fullestCell > kIndexedCell && indexEqual(set, start, ahead);
    return;
  }
  m_search = Search::kTree;
  buildTree(set, start, ahead);
}

// A stretch of a few windows is indexed at a time. Where most points of a stretch found no equal
// partner (a moved copy), the next kResting windows go without the index, so that such sets pay
// for it only now and then.
bool SweepWindow::indexEqual(const SweepPoint* set, std::size_t start, std::size_t ahead) {
  if (m_equalCount > 0 && start >= m_equalStart && start + m_width <= m_equalStart + m_equalCount) {
    return true;
  }
  if (m_equalCount > 0) {
    m_resting = m_hits >= m_misses ? 0 : kResting;
    m_equalCount = 0;
  }
  if (m_resting > 0) {
    --m_resting;
    return false;
  }
  m_hits = m_misses = 0;
  m_equalStart = start;
  m_equalCount = std::min(ahead, kAhead * m_width);
  m_equal.build(set + start, m_equalCount);
  return true;
}

std::ptrdiff_t SweepWindow::equalPartner(const SweepPoint& point) {
  if (m_equal.decides(point.p)) {
    const auto first = static_cast<std::uint32_t>(m_start - m_equalStart);
    const std::ptrdiff_t r =
        m_equal.earliest(point.p, first, first + static_cast<std::uint32_t>(m_width) - 1);
    if (r >= 0) {
      ++m_hits;
      return r - static_cast<std::ptrdiff_t>(first);
    }
  }
  ++m_misses;
  return -1;
}

bool SweepWindow::treeHolds(std::size_t start) const {
  return m_tree.count() > 0 && start >= m_treeStart &&
         start + m_width <= m_treeStart + m_tree.count();
}

void SweepWindow::buildTree(const SweepPoint* set, std::size_t start, std::size_t ahead) {
  const SweepPoint* points = set + start;
  const double firstKey = points[0].p[m_axis];
  const double lastKey = points[m_width - 1].p[m_axis];
  const double reach = lastKey + static_cast<double>(kAhead - 1) * (lastKey - firstKey);
  const std::size_t most = std::min(ahead, kAhead * m_width);
  std::size_t count = m_width;
  while (count < most && points[count].p[m_axis] <= reach) ++count;
  m_tree.build(points, count);
  m_treeStart = start;
  m_treeFirst = 0;
}

std::ptrdiff_t SweepWindow::nearest(const SweepPoint& point) {
  switch (m_search) {
    case Search::kGrid: {
      const std::ptrdiff_t equal = m_indexed ? equalPartner(point) : -1;
      return equal >= 0 ? equal : searchGrid(point);
    }
    case Search::kTree: {
      const auto first = static_cast<std::uint32_t>(m_treeFirst);
      const std::ptrdiff_t r =
          m_tree.nearest(point, first, first + static_cast<std::uint32_t>(m_width) - 1);
      return r < 0 ? -1 : r - static_cast<std::ptrdiff_t>(first);
    }
    case Search::kScan:
      break;
  }
  return scan(point);
}

std::ptrdiff_t SweepWindow::scan(const SweepPoint& point) const {
  return nearestBelow(m_width, m_tol2,
                      [&](std::size_t r) { return squaredDistance(point.p, m_points[r].p); });
}

// About one cell per point over the window's extent, square where the extent allows.
bool SweepWindow::buildGrid() {
  const int coordinate[2] = {m_secondary, m_tertiary};
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (std::size_t r = 0; r < m_width; ++r) {
    for (int k = 0; k < 2; ++k) {
      const double x = m_points[r].p[coordinate[k]];
      if (x < lo[k]) lo[k] = x;  // NaNs pass both tests
      if (x > hi[k]) hi[k] = x;
    }
  }
  const double limit = static_cast<double>(m_width);
  const double height = hi[0] - lo[0], width = hi[1] - lo[1];
  double rows = 1.0, columns = 1.0;
  if (height > 0.0 && width > 0.0) {
    const double side = std::sqrt(height) * std::sqrt(width / limit);
    rows = cellCount(height / side, limit);
    columns = cellCount(width / side, limit);
  } else if (height > 0.0) {
    rows = limit;
  } else if (width > 0.0) {
    columns = limit;
  }
  // The search widens by steps of about a cell; without a usable size it takes reach at once.
  m_step = std::max(height / rows, width / columns);
  if (!(m_step > 0.0 && m_step < m_reach)) m_step = m_reach;
  m_rowOf = BucketMap(lo[0], hi[0], static_cast<std::size_t>(rows));
  m_columnOf = BucketMap(lo[1], hi[1], static_cast<std::size_t>(columns));
  m_columns = m_columnOf.count();

  const std::size_t cells = m_rowOf.count() * m_columns;
  m_cellOf.resize(m_width);
  m_cellStart.assign(cells + 1, 0);
  m_fullestCell = 0;
  for (std::size_t r = 0; r < m_width; ++r) {
    const double* p = m_points[r].p;
    const std::size_t cell = m_rowOf(p[m_secondary]) * m_columns + m_columnOf(p[m_tertiary]);
    m_cellOf[r] = static_cast<std::uint32_t>(cell);
    m_fullestCell = std::max(m_fullestCell, ++m_cellStart[cell + 1]);
    if (m_fullestCell > kCrowdedCell) return false;
  }
  for (std::size_t c = 1; c <= cells; ++c) m_cellStart[c] += m_cellStart[c - 1];
  m_entries.resize(m_width);
  for (std::size_t r = 0; r < m_width; ++r) {
    m_entries[m_cellStart[m_cellOf[r]]++] = static_cast<std::uint32_t>(r);
  }
  // Each start was moved to the end of its cell, that is to the start of the next.
  for (std::size_t c = cells; c > 0; --c) m_cellStart[c] = m_cellStart[c - 1];
  m_cellStart[0] = 0;
  return true;
}

// After the cells within r of the point are searched, every other point differs from it by more
// than r in exact arithmetic along a gridded coordinate (it lies beyond the rounded y - r or
// y + r, and the cell maps never decrease), so its rounded difference is at least r and its
// squared distance at least the rounded r·r (rounding never decreases a larger operand's
// result). The search widens r from about a cell until that bound passes the best found, or r
// reaches beyond tol: the answer is that of the plain scan, however many points lie within tol.
std::ptrdiff_t SweepWindow::searchGrid(const SweepPoint& point) const {
  Nearest nearest;
  Cells searched{1, 0, 1, 0};
  for (double r = std::min(m_step, m_reach);; r = std::min(2.0 * r, m_reach)) {
    const Cells cells = cellsWithin(point, r);
    for (std::size_t row = cells.firstRow; row <= cells.lastRow; ++row) {
      if (row < searched.firstRow || row > searched.lastRow) {
        searchRow(point, row, cells.firstColumn, cells.lastColumn, nearest);
      } else {
        searchRow(point, row, cells.firstColumn, searched.firstColumn - 1, nearest);
        searchRow(point, row, searched.lastColumn + 1, cells.lastColumn, nearest);
      }
    }
    if (r >= m_reach || nearest.best < r * r) break;
    searched = cells;
  }
  return nearest.found;
}

SweepWindow::Cells SweepWindow::cellsWithin(const SweepPoint& point, double r) const {
  const double y = point.p[m_secondary];
  const double z = point.p[m_tertiary];
  return {m_rowOf(y - r), m_rowOf(y + r), m_columnOf(z - r), m_columnOf(z + r)};
}

// Columns first ... last of one row; none when last < first (last may have wrapped below 0).
void SweepWindow::searchRow(const SweepPoint& point, std::size_t row, std::size_t first,
                            std::size_t last, Nearest& nearest) const {
  if (last == static_cast<std::size_t>(-1) || last < first) return;
  for (std::size_t cell = row * m_columns + first; cell <= row * m_columns + last; ++cell) {
    // Positions ascend within a cell: past an exact hit nothing later in it can win.
    for (std::uint32_t e = m_cellStart[cell]; e < m_cellStart[cell + 1]; ++e) {
      const std::ptrdiff_t r = m_entries[e];
      const double d2 = squaredDistance(point.p, m_points[r].p);
      if (d2 < m_tol2 && (d2 < nearest.best || (d2 == nearest.best && r < nearest.found))) {
        nearest.best = d2;
        nearest.found = r;
        if (d2 == 0.0) break;
      }
    }
  }
}

}  // namespace KIV::detail
