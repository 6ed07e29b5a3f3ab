// AffineTransform under random sequences of its operations on moderate, finite arguments: the
// matrix stays finite, a point taken through the transform and then through its inverse comes
// back within a tolerance scaled to the numbers involved, and the determinant's sign says what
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

void step(AffineTransform& t, Reader& in) {
  double a[3], b[3], c[3], d[3];
  switch (in.byte() % 9) {
    case 0: in.vector(a, 100); t.translate(a); break;
    case 1: in.vector(a, 3); t.scale(a); break;
    case 2: in.vector(a, 3); in.vector(b, 100); t.scale(a, b); break;
    case 3: in.vector(a, 1); t.rotate(a, in.number(7)); break;
    case 4: in.vector(a, 1); in.vector(b, 100); t.rotate(a, in.number(7), b); break;
    case 5: in.vector(a, 1); t.reflect(a); break;
    case 6: in.vector(a, 1); in.vector(b, 100); t.reflect(a, b); break;
    case 7: in.vector(a, 10); in.vector(b, 10); in.vector(c, 10); in.vector(d, 10); t.rotateAboutAxis(a, b, c, d); break;
    default: t.power(static_cast<int>(in.byte() % 5) - 2); break;
  }
}

// The largest magnitude among M, t and the point, the scale of the round-off to expect.
double magnitude(const double (*m)[4], const double* p) {
  double largest = 1;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) largest = std::max(largest, std::fabs(m[r][c]));
    largest = std::max(largest, std::fabs(p[r]));
  }
  return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  AffineTransform* t = AffineTransform::create();
  for (int i = 0; i < 8 && in.more(); ++i) step(*t, in);

  double m[4][4];
  t->get(m);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!std::isfinite(m[r][c])) __builtin_trap();
    }
  }
  const double det = t->determinant();
  if (!std::isfinite(det) || t->isDirect() != (det > 0) || t->isSingular() != (det == 0)) __builtin_trap();

  AffineTransform* inverse = AffineTransform::create(m);
  if (std::fabs(det) > 1e-6 && inverse->invert()) {
    double p[3] = {in.number(50), in.number(50), in.number(50)};
    const double original[3] = {p[0], p[1], p[2]};
    t->apply(p, true);
    inverse->apply(p, true);
    // Round-off grows with the size of the numbers and with the condition of M.
    const double tolerance = 1e-9 * magnitude(m, original) * magnitude(m, original) / std::min(1.0, std::fabs(det));
    for (int i = 0; i < 3; ++i) {
      if (!(std::fabs(p[i] - original[i]) <= tolerance)) __builtin_trap();
    }
  }
  AffineTransform::destroy(inverse);
  AffineTransform::destroy(t);
  return 0;
}
