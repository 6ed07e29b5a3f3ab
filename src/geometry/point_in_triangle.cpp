#include <kiv/mesh_algorithms.h>

// Boundary cases must come out the same on every build, so each product and difference is formed
// in one fixed order, and the file is compiled without contraction into fused multiply-adds.

namespace KIV {

namespace {

inline bool outside(double weight, double lower, double upper) {
  return lower > weight || weight > upper;
}

// The weight numerator / area is stored and tested. A degenerate triangle (area 0; an area that
// is not a number is not 0) has no weights: the test goes on, storing nothing, only when the
// numerator is 0 too, that is when p lies on the corners' line.
inline bool passes(double numerator, double area, double lower, double upper, double& weight) {
  if (area != 0.0) {
    weight = numerator / area;
    return !outside(weight, lower, upper);
  }
  return numerator == 0.0;
}

}  // namespace

bool MeshAlgorithms::isPointInTriangle(double* const p, double* const a, double* const b,
                                       double* const c, double lower, double upper, double& u,
                                       double& v, double& w) {
  const double x = p[0], y = p[1];
  const double area = (b[1] - c[1]) * (a[0] - c[0]) - (b[0] - c[0]) * (a[1] - c[1]);
  const double areaA = (b[0] - x) * (c[1] - y) - (b[1] - y) * (c[0] - x);
  if (!passes(areaA, area, lower, upper, u)) return false;
  const double areaB = (a[1] - y) * (c[0] - x) - (a[0] - x) * (c[1] - y);
  if (!passes(areaB, area, lower, upper, v)) return false;
  w = (1.0 - u) - v;
  return !outside(w, lower, upper);
}

}  // namespace KIV
