/*
 * Adapts the plain one-character-at-a-time steps to the kernel signatures and gathers them into
 * the scalar table. The wrappers turn pointer-and-count arguments into the begin and end pointers
 * that the steps take, and turn returned positions back into counts. The table also serves texts
 * below kShortKernelText through transcoderFor(), whatever the level.
 */
#include "strings/transcode.h"

#include "simd/dispatch.h"
#include "strings/scalar_steps.h"

namespace KIV::detail {
namespace {

bool scanUTF8(const unsigned char* text, size_t size, UTF8Shape& shape) {
  return scanUTF8Scalar(text, text + size, shape);
}

// Has no way to report bad input, so scanUTF8 must have accepted the text first.
template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t) {
  decodeUTF8Scalar(text, text + size, out);
}

size_t narrowLatin1Units(const WideChar* units, size_t count, unsigned char* out,
                         size_t& extraBytes) {
  // A result below count makes decodeUTF16 start again in a wider element.
  return static_cast<size_t>(narrowLatin1Scalar(units, units + count, out, extraBytes) - units);
}

size_t copyBMPUnits(const WideChar* units, size_t count, WideChar* out, size_t& extraBytes) {
  return static_cast<size_t>(copyBMPScalar(units, units + count, out, extraBytes) - units);
}

bool scanUTF16(const WideChar* units, size_t count, UTF16Shape& shape) {
  return scanUTF16Scalar(units, units + count, shape);
}

void decodeUTF16To4(const WideChar* units, size_t count, uint32_t* out, size_t) {
  decodeUTF16Scalar(units, units + count, out);
}

size_t copyLatin1(const unsigned char* text, size_t size, unsigned char* out) {
  return copyLatin1Scalar(text, text + size, out);
}

template <class Element>
void encodeUTF8(const Element* codePoints, size_t count, char* text, size_t size) {
  encodeUTF8Scalar(codePoints, codePoints + count, text, text + size);
}

void widenTo2(const unsigned char* codePoints, size_t count, WideChar* units) {
  // Latin-1 values are their own UTF-16 units: 0xE9 becomes 0x00E9. The caller writes the
  // terminating zero.
  for (size_t i = 0; i < count; ++i) units[i] = codePoints[i];
}

size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units, size_t) {
  return encodeUTF16Units(codePoints, count, units);
}

// The scan and the decoder serve instead.
constexpr std::nullptr_t decodeUTF8InOnePass = nullptr;

}  // namespace

// decodeUTF16InOnePass is not defined above, so its entry takes the header's null.
const Transcoder kScalarTranscoder = {
#define KIV_TRANSCODER_KERNEL KIV_TRANSCODER_TABLE_ENTRY
#include "strings/transcoders.def"
#undef KIV_TRANSCODER_KERNEL
};

const Transcoder& transcoder() {
  // The conditions match those around the tables' declarations, so no undeclared table is named.
  static constexpr KernelTable<Transcoder> kTranscoders = {
    {SimdLevel::kScalar, &kScalarTranscoder},
#if KIV_SIMD_X86
    {SimdLevel::kSse2, &kSse2Transcoder},
    {SimdLevel::kAvx2, &kAvx2Transcoder},
    {SimdLevel::kAvx512, &kAvx512Transcoder},
#endif
#if KIV_SIMD_NEON
    {SimdLevel::kNeon, &kNeonTranscoder},
#endif
  };
  return kTranscoders.current();
}

}  // namespace KIV::detail
