// Prints one hash of the results of 10^4 random compositions of affine transforms and their
// applications to points, through the library's public interface. The arguments come from a
// fixed seed and a portable generator, so the program built for Linux and for Windows must print
// the same line: CI compares the two (scripts/compare-legs.sh). Rotations take angles of a turn,
// whole degrees, multiples of pi/2 and far angles, so every path of the sine and cosine is used;
// rotations about an axis through two points use the arc tangent.
#include <kiv/affine_transform.h>

#include "numerics/random_doubles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using KIV::AffineTransform;
using KIV::Test::RandomDoubles;

constexpr int kCompositions = 10000;

// FNV-1a, 64 bits, over the bytes of every result.
class Hash {
public:
  template <typename T>
  void add(const T* values, std::size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (std::size_t i = 0; i < count * sizeof(T); ++i) {
      m_value = (m_value ^ bytes[i]) * 0x100000001B3u;
    }
  }
  std::uint64_t value() const { return m_value; }

private:
  std::uint64_t m_value = 0xCBF29CE484222325u;
};

class Composer {
public:
  explicit Composer(Hash& hash) : m_hash(hash) {}

  void run() {
    for (int i = 0; i < kCompositions; ++i) {
      AffineTransform* t = create();
      const int steps = 1 + static_cast<int>(m_random.next() % 4);
      for (int s = 0; s < steps; ++s) compose(*t);
      record(*t);
      AffineTransform::destroy(t);
    }
  }

private:
  void vector(double* v) {
    for (int i = 0; i < 3; ++i) v[i] = m_random.uniform(-10, 10);
  }

  double angle() {
    constexpr double kPi = 3.141592653589793;
    switch (m_random.next() % 4) {
      case 0:
        return m_random.uniform(-2 * kPi, 2 * kPi);
      case 1:
        return static_cast<double>(m_random.next() % 721) * (kPi / 180) - 2 * kPi;
      case 2:
        return static_cast<double>(static_cast<int>(m_random.next() % 17) - 8) * (kPi / 2);
      default:
        return m_random.withExponent(0, 200);
    }
  }

  AffineTransform* create() {
    double v[3], p[3];
    vector(v);
    vector(p);
    switch (m_random.next() % 5) {
      case 0:
        return AffineTransform::create();
      case 1:
        return AffineTransform::createTranslation(v);
      case 2:
        return AffineTransform::createScaling(v, p);
      case 3:
        return AffineTransform::createRotation(v, angle(), p);
      default:
        return AffineTransform::createReflection(v, p);
    }
  }

  void compose(AffineTransform& t) {
    double v[3], p[3], a[3], b[3];
    vector(v);
    vector(p);
    vector(a);
    vector(b);
    bool result = true;
    switch (m_random.next() % 8) {
      case 0:
        result = t.translate(v);
        break;
      case 1:
        result = t.scale(v, p);
        break;
      case 2:
        result = t.rotate(v, angle());
        break;
      case 3:
        result = t.rotate(v, angle(), p);
        break;
      case 4:
        result = t.reflect(v, p);
        break;
      case 5:
        result = t.rotateAboutAxis(v, p, a, b);
        break;
      case 6:
        result = t.invert();
        break;
      default:
        result = t.power(static_cast<int>(m_random.next() % 7) - 3);
        break;
    }
    m_hash.add(&result, 1);
  }

  void record(AffineTransform& t) {
    double m[4][4];
    t.get(m);
    m_hash.add(&m[0][0], 16);
    const double d = t.determinant();
    const bool flags[3] = {t.isIdentity(), t.isDirect(), t.isSingular()};
    m_hash.add(&d, 1);
    m_hash.add(flags, 3);
    std::vector<double> points(12);
    for (double& c : points) c = m_random.uniform(-100, 100);
    std::vector<float> single(points.begin(), points.end());
    const bool translate = (m_random.next() & 1) != 0;
    t.apply(points, translate);
    t.apply(single, !translate);
    m_hash.add(points.data(), points.size());
    m_hash.add(single.data(), single.size());
  }

  Hash& m_hash;
  RandomDoubles m_random{20260101};
};

}  // namespace

int main() {
  Hash hash;
  Composer(hash).run();
  std::printf("geometry hash of %d compositions: %016llx\n", kCompositions,
              static_cast<unsigned long long>(hash.value()));
  return 0;
}
