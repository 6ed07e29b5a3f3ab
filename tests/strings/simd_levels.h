#ifndef KIV_TESTS_STRINGS_SIMD_LEVELS_H
#define KIV_TESTS_STRINGS_SIMD_LEVELS_H

#include "simd/cpu_features.h"

#include <vector>

namespace KIV::Test {

// Every kernel level this build and CPU run, plain C++ first.
inline std::vector<detail::SimdLevel> simdLevels() {
  const detail::SimdLevels running = detail::runningSimdLevels();
  return {running.begin(), running.end()};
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
