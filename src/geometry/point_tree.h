#ifndef KIV_SRC_GEOMETRY_POINT_TREE_H
#define KIV_SRC_GEOMETRY_POINT_TREE_H

#include "geometry/sweep_point.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KIV::detail {

// The set-2 points of a sweep window in a 2-D k-d tree over the two coordinates the sweep axis
// leaves, for windows whose points crowd a few cells of a grid over the window's extent (a small
// dense part beside a large sparse one, or outliers far from the rest). Cells then follow the
// local density, and a search answers exactly as the scan does: the earliest position of the
// smallest squared distance below tol².
class PointTree {
public:
  // secondary and tertiary: offsets of the two coordinates that the sweep axis leaves.
  PointTree(int secondary, int tertiary, double tol2);

  // Builds the tree over points[0 ... width - 1]. Points with a coordinate that is not finite
  // are left out: their squared distance to anything is never below tol².
  void build(const SweepPoint* points, std::size_t width);

  // Position of the match for point, or -1 when nothing lies within tol.
  std::ptrdiff_t nearest(const SweepPoint& point) const;

private:
  // A point of the tree: its two coordinates and its position in the window.
  struct Entry {
    double y[2];
    std::uint32_t r;
  };
  // Points m_entries[begin ... end - 1], within the box [lo, hi] of the two coordinates; first is
  // the smallest of their positions. A leaf has no children (lower = upper = 0: the root is no
  // one's child).
  struct Node {
    double lo[2];
    double hi[2];
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t first;
    std::uint32_t lower;
    std::uint32_t upper;
  };
  struct Nearest {
    double best;
    std::ptrdiff_t found;
  };

  std::uint32_t buildNode(std::uint32_t begin, std::uint32_t end);
  double bound(const Node& node, const double y[2]) const;
  bool prunes(const Node& node, double b, const Nearest& nearest) const;
  void search(std::uint32_t node, const SweepPoint& point, const double y[2],
              Nearest& nearest) const;
  void searchLeaf(const Node& node, const SweepPoint& point, Nearest& nearest) const;

  int m_coordinate[2];
  double m_tol2;
  const SweepPoint* m_points = nullptr;
  std::vector<Entry> m_entries;
  std::vector<Node> m_nodes;
};

}  // namespace KIV::detail

#endif
