// The AVX-512 kernels (foundation and BW): the steps of every level at 64 bytes
// (steps_transcoder.h). AVX2's own decoders and encoders of UTF-8 beyond ASCII have no 64-byte
// form yet, so this set is reached only where the level is forced (levels.def).
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "simd/avx512/ops.h"
#include "strings/steps_transcoder.h"

namespace KIV::detail {

const Transcoder kAvx512Transcoder = StepsTranscoder<Avx512Ops>::kKernels;

}  // namespace KIV::detail

#endif
