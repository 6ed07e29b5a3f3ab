#ifndef KIV_SRC_GEOMETRY_SQUARED_DISTANCE_H
#define KIV_SRC_GEOMETRY_SQUARED_DISTANCE_H

namespace KIV::Geometry {

// Squared distance of two points, q minus p, summed as (dy·dy + dx·dx) + dz·dz: tolerance tests
// and ties depend on the last bit, so every caller sums in this one order.
inline double squaredDistance(const double* p, const double* q) {
  const double dx = q[0] - p[0];
  const double dy = q[1] - p[1];
  const double dz = q[2] - p[2];
  return (dy * dy + dx * dx) + dz * dz;
}

// Asks for the cache line of a point that the sweep will reach shortly.
inline void prefetch(const double* point) {
#if defined(__GNUC__)
  __builtin_prefetch(point);
#else
  (void)point;
#endif
}

}  // namespace KIV::Geometry

#endif
