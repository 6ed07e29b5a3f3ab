#ifndef KIV_TESTS_TIMING_BUSY_H
#define KIV_TESTS_TIMING_BUSY_H

#include <chrono>

namespace KIV::Test {

// Keeps the processor busy for about the given wall-clock time and returns the time it took.
// volatile keeps the optimiser from removing the loop.
inline double spin(std::chrono::milliseconds duration) {
  const auto begin = std::chrono::steady_clock::now();
  volatile unsigned sink = 0;
  while (std::chrono::steady_clock::now() - begin < duration) {
    for (int i = 0; i < 1000; ++i) sink = sink + 1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace KIV::Test

#endif
