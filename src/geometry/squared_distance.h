#ifndef KIV_SRC_GEOMETRY_SQUARED_DISTANCE_H
#define KIV_SRC_GEOMETRY_SQUARED_DISTANCE_H

namespace KIV::detail {

// Squared distance of two points, q minus p, summed as (dy·dy + dx·dx) + dz·dz: tolerance tests
// and ties depend on the last bit, so every caller sums in this one order.
inline double squaredDistance(const double* p, const double* q) {
  const double dx = q[0] - p[0];
  const double dy = q[1] - p[1];
  const double dz = q[2] - p[2];
  return (dy * dy + dx * dx) + dz * dz;
}

// Asks for the cache line at address ahead of its use (a hint; nothing where the compiler has
// no way to say it).
inline void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace KIV::detail

#endif
