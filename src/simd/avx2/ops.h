#ifndef KIV_SRC_SIMD_AVX2_OPS_H
#define KIV_SRC_SIMD_AVX2_OPS_H

// The register operations of the AVX2 level, 32 bytes a vector (see sse2/ops.h for what each
// member means). Included only by files that kiv_simd_sources compiles for AVX2. The 256-bit
// vectors stay in registers and are loaded and stored unaligned: MinGW's GCC cannot align a
// 32-byte stack slot.

#include "simd/features.h"

#if KIV_SIMD_X86

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
// Internal linkage: files compiled for different instruction sets include these, and no copy
// of one may stand in for another's at link time.
namespace {

struct Avx2Ops {
  static constexpr std::size_t kBytes = 32;
  using Bytes = __m256i;

  static Bytes load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void store(void* p, Bytes v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static void prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

  static Bytes zero() { return _mm256_setzero_si256(); }
  static Bytes splat8(std::uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
  static Bytes splat16(std::uint16_t u) { return _mm256_set1_epi16(static_cast<short>(u)); }
  static Bytes splat32(std::uint32_t u) { return _mm256_set1_epi32(static_cast<int>(u)); }

  static Bytes both(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
  static Bytes butNot(Bytes a, Bytes b) { return _mm256_andnot_si256(b, a); }

  static Bytes equal8(Bytes a, Bytes b) { return _mm256_cmpeq_epi8(a, b); }
  static Bytes equal16(Bytes a, Bytes b) { return _mm256_cmpeq_epi16(a, b); }
  static Bytes equal32(Bytes a, Bytes b) { return _mm256_cmpeq_epi32(a, b); }
  static Bytes high8(Bytes v) { return _mm256_cmpgt_epi8(_mm256_setzero_si256(), v); }

  static Bytes add8(Bytes a, Bytes b) { return _mm256_add_epi8(a, b); }
  static Bytes sub8(Bytes a, Bytes b) { return _mm256_sub_epi8(a, b); }
  static Bytes add16(Bytes a, Bytes b) { return _mm256_add_epi16(a, b); }
  static Bytes maxU8(Bytes a, Bytes b) { return _mm256_max_epu8(a, b); }
  template <int N>
  static Bytes shiftRight16(Bytes v) {
    return _mm256_srli_epi16(v, N);
  }

  static std::uint64_t mask8(Bytes v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  }
  static bool allZero(Bytes v) { return _mm256_testz_si256(v, v) != 0; }
  static std::size_t sumBytes(Bytes v) {
    const __m256i sums = _mm256_sad_epu8(v, _mm256_setzero_si256());
    return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                    _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  static std::int64_t sum16(Bytes v) {
    const __m256i pairs = _mm256_madd_epi16(v, _mm256_set1_epi16(1));
    __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
    sums = _mm_add_epi32(sums, _mm_srli_si128(sums, 8));
    sums = _mm_add_epi32(sums, _mm_srli_si128(sums, 4));
    return _mm_cvtsi128_si32(sums);
  }

  // The packs work within each 128-bit half; the permute puts the halves back in order.
  static Bytes narrow16To8(Bytes a, Bytes b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
  }
  static Bytes narrow32To16(Bytes a, Bytes b) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
  }
  static Bytes widen8To16Low(Bytes v) { return _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)); }
  static Bytes widen8To16High(Bytes v) {
    return _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
  }
  static Bytes widen16To32Low(Bytes v) { return _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)); }
  static Bytes widen16To32High(Bytes v) {
    return _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
  }
};

}  // namespace
}  // namespace KIV::detail

#endif

#endif
