// Compiled for AVX-512 (foundation and BW); reached only when simdLevel() is kAvx512. A round
// is one vector of 64 windows, each probe one compare into a mask register.
#include "search/probe_scan.h"

#if KIV_SIMD_X86
#include "search/probe_scan_vector.h"
#include "simd/avx512/ops.h"

namespace KIV::detail {

ScanResult probeScanAvx512(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Avx512Ops, probeScanAvx2>(windows, probes);
}

ScanResult endScanAvx512(const SearchWindows& windows) {
  return scanEnds<Avx512Ops, probeScanAvx2>(windows);
}

}  // namespace KIV::detail
#endif
