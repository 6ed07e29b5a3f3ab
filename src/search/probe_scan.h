#ifndef KIV_SRC_SEARCH_PROBE_SCAN_H
#define KIV_SRC_SEARCH_PROBE_SCAN_H

#include "search/probes.h"
#include "simd/features.h"

#include <cstddef>

namespace KIV::detail {

// The windows of a search: a pattern of m bytes against the windows of a text of n >= m bytes
// that start at `from` to `last` = n - m.
struct SearchWindows {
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
// eight windows at a time, SSE2 and NEON sixteen, AVX2 thirty-two, AVX-512 sixty-four (call a
// level's kernel only where simdLevelRuns says so; probeScan picks the one of the level in force).
ScanResult probeScanScalar(const SearchWindows& windows, const Probes& probes);
#if KIV_SIMD_X86
ScanResult probeScanSse2(const SearchWindows& windows, const Probes& probes);
ScanResult probeScanAvx2(const SearchWindows& windows, const Probes& probes);
ScanResult probeScanAvx512(const SearchWindows& windows, const Probes& probes);
#endif
#if KIV_SIMD_NEON
ScanResult probeScanNeon(const SearchWindows& windows, const Probes& probes);
#endif

// The same on the pattern's first and last bytes (chooseEndProbes), for short texts: kernels of
// their own, small, so that a search of a few hundred bytes pays for no choice of probes and no
// dispatch on their count.
ScanResult endScanScalar(const SearchWindows& windows);
#if KIV_SIMD_X86
ScanResult endScanSse2(const SearchWindows& windows);
ScanResult endScanAvx2(const SearchWindows& windows);
ScanResult endScanAvx512(const SearchWindows& windows);
#endif
#if KIV_SIMD_NEON
ScanResult endScanNeon(const SearchWindows& windows);
#endif

// The filter on the first and last bytes for short texts (short_scan.h) of at least 8 windows, and
// patterns of up to 32 bytes (short_scan.h chooses between them): SSE2 sixteen windows a vector (n
// >= 16), AVX2 thirty-two (n >= 32). They report the first occurrence as the exported calls do, so
// that those end in them.
#if KIV_SIMD_X86
bool findShortSse2(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                   std::size_t n, std::size_t& position);
bool findShortAvx2(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                   std::size_t n, std::size_t& position);
#endif

// The kernels of the level in force (a level without one of its own runs its narrower level's).
ScanResult probeScan(const SearchWindows& windows, const Probes& probes);
ScanResult endScan(const SearchWindows& windows);

}  // namespace KIV::detail

#endif
