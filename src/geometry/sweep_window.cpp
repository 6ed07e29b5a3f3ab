#include "geometry/sweep_window.h"

#include "geometry/squared_distance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace KIV::detail {

namespace {

// Narrower windows are scanned; wider ones get a grid once the searches pay for building it
// (a scan costs about width per search, the grid about a few per point and per search).
constexpr std::size_t kGriddedWidth = 32;
constexpr std::size_t kGridGain = 8;

// Cells along one coordinate: as many cells 2·reach wide as the extent holds, 1 to limit.
double wantedCells(double extent, double reach, double limit) {
  const double cells = extent / (2.0 * reach);
  return cells >= 1.0 ? std::min(cells, limit) : 1.0;
}

}  // namespace

SweepWindow::SweepWindow(int secondary, int tertiary, double tol)
    : m_secondary(secondary),
      m_tertiary(tertiary),
      m_tol2(tol * tol),
      m_reach(tol * (1.0 + 0x1p-40)) {}

void SweepWindow::reset(const SweepPoint* points, std::size_t width, std::size_t searches) {
  m_points = points;
  m_width = width;
  m_gridded = width >= kGriddedWidth && searches * width > kGridGain * (width + searches);
  if (m_gridded) buildGrid();
}

std::ptrdiff_t SweepWindow::nearest(const SweepPoint& point) const {
  return m_gridded ? searchGrid(point) : scan(point);
}

std::ptrdiff_t SweepWindow::scan(const SweepPoint& point) const {
  std::ptrdiff_t found = -1;
  double best = DBL_MAX;
  for (std::size_t r = 0; r < m_width; ++r) {
    const double d2 = squaredDistance(point.p, m_points[r].p);
    if (d2 < m_tol2 && d2 < best) {
      best = d2;
      found = static_cast<std::ptrdiff_t>(r);
      if (d2 == 0.0) break;
    }
  }
  return found;
}

// About one cell per point, none narrower than 2·reach where the extent allows: a search then
// looks into one or two rows of one or two cells.
void SweepWindow::buildGrid() {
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
  double rows = wantedCells(hi[0] - lo[0], m_reach, limit);
  double columns = wantedCells(hi[1] - lo[1], m_reach, limit);
  if (rows * columns > limit) {
    const double shrink = std::sqrt(limit / (rows * columns));
    rows = std::max(1.0, rows * shrink);
    columns = std::max(1.0, std::min(columns, limit / rows));
  }
  m_rowOf = BucketMap(lo[0], hi[0], static_cast<std::size_t>(rows));
  m_columnOf = BucketMap(lo[1], hi[1], static_cast<std::size_t>(columns));
  m_columns = m_columnOf.count();

  const std::size_t cells = m_rowOf.count() * m_columns;
  m_cellOf.resize(m_width);
  m_cellStart.assign(cells + 1, 0);
  for (std::size_t r = 0; r < m_width; ++r) {
    const double* p = m_points[r].p;
    const std::size_t cell = m_rowOf(p[m_secondary]) * m_columns + m_columnOf(p[m_tertiary]);
    m_cellOf[r] = static_cast<std::uint32_t>(cell);
    ++m_cellStart[cell + 1];
  }
  for (std::size_t c = 1; c <= cells; ++c) m_cellStart[c] += m_cellStart[c - 1];
  m_entries.resize(m_width);
  for (std::size_t r = 0; r < m_width; ++r) {
    m_entries[m_cellStart[m_cellOf[r]]++] = static_cast<std::uint32_t>(r);
  }
  // Each start was moved to the end of its cell, that is to the start of the next.
  for (std::size_t c = cells; c > 0; --c) m_cellStart[c] = m_cellStart[c - 1];
  m_cellStart[0] = 0;
}

// A point whose rounded difference from the searched one is tol or more in any coordinate has a
// squared distance of at least tol² (rounding never decreases a larger operand's result), so
// only points closer than tol in both gridded coordinates can match. Such a point lies within
// reach in exact arithmetic, hence between the rounded y - reach and y + reach, and the cell
// maps never decrease: it is in the rows and columns searched.
std::ptrdiff_t SweepWindow::searchGrid(const SweepPoint& point) const {
  const double y = point.p[m_secondary];
  const double z = point.p[m_tertiary];
  const std::size_t firstRow = m_rowOf(y - m_reach), lastRow = m_rowOf(y + m_reach);
  const std::size_t firstColumn = m_columnOf(z - m_reach), lastColumn = m_columnOf(z + m_reach);
  std::ptrdiff_t found = -1;
  double best = DBL_MAX;
  for (std::size_t row = firstRow; row <= lastRow; ++row) {
    for (std::size_t cell = row * m_columns + firstColumn; cell <= row * m_columns + lastColumn;
         ++cell) {
      // Positions ascend within a cell: past an exact hit nothing later in it can win.
      for (std::uint32_t e = m_cellStart[cell]; e < m_cellStart[cell + 1]; ++e) {
        const std::ptrdiff_t r = m_entries[e];
        const double d2 = squaredDistance(point.p, m_points[r].p);
        if (d2 < m_tol2 && (d2 < best || (d2 == best && r < found))) {
          best = d2;
          found = r;
          if (d2 == 0.0) break;
        }
      }
    }
  }
  return found;
}

}  // namespace KIV::detail
