#ifndef KIV_SRC_GEOMETRY_SWEEP_WINDOW_H
#define KIV_SRC_GEOMETRY_SWEEP_WINDOW_H

#include "geometry/key_sort.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KIV::detail {

// A point as the sweep keeps it, copied out of its set in sweep order: its coordinates and its
// index in the set.
struct SweepPoint {
  double p[3];
  int index;
};

// The set-2 points of the current sweep window and the search for the one nearest to a set-1
// point. The answer is that of scanning the window in order: the earliest position of the
// smallest squared distance below tol². Windows that many set-1 points search (a plane of a
// structured mesh lies at one sweep coordinate) get a grid over the two other coordinates, so
// that each search visits only the cells within tol of the point.
class SweepWindow {
public:
  // secondary and tertiary: offsets of the two coordinates that the sweep axis leaves.
  SweepWindow(int secondary, int tertiary, double tol);

  // Moves the window to points[0 ... width - 1]; searches is how many set-1 points will search it.
  void reset(const SweepPoint* points, std::size_t width, std::size_t searches);

  // Position in the window of the match for point, or -1 when nothing lies within tol.
  std::ptrdiff_t nearest(const SweepPoint& point) const;

private:
  std::ptrdiff_t scan(const SweepPoint& point) const;
  std::ptrdiff_t searchGrid(const SweepPoint& point) const;
  void buildGrid();
  BucketMap cellMap(int coordinate) const;

  int m_secondary;
  int m_tertiary;
  double m_tol2;
  // tol widened by a few units in the last place, so that the cells it reaches hold every point
  // whose rounded difference from the searched one is below tol.
  double m_reach;
  const SweepPoint* m_points = nullptr;
  std::size_t m_width = 0;
  bool m_gridded = false;
  // The grid: m_rows × m_columns cells over the window's extent, each at least 2·reach wide
  // unless the window has fewer points than that would make cells; the positions of the points
  // of cell c are m_entries[m_cellStart[c] ... m_cellStart[c + 1] - 1].
  BucketMap m_rowOf{0, 0, 1};
  BucketMap m_columnOf{0, 0, 1};
  std::size_t m_columns = 1;
  std::vector<std::uint32_t> m_cellOf;
  std::vector<std::uint32_t> m_cellStart;
  std::vector<std::uint32_t> m_entries;
};

}  // namespace KIV::detail

#endif
