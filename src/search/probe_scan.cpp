/*
 * Sends each window scan to the kernel of the SIMD level in force, looked up per call in a table
 * fixed at compile time.
 */
#include "search/probe_scan.h"

#include "simd/dispatch.h"

namespace KIV::detail {

namespace {

struct ProbeKernels {
  ScanResult (*scan)(const SearchWindows& windows, const Probes& probes);
  ScanResult (*ends)(const SearchWindows& windows);
};

constexpr ProbeKernels kScalarKernels{probeScanScalar, endScanScalar};
#if KIV_SIMD_X86
constexpr ProbeKernels kSse2Kernels{probeScanSse2, endScanSse2};
constexpr ProbeKernels kAvx2Kernels{probeScanAvx2, endScanAvx2};
constexpr ProbeKernels kAvx512Kernels{probeScanAvx512, endScanAvx512};
#endif
#if KIV_SIMD_NEON
constexpr ProbeKernels kNeonKernels{probeScanNeon, endScanNeon};
#endif

// Vector entries sit behind the same macros as their kernels' declarations; the scalar entry is in
// every build.
constexpr KernelTable<ProbeKernels> kProbeKernels = {
    {SimdLevel::kScalar, &kScalarKernels},
#if KIV_SIMD_X86
    {SimdLevel::kSse2, &kSse2Kernels},     {SimdLevel::kAvx2, &kAvx2Kernels},
    {SimdLevel::kAvx512, &kAvx512Kernels},
#endif
#if KIV_SIMD_NEON
    {SimdLevel::kNeon, &kNeonKernels},
#endif
};

}  // namespace

// Needs n >= m: the kernels compute n - m unsigned, which would wrap and let them read past the
// text.
ScanResult probeScan(const SearchWindows& windows, const Probes& probes) {
  return kProbeKernels.current().scan(windows, probes);
}

ScanResult endScan(const SearchWindows& windows) {
  return kProbeKernels.current().ends(windows);
}

}  // namespace KIV::detail
