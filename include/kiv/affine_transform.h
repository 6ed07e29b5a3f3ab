#ifndef KIV_AFFINE_TRANSFORM_H
#define KIV_AFFINE_TRANSFORM_H

/// @file
/// Three-dimensional affine transforms.

#include <kiv/export.h>

#include <iosfwd>
#include <vector>

namespace KIV {

class AffineTransform_impl;

/// A three-dimensional affine map p -> M p + t on column vectors, M a 3x3 matrix of doubles
/// (row r gives output coordinate r) and t a translation. Instances live on the heap only: the
/// create... factories return a transform the caller owns and hands back to destroy.
///
/// Every operation that changes the transform applies its elementary map after the one already
/// held, so that afterwards p -> E(old(p)). Points and vectors are arrays of three coordinates,
/// one point after another; angles are in radians.
///
/// All arithmetic is in double, in a fixed order, never fused, so the results are the same bit for
/// bit on every build and every platform. Rotation angles go through the library's own correctly
/// rounded sine, cosine and arc tangent, not the C library's, whose last bit differs from one
/// platform to another.
class KIV_API AffineTransform {
public:
  /// The identity.
  static AffineTransform* create();
  /// From a row-major homogeneous 4x4 matrix: columns 0 to 2 of rows 0 to 2 become M, column 3
  /// becomes t. Row 3 is not read.
  static AffineTransform* create(const double (*matrix)[4]);

  ///@{
  /// The identity followed by one elementary map. A rotation axis or mirror normal of (nearly)
  /// zero length gives the identity.
  static AffineTransform* createTranslation(const double* vector);
  static AffineTransform* createScaling(const double* factors);
  static AffineTransform* createScaling(const double* factors, const double* fixedPoint);
  static AffineTransform* createRotation(const double* axis, double angle);
  static AffineTransform* createRotation(const double* axis, double angle,
                                         const double* pointOnAxis);
  static AffineTransform* createReflection(const double* normal);
  static AffineTransform* createReflection(const double* normal, const double* pointOnPlane);
  ///@}

  /// Releases a transform made by a factory; null is ignored.
  static void destroy(AffineTransform* transform);

  AffineTransform(const AffineTransform&) = delete;
  AffineTransform& operator=(const AffineTransform&) = delete;

  /// M row by row, and t.
  void get(double (*matrix)[3], double* translation);
  /// The homogeneous matrix: rows 0 to 2 are (M row, t component), row 3 is (0, 0, 0, 1).
  void get(double (*matrix)[4]);

  ///@{
  /// Transforms coordinates in place: points when translate is true (M p + t), direction vectors
  /// (M v) when it is false. Float coordinates are widened, transformed in double and rounded
  /// once. The vector overloads return false, changing nothing, when the size is not a multiple
  /// of 3; the others always return true.
  bool apply(std::vector<float>& coordinates, bool translate) const;
  bool apply(std::vector<double>& coordinates, bool translate) const;
  bool apply(unsigned int count, float* const coordinates, bool translate) const;
  bool apply(unsigned int count, double* const coordinates, bool translate) const;
  bool apply(float* const point, bool translate) const;
  bool apply(double* const point, bool translate) const;
  ///@}

  ///@{
  /// Composition with an elementary map. The overloads with a point perform the map about that
  /// point instead of the origin. Rotations are right-handed about the axis direction; rotate and
  /// reflect return false, changing nothing, when the axis or normal is (nearly) zero (the
  /// variants about a point then leave t recomputed as (t - p) + p).
  bool translate(const double* vector);
  bool scale(const double* factors);
  bool scale(const double* factors, const double* fixedPoint);
  bool rotate(const double* axis, double angle);
  bool rotate(const double* axis, double angle, const double* pointOnAxis);
  bool reflect(const double* normal);
  bool reflect(const double* normal, const double* pointOnPlane);
  ///@}

  /// Turns about the line through p1 and p2 by the angle that carries the half-plane of a onto
  /// the half-plane of b. False, changing nothing, when p1 and p2 (nearly) coincide. The four
  /// arrays are only read.
  bool rotateAboutAxis(double* const p1, double* const p2, double* const a, double* const b);

  /// Replaces the transform by its inverse; false, changing nothing, when the determinant's
  /// magnitude is below 10 times the smallest normalised double.
  bool invert();
  /// Replaces the transform T by T^n; n = 0 gives the identity. False, changing nothing, only
  /// when n < 0 and the transform cannot be inverted.
  bool power(int n);

  /// The determinant of M. It is maintained as the transform changes where that is cheap, so it
  /// can be the exact value of the composition (1.0 after rotations of a fresh transform, say)
  /// rather than a recomputation from M's elements. Not safe to call concurrently on one instance.
  double determinant() const;
  /// True when M is the unit matrix and t zero, each element within 100 times the smallest
  /// normalised double.
  bool isIdentity() const;
  bool isDirect() const;    ///< determinant() > 0
  bool isSingular() const;  ///< determinant() == 0, exactly

private:
  explicit AffineTransform(AffineTransform_impl* impl = nullptr);
  ~AffineTransform();

  friend KIV_API std::ostream& operator<<(std::ostream& out, const AffineTransform& transform);

  AffineTransform_impl* m_impl;
};

/// Writes M as three lines, each value in a field of width 18 with the stream's fill, format and
/// precision, each line ended by std::endl. The translation is not written.
KIV_API std::ostream& operator<<(std::ostream& out, const AffineTransform& transform);

}  // namespace KIV

#endif
