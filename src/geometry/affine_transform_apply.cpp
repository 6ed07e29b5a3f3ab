#include "geometry/affine_transform_impl.h"

#include <algorithm>

namespace KIV {
namespace {

// One pass over the points, each output ((m_r0 x + m_r1 y) + m_r2 z) (+ t_r) from the point's
// own input, so the loop is safe in place and the compiler vectorises it across points without
// changing the order of any sum. The elements are copied to locals first: the stores through
// coordinates could otherwise alias the matrix and force a reload per point.
template <bool Translate>
void transform(const AffineTransform_impl& impl, double* coordinates, std::size_t count) {
  const double m00 = impl.m_matrix[0][0], m01 = impl.m_matrix[0][1], m02 = impl.m_matrix[0][2];
  const double m10 = impl.m_matrix[1][0], m11 = impl.m_matrix[1][1], m12 = impl.m_matrix[1][2];
  const double m20 = impl.m_matrix[2][0], m21 = impl.m_matrix[2][1], m22 = impl.m_matrix[2][2];
  const double t0 = impl.m_translation[0], t1 = impl.m_translation[1], t2 = impl.m_translation[2];
  for (std::size_t i = 0; i < 3 * count; i += 3) {
    const double x = coordinates[i];
    const double y = coordinates[i + 1];
    const double z = coordinates[i + 2];
    double r0 = (m00 * x + m01 * y) + m02 * z;
    double r1 = (m10 * x + m11 * y) + m12 * z;
    double r2 = (m20 * x + m21 * y) + m22 * z;
    if (Translate) {
      r0 += t0;
      r1 += t1;
      r2 += t2;
    }
    coordinates[i] = r0;
    coordinates[i + 1] = r1;
    coordinates[i + 2] = r2;
  }
}

// Floats are widened a block at a time into doubles, transformed by the double loop and rounded
// back. Widening is exact, so the results are those of the double arithmetic rounded once; and
// the two conversions over contiguous values vectorise far better than converting inside the
// point loop, where every shuffled operand would need a conversion of its own.
template <bool Translate>
void transform(const AffineTransform_impl& impl, float* coordinates, std::size_t count) {
  constexpr std::size_t kBlock = 128;  // points; the block stays in the first-level cache
  double block[3 * kBlock];
  for (std::size_t done = 0; done < count; done += kBlock) {
    const std::size_t n = std::min(kBlock, count - done);
    float* const points = coordinates + 3 * done;
    std::copy(points, points + 3 * n, block);
    transform<Translate>(impl, block, n);
    for (std::size_t i = 0; i < 3 * n; ++i) points[i] = static_cast<float>(block[i]);
  }
}

template <typename Coordinate>
void transform(const AffineTransform_impl& impl, Coordinate* coordinates, std::size_t count,
               bool translate) {
  if (translate) {
    transform<true>(impl, coordinates, count);
  } else {
    transform<false>(impl, coordinates, count);
  }
}

}  // namespace

void AffineTransform_impl::apply(double* coordinates, std::size_t count, bool translate) const {
  transform(*this, coordinates, count, translate);
}

void AffineTransform_impl::apply(float* coordinates, std::size_t count, bool translate) const {
  transform(*this, coordinates, count, translate);
}

}  // namespace KIV
