#ifndef KIV_SRC_GEOMETRY_AFFINE_TRANSFORM_IMPL_H
#define KIV_SRC_GEOMETRY_AFFINE_TRANSFORM_IMPL_H

#include <cstddef>

namespace KIV {

// The state behind an AffineTransform handle and the algebra on it. The two caches only save
// work: the determinant is kept up to date where an operation changes it by a known factor, and
// the identity flag remembers that the transform was made as the identity.
class AffineTransform_impl {
public:
  AffineTransform_impl();

  void setIdentity();
  void setFromHomogeneous(const double (*matrix)[4]);

  bool translate(const double* vector);
  bool scale(const double* factors);
  bool scale(const double* factors, const double* fixedPoint);
  bool rotate(const double* axis, double angle);
  bool rotate(const double* axis, double angle, const double* pointOnAxis);
  bool reflect(const double* normal);
  bool reflect(const double* normal, const double* pointOnPlane);
  bool rotateAboutAxis(const double* p1, const double* p2, const double* a, const double* b);
  bool invert();
  bool power(int n);

  double determinant();
  bool isIdentity() const;

  // Transforms count points (or vectors, without the translation) in place.
  void apply(double* coordinates, std::size_t count, bool translate) const;
  void apply(float* coordinates, std::size_t count, bool translate) const;

  double m_matrix[3][3];
  double m_translation[3];
  bool m_determinantKnown;
  double m_determinant;
  bool m_identityKnown;
  bool m_identity;

private:
  // This transform becomes (linear, translation) applied after it. The caches are left to the
  // caller, apart from the identity flag, which every composition clears.
  void compose(const double (*linear)[3], const double* translation);
  void store(const double (*matrix)[3], const double* translation);
  // Performs operation about the point p instead of the origin: t - p, the operation, t + p.
  template <class Operation>
  bool aboutPoint(const double* p, Operation operation);
};

}  // namespace KIV

#endif
