/*
 * Keeps an affine map x' = M x + t and changes it in place, together with a cached determinant and
 * an identity flag. Translations, scalings, rotations and reflections act after the map already
 * held, so M and t are both multiplied from the left; rotations and reflections do this through
 * compose. The variants with a fixed point wrap the plain operation in aboutPoint, and
 * rotateAboutAxis first derives its angle from two points. Operations that need a direction or an
 * inverse return false when the axis, normal or determinant is too close to zero. The data members
 * are public, so code that writes elements directly must clear both known flags itself.
 */
#include "geometry/affine_transform_impl.h"

#include "numerics/square_root.h"
#include "numerics/trigonometry.h"

#include <cmath>
#include <limits>

namespace KIV {
namespace {

// Lengths and determinants below this count as zero. Both tolerances are absolute: they only
// catch values within a few multiples of the smallest normalised double of zero.
constexpr double kNearZero = 10 * std::numeric_limits<double>::min();
// Doubles next to 1 differ from it by about 1e-16, far more than this, so a diagonal element
// passes only when it is exactly 1.
constexpr double kIdentityTolerance = 100 * std::numeric_limits<double>::min();

constexpr double kNoTranslation[3] = {0.0, 0.0, 0.0};

double dot(const double* u, const double* v) {
  return (u[0] * v[0] + u[1] * v[1]) + u[2] * v[2];
}

double length(const double* v) {
  return detail::correctlyRoundedSqrt(dot(v, v));
}

void difference(const double* a, const double* b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

// v scaled by the reciprocal of its length; false when v is too short to have a direction.
bool unitVector(const double* v, double* u) {
  const double l = length(v);
  if (kNearZero > l) return false;
  const double reciprocal = 1.0 / l;
  for (int i = 0; i < 3; ++i) u[i] = v[i] * reciprocal;
  return true;
}

}  // namespace

AffineTransform_impl::AffineTransform_impl() {
  setIdentity();
}

void AffineTransform_impl::setIdentity() {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m_matrix[r][c] = r == c ? 1.0 : 0.0;
    m_translation[r] = 0.0;
  }
  m_determinantKnown = true;
  m_determinant = 1.0;
  m_identityKnown = true;
  m_identity = true;
}

// Reads three rows, with the translation in the fourth column; a fourth row is never looked at.
// The elements are arbitrary, so neither cache can be kept.
void AffineTransform_impl::setFromHomogeneous(const double (*matrix)[4]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m_matrix[r][c] = matrix[r][c];
    m_translation[r] = matrix[r][3];
  }
  m_determinantKnown = false;
  m_identityKnown = false;
}

// Leaves both caches alone, so each caller has to settle them.
void AffineTransform_impl::store(const double (*matrix)[3], const double* translation) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m_matrix[r][c] = matrix[r][c];
    m_translation[r] = translation[r];
  }
}

void AffineTransform_impl::compose(const double (*linear)[3], const double* translation) {
  // Built apart from the members, because each new element needs the old values of a whole column
  // and the shift needs the old translation.
  double matrix[3][3];
  double shift[3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      matrix[i][j] = (linear[i][0] * m_matrix[0][j] + linear[i][1] * m_matrix[1][j]) +
                     linear[i][2] * m_matrix[2][j];
    }
    shift[i] = dot(linear[i], m_translation) + translation[i];
  }
  store(matrix, shift);
  m_identityKnown = false;
}

// Shifting only the translation is enough, as the linear part does not depend on the origin. From
// the identity, scaling by 2 about (1, 0, 0) takes t.x through -1, -2 and -1, so x = 1 maps to 2 -
// 1 = 1 and stays fixed. The shift is undone when the operation fails too.
template <class Operation>
bool AffineTransform_impl::aboutPoint(const double* p, Operation operation) {
  for (int i = 0; i < 3; ++i) m_translation[i] -= p[i];
  const bool done = operation();
  for (int i = 0; i < 3; ++i) m_translation[i] += p[i];
  return done;
}

bool AffineTransform_impl::translate(const double* vector) {
  for (int i = 0; i < 3; ++i) m_translation[i] += vector[i];
  m_identityKnown = false;
  return true;
}

bool AffineTransform_impl::scale(const double* factors) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m_matrix[i][j] *= factors[i];
    m_translation[i] *= factors[i];
  }
  // Scaling the rows multiplies the determinant by the product of the factors: 2, 3 and 4 turn 1
  // into 24. An unknown determinant stays unknown and is computed on demand.
  if (m_determinantKnown) m_determinant *= (factors[1] * factors[0]) * factors[2];
  m_identityKnown = false;
  return true;
}

bool AffineTransform_impl::scale(const double* factors, const double* fixedPoint) {
  return aboutPoint(fixedPoint, [&] { return scale(factors); });
}

// Builds c I + (1 - c) u u^T plus s times the cross-product matrix of u. For the z axis and a
// quarter turn (c = 0, s = 1) this sends x to y. A too short axis returns before the transform is
// touched.
bool AffineTransform_impl::rotate(const double* axis, double angle) {
  const double c = detail::cosine(angle);
  const double s = detail::sine(angle);
  double u[3];
  if (!unitVector(axis, u)) return false;
  double rotation[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rotation[i][j] = ((1.0 - c) * u[i]) * u[j];
    rotation[i][i] += c;
  }
  rotation[0][1] -= s * u[2];
  rotation[1][0] += s * u[2];
  rotation[0][2] += s * u[1];
  rotation[2][0] -= s * u[1];
  rotation[1][2] -= s * u[0];
  rotation[2][1] += s * u[0];
  // A rotation has determinant 1, so the cached determinant stays as it is.
  compose(rotation, kNoTranslation);
  return true;
}

