// SSE2 is part of every x86-64 processor.
#include "search/probe_scan.h"

#if KIV_SIMD_X86
#include "search/end_bytes.h"
#include "search/probe_scan_vector.h"
#include "simd/sse2/ops.h"

namespace KIV::detail {

// A round covers 64 windows, as two halves of two 16-byte vectors each.
ScanResult probeScanSse2(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Sse2Ops, probeScanScalar>(windows, probes);
}

ScanResult endScanSse2(const SearchWindows& windows) {
  return scanEnds<Sse2Ops, probeScanScalar>(windows);
}

// For n = 20 and m = 8, last bytes load from text + 4 and shift by 3, so bit 0 is byte 7, window
// 0's end.
bool findShortSse2(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                   std::size_t n, std::size_t& position) {
  return EndBytes<Sse2Ops>::find(pattern, m, text, n, position);
}

}  // namespace KIV::detail
#endif
