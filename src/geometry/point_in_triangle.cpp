#include <kiv/mesh_algorithms.h>

namespace KIV {

// Boundary cases must come out the same on every build, so each product and difference is formed
// in one fixed order, and the file is compiled without contraction into fused multiply-adds.

namespace {

inline bool outside(double weight, double lower, double upper) {
  return lower > weight || weight > upper;
}

}  // namespace

bool MeshAlgorithms::isPointInTriangle(double* const p, double* const a, double* const b,
                                       double* const c, double lower, double upper, double& u,
                                       double& v, double& w) {
  const double x = p[0], y = p[1];
  const double area = (b[1] - c[1]) * (a[0] - c[0]) - (b[0] - c[0]) * (a[1] - c[1]);
  const bool degenerate = area == 0.0;

  const double areaA = (b[0] - x) * (c[1] - y) - (b[1] - y) * (c[0] - x);
  if (!degenerate) {
    u = areaA / area;
    if (outside(u, lower, upper)) return false;
  } else if (areaA != 0.0) {
    return false;
  }

  const double areaB = (a[1] - y) * (c[0] - x) - (a[0] - x) * (c[1] - y);
  if (!degenerate) {
    v = areaB / area;
    if (outside(v, lower, upper)) return false;
  } else if (areaB != 0.0) {
    return false;
  }

  w = (1.0 - u) - v;
  return !outside(w, lower, upper);
}

}  // namespace KIV
