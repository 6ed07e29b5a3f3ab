#ifndef KIV_TESTS_STRINGS_SIMD_LEVELS_H
#define KIV_TESTS_STRINGS_SIMD_LEVELS_H

#include "platform/cpu_features.h"

#include <vector>

namespace KIV::Test {

// Every kernel level this build and CPU run, plain C++ first.
inline std::vector<detail::SimdLevel> simdLevels() {
  std::vector<detail::SimdLevel> levels;
  for (int level = 0; level <= static_cast<int>(detail::supportedSimdLevel()); ++level) {
    levels.push_back(static_cast<detail::SimdLevel>(level));
  }
  return levels;
}

// Runs the kernels of one level for its lifetime, then the widest again.
class ForcedSimdLevel {
public:
  explicit ForcedSimdLevel(detail::SimdLevel level) { detail::forceSimdLevel(level); }
  ~ForcedSimdLevel() { detail::forceSimdLevel(detail::supportedSimdLevel()); }
  ForcedSimdLevel(const ForcedSimdLevel&) = delete;
  ForcedSimdLevel& operator=(const ForcedSimdLevel&) = delete;
};

}  // namespace KIV::Test

#endif
