// Compiled with -mavx2; reached only when simdLevel() is kAvx2 or wider.
#include "search/probe_scan.h"

#if KIV_SIMD_X86
#include "search/end_bytes.h"
#include "search/probe_scan_vector.h"
#include "simd/avx2/ops.h"

namespace KIV::detail {

// Fewer than 32 windows in all, such as 31 for n = 40 and m = 10, go whole to the SSE2 scan.
ScanResult probeScanAvx2(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Avx2Ops, probeScanSse2>(windows, probes);
}

// Falls back to probeScanSse2, not endScanSse2, because the end probes are already chosen by then.
ScanResult endScanAvx2(const SearchWindows& windows) {
  return scanEnds<Avx2Ops, probeScanSse2>(windows);
}

bool findShortAvx2(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                   std::size_t n, std::size_t& position) {
  return EndBytes<Avx2Ops>::find(pattern, m, text, n, position);
}

}  // namespace KIV::detail
#endif
