#ifndef KIV_TESTS_NUMERICS_RANDOM_DOUBLES_H
#define KIV_TESTS_NUMERICS_RANDOM_DOUBLES_H

// Reproducible doubles for the trigonometry and geometry tests: splitmix64 and bit patterns, not
// the standard distributions, whose results differ between standard libraries and so between
// the Linux and the Windows legs.

#include <cstdint>
#include <cstring>

namespace KIV::Test {

class RandomDoubles {
public:
  explicit RandomDoubles(std::uint64_t seed) : m_state(seed) {}

  std::uint64_t next() {
    m_state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // In [low, high), 53 random bits scaled.
  double uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(next() >> 11) * 0x1p-53);
  }

  // A random sign and significand, the binary exponent in [low, high] (normal numbers).
  double withExponent(int low, int high) {
    const auto span = static_cast<std::uint64_t>(std::int64_t{high} - low + 1);
    const std::uint64_t biased = static_cast<std::uint64_t>(1023 + low) + next() % span;
    return fromBits((next() & 0x800FFFFFFFFFFFFFu) | (biased << 52));
  }

  // Any finite double, subnormals and zeros included, each bit pattern alike.
  double anyFinite() {
    for (;;) {
      const std::uint64_t bits = next();
      if (((bits >> 52) & 0x7FF) != 0x7FF) return fromBits(bits);
    }
  }

  // Within a few units in the last place of k pi/4 for a random 1 <= k <= most (as near as the
  // double product of k and the double nearest pi/4 comes), of either sign.
  double nearQuarterTurn(std::uint64_t most) {
    const double k = static_cast<double>(1 + next() % most);
    const double near = k * 0x1.921fb54442d18p-1;
    std::uint64_t bits;
    std::memcpy(&bits, &near, sizeof bits);
    bits += next() % 9;
    bits -= 4;
    return (next() & 1) != 0 ? -fromBits(bits) : fromBits(bits);
  }

  static double fromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

private:
  std::uint64_t m_state;
};

}  // namespace KIV::Test

#endif
