#ifndef KIV_SRC_SIMD_DISPATCH_H
#define KIV_SRC_SIMD_DISPATCH_H

#include "simd/cpu_features.h"

#include <cstddef>
#include <initializer_list>

namespace KIV::detail {

// A family's kernels, one set per level. The family lists the levels it has kernels for, scalar
// among them; every other level takes the set of its nearest narrower level that has one, so a
// new level runs every family from the day it is added and each family adds its own kernels when
// they exist, with one more entry here.
//
//   constexpr KernelTable<Transcoder> kTranscoders = {
//       {SimdLevel::kScalar, &kScalarTranscoder},
//       {SimdLevel::kAvx2, &kAvx2Transcoder},
//   };
//   const Transcoder& transcoder() { return kTranscoders.current(); }
template <class Kernels>
class KernelTable {
public:
  struct Entry {
    SimdLevel level;
    const Kernels* kernels;
  };

  // Which levels have entries is kept apart from the pointers: whether the address of another
  // file's object is null is no constant expression to every compiler (not under ASan).
  constexpr KernelTable(std::initializer_list<Entry> entries) {
    bool listed[kSimdLevelCount] = {};
    for (const Entry& entry : entries) {
      m_byLevel[index(entry.level)] = entry.kernels;
      listed[index(entry.level)] = true;
    }
    for (std::size_t level = 0; level < kSimdLevelCount; ++level) {
      SimdLevel from = static_cast<SimdLevel>(level);
      while (!listed[index(from)] && from != SimdLevel::kScalar) from = narrowerSimdLevel(from);
      m_byLevel[level] = m_byLevel[index(from)];
    }
  }

  const Kernels& at(SimdLevel level) const { return *m_byLevel[index(level)]; }
  // The set of the level in force: one relaxed load and an index.
  const Kernels& current() const { return at(simdLevel()); }

private:
  static constexpr std::size_t index(SimdLevel level) { return static_cast<std::size_t>(level); }

  const Kernels* m_byLevel[kSimdLevelCount] = {};
};

}  // namespace KIV::detail

#endif
