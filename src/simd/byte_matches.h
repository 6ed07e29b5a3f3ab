#ifndef KIV_SRC_SIMD_BYTE_MATCHES_H
#define KIV_SRC_SIMD_BYTE_MATCHES_H

// Byte compares and-ed together and read once as bits, as a filter of several probes asks: the
// form each level ands best. A level keeps them as lanes of all ones (equal8, both, mask8) unless
// its ops.h specialises ByteMatches: AVX-512 keeps them in a mask register, each further compare
// masked by the last, so that a probe is one instruction; NEON, which has no byte mask
// instruction, reads two vectors' lanes as bits in one reduction.

#include <cstdint>

namespace KIV::detail {
// Internal linkage, as the operations it is instantiated for.
namespace {

template <class Ops>
struct ByteMatches {
  using Bytes = typename Ops::Bytes;
  using Matches = Bytes;
  static Matches first(Bytes a, Bytes b) { return Ops::equal8(a, b); }
  // m, and where a and b are equal.
  static Matches also(Matches m, Bytes a, Bytes b) { return Ops::both(m, Ops::equal8(a, b)); }
  // Bit i set where lane i matched.
  static std::uint64_t bits(Matches m) { return Ops::mask8(m); }
  // The same for two vectors, a's lanes the low bits (vectors of at most 32 bytes).
  static std::uint64_t bitsOfTwo(Matches a, Matches b) { return bits(a) | bits(b) << Ops::kBytes; }
};

}  // namespace
}  // namespace KIV::detail

#endif
