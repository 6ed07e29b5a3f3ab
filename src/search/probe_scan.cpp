#include "search/probe_scan.h"

#include "simd/dispatch.h"

namespace KIV::detail {

namespace {

struct ProbeKernels {
  ScanResult (*scan)(const SearchWindows& windows, const Probes& probes);
};

constexpr ProbeKernels kScalarKernels{probeScanScalar};
#if KIV_SIMD_X86
constexpr ProbeKernels kSse2Kernels{probeScanSse2};
constexpr ProbeKernels kAvx2Kernels{probeScanAvx2};
#endif
#if KIV_SIMD_NEON
constexpr ProbeKernels kNeonKernels{probeScanNeon};
#endif

constexpr KernelTable<ProbeKernels> kProbeKernels = {
    {SimdLevel::kScalar, &kScalarKernels},
#if KIV_SIMD_X86
    {SimdLevel::kSse2, &kSse2Kernels},
    {SimdLevel::kAvx2, &kAvx2Kernels},
#endif
#if KIV_SIMD_NEON
    {SimdLevel::kNeon, &kNeonKernels},
#endif
};

}  // namespace

ScanResult probeScan(const SearchWindows& windows, const Probes& probes) {
  return kProbeKernels.current().scan(windows, probes);
}

}  // namespace KIV::detail
