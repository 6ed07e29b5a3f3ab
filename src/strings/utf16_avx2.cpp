// The AVX2 UTF-16 kernels: UTF-16 is checked, decoded and encoded with its surrogate pairs in
// blocks of sixteen units or eight code points. Plain steps finish what the blocks leave.
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "simd/avx2/ops.h"
#include "strings/avx2_steps.h"
#include "strings/scalar_steps.h"
#include "strings/transcode_avx2.h"
#include "strings/vector_steps.h"

#include <immintrin.h>

namespace KIV::detail::avx2 {
namespace {

using ExtraBytes = Steps::ExtraBytes;

// The surrogates among sixteen units, one bit per unit.
struct Surrogates {
  unsigned m_highs;
  unsigned m_lows;
};
Surrogates surrogatesOf(__m256i units) {
  const __m256i kind = _mm256_and_si256(units, _mm256_set1_epi16(static_cast<short>(0xFC00)));
  return {unitBits(_mm256_cmpeq_epi16(kind, _mm256_set1_epi16(static_cast<short>(0xD800)))),
          unitBits(_mm256_cmpeq_epi16(kind, _mm256_set1_epi16(static_cast<short>(0xDC00))))};
}

// Decodes the eight units at p, of which those set in `lows` are the second halves of pairs,
// whose first halves take the unit after them; returns the code points written.
size_t decodeEightUnits(const WideChar* p, unsigned lows, uint32_t* out) {
  // (high << 10) + low + kOffset is the code point of a pair.
  constexpr int kOffset = 0x10000 - (0xD800 << 10) - 0xDC00;
  const __m256i units = lanesOf(p);
  const __m256i pairs = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_slli_epi32(units, 10), lanesOf(p + 1)), _mm256_set1_epi32(kOffset));
  const __m256i high = _mm256_cmpeq_epi32(_mm256_and_si256(units, _mm256_set1_epi32(0xFC00)),
                                          _mm256_set1_epi32(0xD800));
  const unsigned kept = ~lows & 0xFF;
  store32(out, keep(_mm256_blendv_epi8(units, pairs, high), kept));
  return kKeep.m_count[kept];
}

}  // namespace

// The scan's checks and the decoder's blocks in one loop: a block is decoded once its surrogates
// are known to pair, as widened units where it has none.
bool decodeUTF16InOnePass(const WideChar* units, size_t count, uint32_t* out, UTF16Shape& shape) {
  ExtraBytes extra;
  // 1 when the block before ended in a high surrogate, whose low one must start this block.
  unsigned carry = 0;
  const WideChar* p = units;
  const WideChar* const end = units + count;
  // A block's last unit may be a high surrogate, which takes the unit after it. The stores reach
  // 16 code points past out, which stays behind p by the pairs decoded.
  for (; end - p > 16; p += 16) {
    const __m256i v = load32(p);
    extra.add(v);
    const Surrogates surrogates = surrogatesOf(v);
    // A unit is a low surrogate exactly when the one before it is a high surrogate.
    if (surrogates.m_lows != (((surrogates.m_highs << 1) | carry) & 0xFFFF)) return false;
    carry = surrogates.m_highs >> 15;
    if ((surrogates.m_highs | surrogates.m_lows) == 0) {
      store32(out, Avx2Ops::widen16To32Low(v));
      store32(out + 8, Avx2Ops::widen16To32High(v));
      out += 16;
      continue;
    }
    shape.pairs += bitCount(surrogates.m_highs);
    out += decodeEightUnits(p, surrogates.m_lows & 0xFF, out);
    out += decodeEightUnits(p + 8, surrogates.m_lows >> 8, out);
  }
  shape.extraBytes += extra.total();
  if (carry != 0) {
    // The pair that the last block ended with is decoded and counted but for the bytes of its
    // low half, which must be there.
    if (p == end || !isLowSurrogate(*p)) return false;
    shape.extraBytes += 2;
    ++p;
  }
  if (!scanUTF16Scalar(p, end, shape)) return false;
  decodeUTF16Scalar(p, end, out);
  return true;
}

namespace {

// Four 32-bit lanes of one or two UTF-16 units, one bit per lane set where it holds two.
constexpr auto kPairs = makeCloseUpTable<16>(
    4, [](unsigned pairs, unsigned lane) { return 2 + 2 * ((pairs >> lane) & 1); });

}  // namespace

size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units, size_t room) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  WideChar* out = units;
  const WideChar* const outEnd = units + room;
  // A block's stores reach 16 units past out.
  while (end - p >= 8 && outEnd - out >= 16) {
    const __m256i v = load32(p);
    const __m256i surrogates =
        _mm256_cmpeq_epi32(_mm256_and_si256(v, _mm256_set1_epi32(static_cast<int>(0xFFFFF800))),
                           _mm256_set1_epi32(0xD800));
    const __m256i tooLarge = _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0x10FFFF));
    if (!_mm256_testz_si256(_mm256_or_si256(surrogates, tooLarge),
                            _mm256_or_si256(surrogates, tooLarge))) {
      return kNotUTF16;
    }
    const __m256i beyond = _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0xFFFF));
    p += 8;
    // A pair in its lane, the high surrogate first. Blocks without one take the same way: a branch
    // on it mispredicts in text that mixes them (the emoji mix's kernels 17 to 14 ms for 16 MiB).
    const __m256i offset = _mm256_sub_epi32(v, _mm256_set1_epi32(0x10000));
    const __m256i pairs = _mm256_or_si256(
        _mm256_add_epi32(_mm256_srli_epi32(offset, 10), _mm256_set1_epi32(0xD800)),
        _mm256_slli_epi32(_mm256_or_si256(_mm256_and_si256(offset, _mm256_set1_epi32(0x3FF)),
                                          _mm256_set1_epi32(0xDC00)),
                          16));
    const __m256i lanes = _mm256_blendv_epi8(v, pairs, beyond);
    const unsigned twoUnits =
        static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(beyond)));
    out += storeClosedUp(lanes, kPairs, twoUnits & 0xF, twoUnits >> 4, out) / sizeof(WideChar);
  }
  if (!encodeUTF16Scalar(p, end, out)) return kNotUTF16;
  return static_cast<size_t>(out - units);
}

}  // namespace KIV::detail::avx2

#endif
