#ifndef KIV_SRC_GEOMETRY_POINT_KEYS_H
#define KIV_SRC_GEOMETRY_POINT_KEYS_H

#include "geometry/key_sort.h"

#include <cmath>
#include <cstddef>

// What the point-set functions key their sorts by: the coordinate an axis names, the range of a
// sample of keys, and whether the sort reports.
namespace KIV::detail {

// Offset of a coordinate within a point: axis 0 is x, 1 is y, every other value z.
inline int coordinateOffset(int axis) {
  return axis == 0 || axis == 1 ? axis : 2;
}

// Whether orderVertices writes its report, as decided at the first call of either point-set
// function that sorts.
bool orderVerticesReports();

// The smallest and largest of about a thousand evenly spaced values(i), NaNs passed over: range
// enough for the first distribution of a sort. lo > hi when none is a number.
template <class ValueOf>
void sampledRange(std::size_t n, ValueOf values, double& lo, double& hi) {
  constexpr std::size_t kSamples = 1024;
  const std::size_t step = n / kSamples + 1;
  lo = INFINITY;
  hi = -INFINITY;
  for (std::size_t i = 0; i < n; i += step) {
    const double value = values(i);
    lo = std::fmin(lo, value);
    hi = std::fmax(hi, value);
  }
}

}  // namespace KIV::detail

#endif
