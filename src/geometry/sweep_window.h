#ifndef KIV_SRC_GEOMETRY_SWEEP_WINDOW_H
#define KIV_SRC_GEOMETRY_SWEEP_WINDOW_H

#include "geometry/equal_points.h"
#include "geometry/key_sort.h"
#include "geometry/point_tree.h"
#include "geometry/sweep_point.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KIV::detail {

// The set-2 points of the current sweep window and the search for the one nearest to a set-1
// point. The answer is that of scanning the window in order: the earliest position of the
// smallest squared distance below tol². Windows that many set-1 points search (a plane of a
// structured mesh lies at one sweep coordinate) get a grid over the two other coordinates, so
// that each search visits only the cells near the point, however many points lie within tol.
// Where the points crowd a few cells of that grid (its cells follow the window's extent, not the
// points), they go into a tree instead, whose cells follow the points; the tree holds the next
// windows' points as well, and serves them while they lie within it. Where the grid's cells hold
// more than a few points each (a surface mesh's), a point with an equal partner takes it from an
// index of exact coordinates instead of searching them.
class SweepWindow {
public:
  // A tree takes in the points from its first window's start up to this many of its widths, and
  // of its sweep extents: the windows that follow a crowded one are mostly crowded too, and they
  // pass over the points they do not hold near the tree's root.
  static constexpr std::size_t kAhead = 5;
  // Windows that go without the index of exact coordinates after a stretch where it mostly missed.
  static constexpr std::size_t kResting = 32;

  // axis: the sweep coordinate's offset; secondary and tertiary: the two it leaves.
  SweepWindow(int axis, int secondary, int tertiary, double tol);

  // Moves the window to set[start ... start + width - 1]; searches is how many set-1 points will
  // search it. set[start ... start + ahead - 1] are in sweep order (ahead ≥ width) and later
  // windows start no earlier: a tree may take in those beyond the window for them.
  void reset(const SweepPoint* set, std::size_t start, std::size_t width, std::size_t searches,
             std::size_t ahead);

  // Position in the window of the match for point, or -1 when nothing lies within tol.
  std::ptrdiff_t nearest(const SweepPoint& point);

private:
  // The best match so far: the smallest squared distance below tol², at the earliest position.
  struct Nearest {
    double best = DBL_MAX;
    std::ptrdiff_t found = -1;
  };
  // Rows and columns of grid cells.
  struct Cells {
    std::size_t firstRow, lastRow, firstColumn, lastColumn;
  };

  std::ptrdiff_t scan(const SweepPoint& point) const;
  std::ptrdiff_t searchGrid(const SweepPoint& point) const;
  Cells cellsWithin(const SweepPoint& point, double r) const;
  void searchRow(const SweepPoint& point, std::size_t row, std::size_t first, std::size_t last,
                 Nearest& nearest) const;
  // Builds the grid; false when some cell holds too many points for it to pay.
  bool buildGrid();
  // Builds the tree over the window and the points after it up to a few windows further.
  void buildTree(const SweepPoint* set, std::size_t start, std::size_t ahead);
  // Whether the window's points are indexed by their exact coordinates (indexing them, and a few
  // windows after them, when they are not yet).
  bool indexEqual(const SweepPoint* set, std::size_t start, std::size_t ahead);
  // Position in the window of the earliest point equal to point when that is the answer, else -1.
  std::ptrdiff_t equalPartner(const SweepPoint& point);
  bool treeHolds(std::size_t start) const;

  int m_axis;
  int m_secondary;
  int m_tertiary;
  double m_tol2;
  // tol widened by a few units in the last place: the farthest a search widens to.
  double m_reach;
  const SweepPoint* m_points = nullptr;
  std::size_t m_width = 0;
  enum class Search { kScan, kGrid, kTree } m_search = Search::kScan;
  // The grid: rows × m_columns cells over the window's extent, about one per point; the
  // positions of the points of cell c are m_entries[m_cellStart[c] ... m_cellStart[c + 1] - 1].
  // A search widens by m_step, about a cell, at a time.
  BucketMap m_rowOf{0, 0, 1};
  BucketMap m_columnOf{0, 0, 1};
  std::size_t m_columns = 1;
  double m_step = 0.0;
  std::vector<std::uint32_t> m_cellOf;
  std::vector<std::uint32_t> m_cellStart;
  std::vector<std::uint32_t> m_entries;
  // The tree holds set[m_treeStart ...]; the window starts m_treeFirst into it.
  PointTree m_tree;
  std::size_t m_treeStart = 0;
  std::size_t m_treeFirst = 0;
  // A gridded window starts at set[m_start]; where its grid has a cell fuller than a few points
  // (m_fullestCell) it is m_indexed: the index of exact coordinates over
  // set[m_equalStart ... m_equalStart + m_equalCount - 1] holds it. m_hits and m_misses count
  // the index's answers over that stretch; m_resting windows go without it.
  std::uint32_t m_fullestCell = 0;
  std::size_t m_start = 0;
  bool m_indexed = false;
  EqualPoints m_equal;
  std::size_t m_equalStart = 0;
  std::size_t m_equalCount = 0;
  std::size_t m_hits = 0;
  std::size_t m_misses = 0;
  std::size_t m_resting = 0;
};

}  // namespace KIV::detail

#endif
