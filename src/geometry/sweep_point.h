#ifndef KIV_SRC_GEOMETRY_SWEEP_POINT_H
#define KIV_SRC_GEOMETRY_SWEEP_POINT_H

namespace KIV::detail {

// A point as the sweep keeps it, copied out of its set in sweep order: its coordinates and its
// index in the set.
struct SweepPoint {
  double p[3];
  int index;
};

}  // namespace KIV::detail

#endif
