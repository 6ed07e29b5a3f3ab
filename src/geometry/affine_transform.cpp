/*
 * Public face of the affine transform: each object owns one implementation object and hands the
 * arithmetic to it. The factories return heap objects that the caller releases through destroy().
 * Points are stored as consecutive x, y, z values and are transformed in place; with translate
 * false only the 3x3 matrix acts on them, which suits directions. The remaining methods change the
 * transform, copy it out or classify it by its determinant.
 */
#include <kiv/affine_transform.h>

#include "geometry/affine_transform_impl.h"

#include <iomanip>
#include <ostream>

namespace KIV {
namespace {

// The factories start from the identity and ignore the operation's result: a degenerate axis or
// normal leaves the identity.
template <class Operation>
AffineTransform* createFrom(Operation operation) {
  // The operation runs before this returns, so the factories' lambdas can capture their arguments
  // by reference.
  AffineTransform* transform = AffineTransform::create();
  operation(*transform);
  return transform;
}

template <typename Coordinate>
bool applyToVector(const AffineTransform_impl& impl, std::vector<Coordinate>& coordinates,
                   bool translate) {
  // A length that is not a multiple of 3 is refused before anything is changed: 7 values give
  // false, 6 are two points. An empty vector succeeds with nothing to do.
  if (coordinates.size() % 3 != 0) return false;
  impl.apply(coordinates.data(), coordinates.size() / 3, translate);
  return true;
}

}  // namespace

// Takes ownership of impl, which the destructor deletes; a null pointer gets a default
// implementation, so m_impl is not null after construction.
AffineTransform::AffineTransform(AffineTransform_impl* impl)
    : m_impl(impl != nullptr ? impl : new AffineTransform_impl) {}

AffineTransform::~AffineTransform() {
  delete m_impl;
}

AffineTransform* AffineTransform::create() {
  return new AffineTransform;
}

AffineTransform* AffineTransform::create(const double (*matrix)[4]) {
  AffineTransform* transform = create();
  transform->m_impl->setFromHomogeneous(matrix);
  return transform;
}

AffineTransform* AffineTransform::createTranslation(const double* vector) {
  return createFrom([&](AffineTransform& t) { t.translate(vector); });
}

AffineTransform* AffineTransform::createScaling(const double* factors) {
  return createFrom([&](AffineTransform& t) { t.scale(factors); });
}

AffineTransform* AffineTransform::createScaling(const double* factors, const double* fixedPoint) {
  return createFrom([&](AffineTransform& t) { t.scale(factors, fixedPoint); });
}

AffineTransform* AffineTransform::createRotation(const double* axis, double angle) {
  return createFrom([&](AffineTransform& t) { t.rotate(axis, angle); });
}

AffineTransform* AffineTransform::createRotation(const double* axis, double angle,
                                                 const double* pointOnAxis) {
  return createFrom([&](AffineTransform& t) { t.rotate(axis, angle, pointOnAxis); });
}

AffineTransform* AffineTransform::createReflection(const double* normal) {
  return createFrom([&](AffineTransform& t) { t.reflect(normal); });
}

AffineTransform* AffineTransform::createReflection(const double* normal,
                                                   const double* pointOnPlane) {
  return createFrom([&](AffineTransform& t) { t.reflect(normal, pointOnPlane); });
}

void AffineTransform::destroy(AffineTransform* transform) {
  delete transform;
}

// Row r of the matrix, together with translation[r], yields output coordinate r; translation must
// have room for three values.
void AffineTransform::get(double (*matrix)[3], double* translation) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) matrix[r][c] = m_impl->m_matrix[r][c];
    translation[r] = m_impl->m_translation[r];
  }
}

// Fills a 4x4 matrix for column vectors, with the translation in the last column. An identity
// matrix with translation (5, 6, 7) gives the rows 1 0 0 5, 0 1 0 6, 0 0 1 7 and 0 0 0 1.
void AffineTransform::get(double (*matrix)[4]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) matrix[r][c] = m_impl->m_matrix[r][c];
    matrix[r][3] = m_impl->m_translation[r];
    // Here r serves as the column index, clearing the first three values of the bottom row.
    matrix[3][r] = 0.0;
  }
  matrix[3][3] = 1.0;
}

bool AffineTransform::apply(std::vector<float>& coordinates, bool translate) const {
  return applyToVector(*m_impl, coordinates, translate);
}

bool AffineTransform::apply(std::vector<double>& coordinates, bool translate) const {
  return applyToVector(*m_impl, coordinates, translate);
}

// The count is in points, not values, so coordinates must hold 3 * count floats; nothing here can
// check that, and the result is always true. The sums are done in double and rounded to float once
// per coordinate.
bool AffineTransform::apply(unsigned int count, float* const coordinates, bool translate) const {
  m_impl->apply(coordinates, count, translate);
  return true;
}

bool AffineTransform::apply(unsigned int count, double* const coordinates, bool translate) const {
  m_impl->apply(coordinates, count, translate);
  return true;
}

bool AffineTransform::apply(float* const point, bool translate) const {
  return apply(1, point, translate);
}

bool AffineTransform::apply(double* const point, bool translate) const {
  return apply(1, point, translate);
}

bool AffineTransform::translate(const double* vector) {
  return m_impl->translate(vector);
}

bool AffineTransform::scale(const double* factors) {
  return m_impl->scale(factors);
}

bool AffineTransform::scale(const double* factors, const double* fixedPoint) {
  return m_impl->scale(factors, fixedPoint);
}

// Passes on the result that createRotation drops, so call this on a created transform when a
// failed rotation must be noticed.
bool AffineTransform::rotate(const double* axis, double angle) {
  return m_impl->rotate(axis, angle);
}

bool AffineTransform::rotate(const double* axis, double angle, const double* pointOnAxis) {
  return m_impl->rotate(axis, angle, pointOnAxis);
}

bool AffineTransform::reflect(const double* normal) {
  return m_impl->reflect(normal);
}

bool AffineTransform::reflect(const double* normal, const double* pointOnPlane) {
  return m_impl->reflect(normal, pointOnPlane);
}

bool AffineTransform::rotateAboutAxis(double* const p1, double* const p2, double* const a,
                                      double* const b) {
  return m_impl->rotateAboutAxis(p1, p2, a, b);
}

bool AffineTransform::invert() {
  return m_impl->invert();
}

bool AffineTransform::power(int n) {
  return m_impl->power(n);
}

double AffineTransform::determinant() const {
  return m_impl->determinant();
}

bool AffineTransform::isIdentity() const {
  return m_impl->isIdentity();
}

// A positive determinant means that orientation is kept: scaling by (-1, 1, 1) has determinant -1
// and is not direct, while (-1, -1, 1) has 1 and is. A singular transform is not direct either.
bool AffineTransform::isDirect() const {
  return determinant() > 0.0;
}

// The comparison is exact, without a tolerance, so a tiny nonzero determinant counts as regular.
bool AffineTransform::isSingular() const {
  return determinant() == 0.0;
}

// Prints only the rows of the 3x3 matrix; the translation is not part of the output.
std::ostream& operator<<(std::ostream& out, const AffineTransform& transform) {
  for (const auto& row : transform.m_impl->m_matrix) {
    // The width applies to the next insertion only, so it is set again for each value; the
    // precision stays that of the stream.
    for (double value : row) out << std::setw(18) << value;
    out << std::endl;
  }
  return out;
}

}  // namespace KIV
