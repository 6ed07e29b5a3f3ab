#ifndef KIV_SRC_SEARCH_PROBE_SCAN_H
#define KIV_SRC_SEARCH_PROBE_SCAN_H

#include "search/probes.h"
#include "simd/features.h"

#include <cstddef>

// The build's one feature test (simd/features.h) decides whether the x86 kernels exist.
#define KIV_SEARCH_X86_KERNELS KIV_SIMD_X86

namespace KIV::detail {

// The windows of a search: a pattern of m bytes against the windows of a text of n >= m bytes
// that start at `from` to `last` = n - m.
struct Windows {
  const unsigned char* pattern;
  std::size_t m;
  const unsigned char* text;
  std::size_t n;
  std::size_t from;
};

enum class ScanStop {
  kFound,   // `start` is the first window that holds the pattern
  kEnd,     // no window from `from` on holds it
  kBudget,  // too many windows passed the filter; none before `start` holds the pattern
};

struct ScanResult {
  ScanStop stop;
  std::size_t start;
};

// Probe filter then a comparison of the whole window, in ascending window order: plain C++
// eight windows at a time, SSE2 sixteen, AVX2 thirty-two (call only when simdLevel() says so).
ScanResult probeScanScalar(const Windows& windows, const Probes& probes);
#if KIV_SEARCH_X86_KERNELS
ScanResult probeScanSse2(const Windows& windows, const Probes& probes);
ScanResult probeScanAvx2(const Windows& windows, const Probes& probes);
#endif

}  // namespace KIV::detail

#endif
