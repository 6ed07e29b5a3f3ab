// Compiled with -mavx2; reached only when simdLevel() is kAvx2 or wider.
#include "search/probe_scan.h"

#if KIV_SIMD_X86
#include "search/probe_scan_vector.h"
#include "simd/avx2/ops.h"

namespace KIV::detail {

ScanResult probeScanAvx2(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Avx2Ops, probeScanSse2>(windows, probes);
}

}  // namespace KIV::detail
#endif
