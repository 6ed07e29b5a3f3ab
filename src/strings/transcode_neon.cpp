// The NEON kernels (AArch64): the kernels of every 16-byte level (vector_steps.h); the UTF-16 of
// four-byte code points one at a time.
#include "strings/transcode.h"

#if KIV_SIMD_NEON

#include "simd/neon/ops.h"
#include "strings/scalar_steps.h"
#include "strings/vector_steps.h"

namespace KIV::detail {
namespace {

using Steps = VectorSteps<NeonOps>;

template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t length) {
  Steps::decodeUTF8(text, size, out, length);
}

template <class Element>
void encodeUTF8(const Element* codePoints, size_t count, char* text, size_t size) {
  Steps::encodeUTF8<Steps::NoRuns>(codePoints, count, text, size);
}

size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units, size_t) {
  return encodeUTF16Units(codePoints, count, units);
}

constexpr auto scanUTF8 = &Steps::scanUTF8;
constexpr auto narrowLatin1Units = &Steps::narrowLatin1Units;
constexpr auto copyBMPUnits = &Steps::copyBMPUnits;
constexpr auto scanUTF16 = &Steps::scanUTF16;
constexpr auto decodeUTF16To4 = &Steps::decodeUTF16To4;
constexpr auto copyLatin1 = &Steps::copyLatin1;
constexpr auto widenTo2 = &Steps::widenTo2;
// The scan and the decoder, two passes, serve instead.
constexpr std::nullptr_t decodeUTF8InOnePass = nullptr;

}  // namespace

const Transcoder kNeonTranscoder = {
#define KIV_TRANSCODER_KERNEL KIV_TRANSCODER_TABLE_ENTRY
#include "strings/transcoders.def"
#undef KIV_TRANSCODER_KERNEL
};

}  // namespace KIV::detail

#endif
