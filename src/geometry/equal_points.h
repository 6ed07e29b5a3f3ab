#ifndef KIV_SRC_GEOMETRY_EQUAL_POINTS_H
#define KIV_SRC_GEOMETRY_EQUAL_POINTS_H

#include "geometry/sweep_point.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KIV::detail {

// The points of a search structure by their exact coordinates, so that a point with an equal
// partner (the common case: nodes that two meshes share) finds it in one probe of a hashed table.
// Where every coordinate involved is 0 or at least 2^-480 in magnitude, a squared distance of 0
// means equal coordinates (distinct ones differ by at least 2^-532, whose square is not 0), so
// the earliest equal point is the earliest of the smallest squared distance: the answer of the
// plain scan. Zeros of both signs count as equal, as their difference squares to 0.
class EqualPoints {
public:
  // Indexes points[0 ... count - 1] with finite coordinates by position.
  void build(const SweepPoint* points, std::size_t count);

  // Whether a squared distance of 0 between p and an indexed point means equal coordinates.
  bool decides(const double* p) const { return m_decides && plain(p); }

  // The earliest position holding p's coordinates when it lies in first ... last, else -1 (then
  // a later one may: the sweep never asks so, as points with p's sweep coordinate all lie in the
  // window of a point that has one).
  std::ptrdiff_t earliest(const double* p, std::uint32_t first, std::uint32_t last) const;

private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  static bool plain(const double* p);
  static std::uint64_t hash(const double* p);
  // The slot of p's coordinates: the one holding them, or the empty one where they would go.
  std::size_t slotOf(const double* p) const;

  const SweepPoint* m_points = nullptr;
  bool m_decides = false;
  std::size_t m_mask = 0;
  // The earliest position of each distinct point, kNone in empty slots.
  std::vector<std::uint32_t> m_slots;
};

}  // namespace KIV::detail

#endif
