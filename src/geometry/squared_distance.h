#ifndef KIV_SRC_GEOMETRY_SQUARED_DISTANCE_H
#define KIV_SRC_GEOMETRY_SQUARED_DISTANCE_H

#include <cfloat>
#include <cstddef>

namespace KIV::detail {

// Squared distance of two points, q minus p, summed as (dy·dy + dx·dx) + dz·dz: tolerance tests
// and ties depend on the last bit, so every caller sums in this one order.
inline double squaredDistance(const double* p, const double* q) {
  const double dx = q[0] - p[0];
  const double dy = q[1] - p[1];
  const double dz = q[2] - p[2];
  return (dy * dy + dx * dx) + dz * dz;
}

// Of candidates 0 ... count - 1, whose squared distances squaredDistanceOf(r) gives, the earliest
// of the smallest below tol2 (an exact hit ends the scan), or -1 when none is: the rule for ties
// that every plain scan of the sweep keeps.
template <class SquaredDistanceOf>
std::ptrdiff_t nearestBelow(std::size_t count, double tol2, SquaredDistanceOf squaredDistanceOf) {
  std::ptrdiff_t found = -1;
  double best = DBL_MAX;
  for (std::size_t r = 0; r < count; ++r) {
    const double d2 = squaredDistanceOf(r);
    if (d2 < tol2 && d2 < best) {
      best = d2;
      found = static_cast<std::ptrdiff_t>(r);
      if (d2 == 0.0) break;
    }
  }
  return found;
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
