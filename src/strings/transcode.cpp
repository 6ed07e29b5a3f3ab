#include "strings/transcode.h"

#include "simd/dispatch.h"
#include "strings/scalar_steps.h"

namespace KIV::detail {
namespace {

bool scanUTF8(const unsigned char* text, size_t size, UTF8Shape& shape) {
  return scanUTF8Scalar(text, text + size, shape);
}

template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t) {
  decodeUTF8Scalar(text, text + size, out);
}

size_t narrowLatin1Units(const WideChar* units, size_t count, unsigned char* out,
                         size_t& extraBytes) {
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
  for (size_t i = 0; i < count; ++i) units[i] = codePoints[i];
}

size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units, size_t) {
  WideChar* out = units;
  if (!encodeUTF16Scalar(codePoints, codePoints + count, out)) return kNotUTF16;
  return static_cast<size_t>(out - units);
}

}  // namespace

const Transcoder kScalarTranscoder = {
    scanUTF8,
    decodeUTF8<unsigned char>,
    decodeUTF8<WideChar>,
    decodeUTF8<uint32_t>,
    narrowLatin1Units,
    copyBMPUnits,
    scanUTF16,
    decodeUTF16To4,
    copyLatin1,
    encodeUTF8<unsigned char>,
    encodeUTF8<WideChar>,
    encodeUTF8<uint32_t>,
    widenTo2,
    encodeUTF16From4,
};

const Transcoder& transcoder() {
  static constexpr KernelTable<Transcoder> kTranscoders = {
    {SimdLevel::kScalar, &kScalarTranscoder},
#if KIV_SIMD_X86
    {SimdLevel::kSse2, &kSse2Transcoder},
    {SimdLevel::kAvx2, &kAvx2Transcoder},
#endif
  };
  return kTranscoders.current();
}

}  // namespace KIV::detail
