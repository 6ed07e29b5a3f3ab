// NEON is part of every AArch64 processor; run where simdLevel() is kNeon.
#include "search/probe_scan.h"

#if KIV_SIMD_NEON
#include "search/probe_scan_vector.h"
#include "simd/neon/ops.h"

namespace KIV::detail {

ScanResult probeScanNeon(const SearchWindows& windows, const Probes& probes) {
  return scanWith<NeonOps, probeScanScalar>(windows, probes);
}

}  // namespace KIV::detail
#endif
