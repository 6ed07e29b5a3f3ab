// The AVX2 kernels' table, chosen at run time where the CPU has AVX2 (the level's files alone are
// compiled for it). Each family of conversions has a file of its own: UTF-8 decoding
// (utf8_decode_avx2.cpp), UTF-8 encoding (utf8_encode_avx2.cpp) and UTF-16 (utf16_avx2.cpp);
// the kernels that are one algorithm at every width come from vector_steps.h.
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "strings/avx2_steps.h"
#include "strings/transcode_avx2.h"

namespace KIV::detail {
namespace avx2 {
namespace {

constexpr auto narrowLatin1Units = &Steps::narrowLatin1Units;
constexpr auto copyBMPUnits = &Steps::copyBMPUnits;
constexpr auto copyLatin1 = &Steps::copyLatin1;
constexpr auto widenTo2 = &Steps::widenTo2;
// UTF-16 with pairs takes the one validating pass; these serve the table's other path.
constexpr auto scanUTF16 = &Steps::scanUTF16;
constexpr auto decodeUTF16To4 = &Steps::decodeUTF16To4;

}  // namespace

constexpr Transcoder kKernels = {
#define KIV_TRANSCODER_KERNEL KIV_TRANSCODER_TABLE_ENTRY
#include "strings/transcoders.def"
#undef KIV_TRANSCODER_KERNEL
};

}  // namespace avx2

const Transcoder kAvx2Transcoder = avx2::kKernels;

}  // namespace KIV::detail

#endif
