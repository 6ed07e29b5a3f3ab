#ifndef KIV_SRC_SIMD_SSE2_OPS_H
#define KIV_SRC_SIMD_SSE2_OPS_H

// The register operations of the SSE2 level, 16 bytes a vector, for kernels written once over a
// level's operations (see docs/design.md, "The vector wing"). Every level's Ops has the same
// members with the same meaning; lanes are numbered from the lowest address, and "in order"
// means that the elements keep the order they had in memory.

#include "simd/features.h"

#if KIV_SIMD_X86

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
// Internal linkage: files compiled for different instruction sets include these, and no copy
// of one may stand in for another's at link time.
namespace {

struct Sse2Ops {
  static constexpr std::size_t kBytes = 16;
  using Bytes = __m128i;

  static Bytes load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, Bytes v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static void prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

  static Bytes zero() { return _mm_setzero_si128(); }
  static Bytes splat8(std::uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
  static Bytes splat16(std::uint16_t u) { return _mm_set1_epi16(static_cast<short>(u)); }
  static Bytes splat32(std::uint32_t u) { return _mm_set1_epi32(static_cast<int>(u)); }

  static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
  // a and not b.
  static Bytes butNot(Bytes a, Bytes b) { return _mm_andnot_si128(b, a); }

  // Lanes of all ones where equal.
  static Bytes equal8(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
  static Bytes equal16(Bytes a, Bytes b) { return _mm_cmpeq_epi16(a, b); }
  static Bytes equal32(Bytes a, Bytes b) { return _mm_cmpeq_epi32(a, b); }
  // Byte lanes of all ones where the byte is 0x80 or above.
  static Bytes high8(Bytes v) { return _mm_cmplt_epi8(v, _mm_setzero_si128()); }

  static Bytes add8(Bytes a, Bytes b) { return _mm_add_epi8(a, b); }
  static Bytes sub8(Bytes a, Bytes b) { return _mm_sub_epi8(a, b); }
  static Bytes add16(Bytes a, Bytes b) { return _mm_add_epi16(a, b); }
  static Bytes maxU8(Bytes a, Bytes b) { return _mm_max_epu8(a, b); }
  template <int N>
  static Bytes shiftRight16(Bytes v) {
    return _mm_srli_epi16(v, N);
  }

  // Bit i set where the top bit of byte i is.
  static std::uint64_t mask8(Bytes v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
  static bool allZero(Bytes v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero())) == 0xFFFF; }
  // The sum of the bytes as unsigned numbers.
  static std::size_t sumBytes(Bytes v) {
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  // The sum of the 16-bit lanes as signed numbers.
  static std::int64_t sum16(Bytes v) {
    __m128i sums = _mm_madd_epi16(v, _mm_set1_epi16(1));
    sums = _mm_add_epi32(sums, _mm_srli_si128(sums, 8));
    sums = _mm_add_epi32(sums, _mm_srli_si128(sums, 4));
    return _mm_cvtsi128_si32(sums);
  }

  // The 16-bit lanes of a then b as bytes, in order, saturated to 0..255.
  static Bytes narrow16To8(Bytes a, Bytes b) { return _mm_packus_epi16(a, b); }
  // The 32-bit lanes of a then b as 16-bit lanes, in order, for values below 0x8000.
  static Bytes narrow32To16(Bytes a, Bytes b) { return _mm_packs_epi32(a, b); }
  // The first and the second half of the lanes, zero-extended to twice their width, in order.
  static Bytes widen8To16Low(Bytes v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static Bytes widen8To16High(Bytes v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  static Bytes widen16To32Low(Bytes v) { return _mm_unpacklo_epi16(v, _mm_setzero_si128()); }
  static Bytes widen16To32High(Bytes v) { return _mm_unpackhi_epi16(v, _mm_setzero_si128()); }
};

}  // namespace
}  // namespace KIV::detail

#endif

#endif
