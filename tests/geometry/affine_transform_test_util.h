/*
 * Lets the tests handle library transforms as owned values and compare them with ==. A unique_ptr
 * gives each transform back through AffineTransform::destroy, fromHomogeneous builds one from a
 * std::array matrix, and homogeneous copies its state out again, so whole matrices can be compared
 * before and after an operation.
 */
#ifndef KIV_TESTS_GEOMETRY_AFFINE_TRANSFORM_TEST_UTIL_H
#define KIV_TESTS_GEOMETRY_AFFINE_TRANSFORM_TEST_UTIL_H

#include <kiv/affine_transform.h>

#include <array>
#include <memory>

namespace KIV::affine_test {

struct DestroyTransform {
  void operator()(AffineTransform* transform) const { AffineTransform::destroy(transform); }
};
using Transform = std::unique_ptr<AffineTransform, DestroyTransform>;

using Matrix4 = std::array<std::array<double, 4>, 4>;
using Point = std::array<double, 3>;

inline Matrix4 homogeneous(AffineTransform& transform) {
  double m[4][4];
  transform.get(m);
  Matrix4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m[r][c];
  return out;
}

inline Transform fromHomogeneous(const Matrix4& matrix) {
  double m[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = matrix[r][c];
  return Transform(AffineTransform::create(m));
}

// The linear part diag(d0, d1, d2) with translation t.
inline Matrix4 diagonal(double d0, double d1, double d2, Point t = {0, 0, 0}) {
  return {{{d0, 0, 0, t[0]}, {0, d1, 0, t[1]}, {0, 0, d2, t[2]}, {0, 0, 0, 1}}};
}

// The point is taken by value, so the caller's own stays unchanged; the flag returned by apply is
// dropped.
inline Point applied(const AffineTransform& transform, Point p, bool translate = true) {
  transform.apply(p.data(), translate);
  return p;
}

}  // namespace KIV::affine_test

#endif
