// The NEON kernels (AArch64): the steps of every level at 16 bytes (steps_transcoder.h).
#include "strings/transcode.h"

#if KIV_SIMD_NEON

#include "simd/neon/ops.h"
#include "strings/steps_transcoder.h"

namespace KIV::detail {

const Transcoder kNeonTranscoder = StepsTranscoder<NeonOps>::kKernels;

}  // namespace KIV::detail

#endif
