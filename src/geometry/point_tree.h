#ifndef KIV_SRC_GEOMETRY_POINT_TREE_H
#define KIV_SRC_GEOMETRY_POINT_TREE_H

#include "geometry/equal_points.h"
#include "geometry/sweep_point.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KIV::detail {

// Set-2 points of several successive sweep windows in one 3-D k-d tree, for windows whose points
// crowd a few cells of a grid over the window's extent (a small dense part beside a large sparse
// one, or outliers far from the rest). Cells then follow the local density, and since the tree
// splits along the sweep axis too, a window's search passes over the points before its start
// and after its end near the root: the tree is built once for a crowded stretch of the sweep,
// not once per window. A point with an equal partner finds it without the tree, which is built
// only once a point has none. A search answers exactly as the scan of its window does: the
// earliest position of the smallest squared distance below tol².
class PointTree {
public:
  // axis: the sweep coordinate's offset.
  PointTree(int axis, double tol2);

  // Builds the tree over points[0 ... count - 1], which are in sweep order. Points with a
  // coordinate that is not finite are left out: their squared distance to anything is never
  // below tol².
  void build(const SweepPoint* points, std::size_t count);

  // How many points the tree was built over.
  std::size_t count() const { return m_count; }

  // Position, among points[first ... last], of the match for point, or -1 when nothing there lies
  // within tol. The points must stay where build found them.
  std::ptrdiff_t nearest(const SweepPoint& point, std::uint32_t first, std::uint32_t last);

private:
  // A point of the tree: its coordinates and its position.
  struct Entry {
    double p[3];
    std::uint32_t r;
  };
  // A box of the coordinates; the empty box has lo above hi.
  struct Box {
    double lo[3] = {INFINITY, INFINITY, INFINITY};
    double hi[3] = {-INFINITY, -INFINITY, -INFINITY};

    void include(const double* low, const double* high) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], low[k]);
        hi[k] = std::max(hi[k], high[k]);
      }
    }
  };
  // Points m_entries[begin ... end - 1], within box, at positions first ... last (not every one
  // between). A leaf has no children (lower = upper = 0: the root is no one's child).
  struct Node {
    Box box;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t first = UINT32_MAX;
    std::uint32_t last = 0;
    std::uint32_t lower = 0;
    std::uint32_t upper = 0;

    // Takes in the box [low, high] at positions from ... to.
    void include(const double* low, const double* high, std::uint32_t from, std::uint32_t to) {
      box.include(low, high);
      first = std::min(first, from);
      last = std::max(last, to);
    }
  };
  // The point searched for, the positions searched and the best match so far.
  struct Query {
    const double* y;
    std::uint32_t first;
    std::uint32_t last;
    double best;
    std::ptrdiff_t found;
  };

  void grow();
  std::uint32_t buildNode(std::uint32_t begin, std::uint32_t end, const Box& span);
  static double bound(const Node& node, const double* y);
  bool prunes(const Node& node, double b, const Query& query) const;
  void search(std::uint32_t node, Query& query) const;
  void searchLeaf(const Node& node, Query& query) const;

  int m_axis;
  double m_tol2;
  const SweepPoint* m_points = nullptr;
  std::size_t m_count = 0;
  // Whether the k-d tree (entries and nodes) is built.
  bool m_grown = false;
  std::vector<Entry> m_entries;
  std::vector<Node> m_nodes;
  EqualPoints m_equal;
};

}  // namespace KIV::detail

#endif