bool AffineTransform_impl::rotate(const double* axis, double angle, const double* pointOnAxis) {
  return aboutPoint(pointOnAxis, [&] { return rotate(axis, angle); });
}

// Uses the matrix I - 2 u u^T, which for the normal (0, 0, 1) is diag(1, 1, -1).
bool AffineTransform_impl::reflect(const double* normal) {
  double u[3];
  if (!unitVector(normal, u)) return false;
  double mirror[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) mirror[i][j] = (-2.0 * u[i]) * u[j];
    mirror[i][i] += 1.0;
  }
  compose(mirror, kNoTranslation);
  if (m_determinantKnown) m_determinant = -m_determinant;
  return true;
}

bool AffineTransform_impl::reflect(const double* normal, const double* pointOnPlane) {
  return aboutPoint(pointOnPlane, [&] { return reflect(normal); });
}

// Turns about the line from p1 to p2 by the angle that brings a into the half-plane of b. With p1
// at the origin, the axis along z, a = (1, 0, 5) and b = (0, 2, 7), the arguments are 2 and 35 - 5
// * 7 = 0, a quarter turn; the heights 5 and 7 drop out.
bool AffineTransform_impl::rotateAboutAxis(const double* p1, const double* p2, const double* a,
                                           const double* b) {
  double d[3];
  difference(p2, p1, d);
  const double l = length(d);
  if (kNearZero > l) return false;
  double u[3];
  for (int i = 0; i < 3; ++i) u[i] = d[i] / l;
  double fromA[3];
  double fromB[3];
  difference(a, p1, fromA);
  difference(b, p1, fromB);
  const double cross[3] = {fromA[1] * fromB[2] - fromA[2] * fromB[1],
                           fromA[2] * fromB[0] - fromA[0] * fromB[2],
                           fromA[0] * fromB[1] - fromA[1] * fromB[0]};
  // The signed angle between the parts of A and B perpendicular to the axis; 0 when either lies
  // on the axis.
  const double angle =
      detail::arcTangent2(dot(u, cross), dot(fromA, fromB) - dot(u, fromA) * dot(u, fromB));
  // The inner rotation only fails when the axis length overflowed and u collapsed to zero.
  return aboutPoint(p1, [&] { return rotate(u, angle); });
}

double AffineTransform_impl::determinant() {
  if (!m_determinantKnown) {
    const double a = m_matrix[0][0], b = m_matrix[0][1], c = m_matrix[0][2];
    const double d = m_matrix[1][0], e = m_matrix[1][1], f = m_matrix[1][2];
    const double g = m_matrix[2][0], h = m_matrix[2][1], i = m_matrix[2][2];
    m_determinant = ((((a * e * i + b * f * g) + c * d * h) - c * e * g) - d * b * i) - a * f * h;
    m_determinantKnown = true;
  }
  return m_determinant;
}

bool AffineTransform_impl::invert() {
  const double det = determinant();
  if (kNearZero > std::fabs(det)) return false;
  const double r = 1.0 / det;
  const double a = m_matrix[0][0], b = m_matrix[0][1], c = m_matrix[0][2];
  const double d = m_matrix[1][0], e = m_matrix[1][1], f = m_matrix[1][2];
  const double g = m_matrix[2][0], h = m_matrix[2][1], i = m_matrix[2][2];
  const double inverse[3][3] = {{r * (e * i - f * h), r * (c * h - b * i), r * (b * f - c * e)},
                                {r * (f * g - d * i), r * (a * i - c * g), r * (c * d - a * f)},
                                {r * (d * h - e * g), r * (b * g - a * h), r * (a * e - b * d)}};
  double shift[3];
  // Solving x' = M x + t for x gives the translation -(inverse of M) t, so the inverse must be
  // complete first.
  for (int k = 0; k < 3; ++k) shift[k] = -dot(inverse[k], m_translation);
  store(inverse, shift);
  // determinant() has already set the known flag. The identity flag may stay too, since the
  // identity is its own inverse.
  m_determinant = r;
  return true;
}

// Composes repeatedly with a copy, since compose changes this object. The object already holds the
// first power, so n = 3 takes 2 steps, while n = -2 takes 3 steps of the inverse, the first of
// which cancels the start. A singular matrix fails on the copy and leaves this object unchanged.
bool AffineTransform_impl::power(int n) {
  if (isIdentity()) return true;
  if (n == 0) {
    setIdentity();
    return true;
  }
  AffineTransform_impl step = *this;
  if (n < 0 && !step.invert()) return false;
  // In 64 bits, so that 1 - INT_MIN does not overflow.
  const long long count = n > 0 ? n - 1LL : 1LL - n;
  for (long long k = 0; k < count; ++k) compose(step.m_matrix, step.m_translation);
  if (count > 0) m_determinantKnown = false;
  return true;
}

// Only setIdentity sets the known flag; otherwise the elements are compared on each call and the
// result is not cached. A NaN element fails the comparison, so it gives false.
bool AffineTransform_impl::isIdentity() const {
  if (m_identityKnown) return m_identity;
  const auto small = [](double x) {
    return std::fabs(x) < kIdentityTolerance;
  };
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (!small(r == c ? m_matrix[r][c] - 1.0 : m_matrix[r][c])) return false;
    }
    if (!small(m_translation[r])) return false;
  }
  return true;
}

}  // namespace KIV
