#ifndef KIV_SRC_GEOMETRY_IDENTIFY_TOLERANCE_H
#define KIV_SRC_GEOMETRY_IDENTIFY_TOLERANCE_H

// The rule by which identifyPoints chooses its sweep axis and tolerance, in one place for the
// library and for the tool that tells it to the user. Arithmetic only.

#include <cfloat>
#include <cstddef>
#include <utility>

namespace KIV::detail {

struct BoundingBox {
  double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};

  // Coordinates that are not numbers fail both tests and leave the box as it is. The bounds are
  // kept in locals: stored through the members, each would wait on the coordinates' loads, which
  // the compiler must assume may alias them.
  void include(std::size_t n, const double* coords) {
    double lo[3] = {min[0], min[1], min[2]}, hi[3] = {max[0], max[1], max[2]};
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < 3; ++k) {
        const double x = coords[3 * i + k];
        hi[k] = x > hi[k] ? x : hi[k];
        lo[k] = x < lo[k] ? x : lo[k];
      }
    }
    for (std::size_t k = 0; k < 3; ++k) {
      min[k] = lo[k];
      max[k] = hi[k];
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

// The sweep's axis and tolerance for two sets: set 1's bounding box, widened by set 2's when set
// 1's has no size (degenerate); the widest axis of that box, and 1e-5 of its extent, at least
// 1e-17 (also when the extent is not a number).
struct IdentifyTolerance {
  BoundingBox box;
  bool degenerate = false;
  AxisRanking ranking{box};
  double tolerance = 0.0;

  int axis() const { return ranking.axis[0]; }
  double extent() const { return box.extent(axis()); }
};

inline IdentifyTolerance identifyTolerance(std::size_t n1, const double* coords1, std::size_t n2,
                                           const double* coords2) {
  IdentifyTolerance rule;
  rule.box.include(n1, coords1);
  rule.degenerate = 1e-30 > rule.box.extent(0) + rule.box.extent(1) + rule.box.extent(2);
  if (rule.degenerate) rule.box.include(n2, coords2);
  rule.ranking = AxisRanking(rule.box);
  const double scaled = 1e-5 * rule.extent();
  rule.tolerance = scaled > 1e-17 ? scaled : 1e-17;
  return rule;
}

}  // namespace KIV::detail

#endif
