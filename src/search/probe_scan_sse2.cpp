// SSE2 is part of every x86-64 processor.
#include "search/probe_scan.h"

#if KIV_SIMD_X86
#include "search/probe_scan_vector.h"
#include "simd/sse2/ops.h"

namespace KIV::detail {

ScanResult probeScanSse2(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Sse2Ops, probeScanScalar>(windows, probes);
}

}  // namespace KIV::detail
#endif
