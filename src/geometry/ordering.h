#ifndef KIV_SRC_GEOMETRY_ORDERING_H
#define KIV_SRC_GEOMETRY_ORDERING_H

#include "geometry/key_sort.h"

#include <cstddef>
#include <vector>

namespace KIV::Geometry {

// Offset of a coordinate within a point: axis 0 is x, 1 is y, every other value z.
inline int coordinateOffset(int axis) {
  return axis == 0 || axis == 1 ? axis : 2;
}

// orderVertices, reports included, handing back its keys in sorted order as well (the plane
// sweep walks them instead of reaching into the point array).
KeySort orderVerticesKeyed(std::size_t n, const double* coords, int axis, std::vector<int>& order);

}  // namespace KIV::Geometry

#endif
