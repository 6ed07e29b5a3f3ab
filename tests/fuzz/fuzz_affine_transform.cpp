// AffineTransform under random sequences of its operations on moderate, finite arguments: the
// matrix stays finite, a point taken through the transform and then through its inverse comes
// back within the round-off that the two maps' norms allow, and the determinant's sign says what
// isDirect says.
#include <kiv/affine_transform.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using KIV::AffineTransform;

// Reads the input as a stream of small numbers; past its end everything is 0.
class Reader {
public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // A value in [-range, range] in steps of range / 127.
  double number(double range) { return (static_cast<int>(byte()) - 128) * range / 127.0; }
  void vector(double* v, double range) {
    for (int i = 0; i < 3; ++i) v[i] = number(range);
  }

private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// One power at most: powers of powers reach the limits of double from moderate arguments.
void step(AffineTransform& t, Reader& in, bool& powered) {
  double a[3], b[3], c[3], d[3];
  switch (in.byte() % 9) {
    case 0:
      in.vector(a, 100);
      t.translate(a);
      break;
    case 1:
      in.vector(a, 3);
      t.scale(a);
      break;
    case 2:
      in.vector(a, 3);
      in.vector(b, 100);
      t.scale(a, b);
      break;
    case 3:
      in.vector(a, 1);
      t.rotate(a, in.number(7));
      break;
    case 4:
      in.vector(a, 1);
      in.vector(b, 100);
      t.rotate(a, in.number(7), b);
      break;
    case 5:
      in.vector(a, 1);
      t.reflect(a);
      break;
    case 6:
      in.vector(a, 1);
      in.vector(b, 100);
      t.reflect(a, b);
      break;
    case 7:
      in.vector(a, 10);
      in.vector(b, 10);
      in.vector(c, 10);
      in.vector(d, 10);
      t.rotateAboutAxis(a, b, c, d);
      break;
    default: {
      const int n = static_cast<int>(in.byte() % 5) - 2;
      if (!powered) t.power(n);
      powered = true;
    }
  }
}

// Largest row sum of |M| (the infinity norm), and the largest |t| component.
void norms(const double (*m)[4], double& matrix, double& translation) {
  matrix = 0;
  translation = 0;
  for (int r = 0; r < 3; ++r) {
    matrix = std::max(matrix, std::fabs(m[r][0]) + std::fabs(m[r][1]) + std::fabs(m[r][2]));
    translation = std::max(translation, std::fabs(m[r][3]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  AffineTransform* t = AffineTransform::create();
  bool powered = false;
  for (int i = 0; i < 8 && in.more(); ++i) step(*t, in, powered);

  double m[4][4];
  t->get(m);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!std::isfinite(m[r][c])) __builtin_trap();
    }
  }
  const double det = t->determinant();
  if (!std::isfinite(det) || t->isDirect() != (det > 0) || t->isSingular() != (det == 0))
    __builtin_trap();

  // The round trip is only meaningful where M is well conditioned: its determinant not lost in
  // the round-off of its own elements (relative to the cube of its norm).
  double normM, normT;
  norms(m, normM, normT);
  AffineTransform* inverse = AffineTransform::create(m);
  if (std::fabs(det) > 1e-6 * normM * normM * normM && inverse->invert()) {
    double p[3] = {in.number(50), in.number(50), in.number(50)};
    const double original[3] = {p[0], p[1], p[2]};
    t->apply(p, true);
    inverse->apply(p, true);
    // The round trip loses what round-off in each map loses, magnified by the inverse: a bound
    // from the norms of both maps (an ill-conditioned M makes it wide, as it must).
    double inverseMatrix[4][4], normInverse, normInverseT;
    inverse->get(inverseMatrix);
    norms(inverseMatrix, normInverse, normInverseT);
    const double magnitude =
        std::max({std::fabs(original[0]), std::fabs(original[1]), std::fabs(original[2])});
    const double tolerance =
        1e-13 * (normInverse * (normM * magnitude + normT) + normInverseT) + 1e-300;
    for (int i = 0; i < 3; ++i) {
      if (!(std::fabs(p[i] - original[i]) <= tolerance)) __builtin_trap();
    }
  }
  AffineTransform::destroy(inverse);
  AffineTransform::destroy(t);
  return 0;
}
