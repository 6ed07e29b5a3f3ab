#ifndef KIV_TESTS_TIMING_BUSY_H
#define KIV_TESTS_TIMING_BUSY_H

#include <chrono>

#if defined(_WIN32)
#include <windows.h>
#else
#include <ctime>
#endif

namespace KIV::Test {

// Processor seconds this process has used, read apart from the library so that the stopwatch is
// compared with a clock of its own kind: on a loaded machine both advance together, where a
// wall-clock bound would not.
inline double processorSeconds() {
#if defined(_WIN32)
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto units = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(units(kernel) + units(user)) * 1e-7;
#else
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#endif
}

// Keeps the processor busy until the process has used about the given processor time more, and
// returns the processor seconds it used. Load makes it take longer, never less work. volatile
// keeps the optimiser from removing the loop.
inline double spin(std::chrono::milliseconds duration) {
  const double seconds = std::chrono::duration<double>(duration).count();
  const double begin = processorSeconds();
  volatile unsigned sink = 0;
  while (processorSeconds() - begin < seconds) {
    for (int i = 0; i < 1000; ++i) sink = sink + 1;
  }
  return processorSeconds() - begin;
}

}  // namespace KIV::Test

#endif
