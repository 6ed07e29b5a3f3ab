#ifndef KIV_SRC_SIMD_AVX512_OPS_H
#define KIV_SRC_SIMD_AVX512_OPS_H

// The register operations of the AVX-512 level, 64 bytes a vector (see sse2/ops.h for what each
// member means). Included only by files that kiv_simd_sources compiles for AVX-512, whose options
// name exactly the subsets that cpu_features.cpp tests before the level runs: the foundation and
// BW. Comparisons give a mask register; the members that return lanes of all ones expand it, and
// those that return bits take it as it is, so a compare followed by mask8 is one instruction.

#include "simd/byte_matches.h"
#include "simd/features.h"

#if KIV_SIMD_X86

// GCC 12 warns, once inlined at -O2 and above, that the placeholder its AVX-512 intrinsics pass
// for lanes they never keep is used uninitialised (GCC 13 silences it in the headers themselves).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
// Internal linkage: files compiled for different instruction sets include these, and no copy
// of one may stand in for another's at link time.
namespace {

struct Avx512Ops {
  static constexpr std::size_t kBytes = 64;
  using Bytes = __m512i;

  static Bytes load(const void* p) { return _mm512_loadu_si512(p); }
  static void store(void* p, Bytes v) { _mm512_storeu_si512(p, v); }
  static void prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

  static Bytes zero() { return _mm512_setzero_si512(); }
  static Bytes splat8(std::uint8_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
  static Bytes splat16(std::uint16_t u) { return _mm512_set1_epi16(static_cast<short>(u)); }
  static Bytes splat32(std::uint32_t u) { return _mm512_set1_epi32(static_cast<int>(u)); }

  static Bytes both(Bytes a, Bytes b) { return _mm512_and_si512(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm512_or_si512(a, b); }
  static Bytes butNot(Bytes a, Bytes b) { return _mm512_andnot_si512(b, a); }

  // Mask registers to lanes: the 32-bit form takes the foundation's masked move, since the
  // direct one (vpmovm2d) needs DQ, which the level does not test.
  static Bytes equal8(Bytes a, Bytes b) { return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a, b)); }
  static Bytes equal16(Bytes a, Bytes b) {
    return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b));
  }
  static Bytes equal32(Bytes a, Bytes b) {
    return _mm512_maskz_mov_epi32(_mm512_cmpeq_epi32_mask(a, b), _mm512_set1_epi32(-1));
  }
  static Bytes high8(Bytes v) { return _mm512_movm_epi8(_mm512_movepi8_mask(v)); }

  static Bytes add8(Bytes a, Bytes b) { return _mm512_add_epi8(a, b); }
  static Bytes sub8(Bytes a, Bytes b) { return _mm512_sub_epi8(a, b); }
  static Bytes add16(Bytes a, Bytes b) { return _mm512_add_epi16(a, b); }
  static Bytes maxU8(Bytes a, Bytes b) { return _mm512_max_epu8(a, b); }
  template <int N>
  static Bytes shiftRight16(Bytes v) {
    return _mm512_srli_epi16(v, N);
  }

  static std::uint64_t mask8(Bytes v) { return _mm512_movepi8_mask(v); }
  static bool allZero(Bytes v) { return _mm512_test_epi64_mask(v, v) == 0; }
  static std::size_t sumBytes(Bytes v) {
    return static_cast<std::size_t>(
        _mm512_reduce_add_epi64(_mm512_sad_epu8(v, _mm512_setzero_si512())));
  }
  static std::int64_t sum16(Bytes v) {
    return _mm512_reduce_add_epi32(_mm512_madd_epi16(v, _mm512_set1_epi16(1)));
  }

  // The packs work within each 128-bit quarter; the permute puts the quarters' halves back in
  // order (a's quarters then b's).
  static Bytes narrow16To8(Bytes a, Bytes b) { return inOrder(_mm512_packus_epi16(a, b)); }
  static Bytes narrow32To16(Bytes a, Bytes b) { return inOrder(_mm512_packs_epi32(a, b)); }
  static Bytes widen8To16Low(Bytes v) { return _mm512_cvtepu8_epi16(low(v)); }
  static Bytes widen8To16High(Bytes v) { return _mm512_cvtepu8_epi16(high(v)); }
  static Bytes widen16To32Low(Bytes v) { return _mm512_cvtepu16_epi32(low(v)); }
  static Bytes widen16To32High(Bytes v) { return _mm512_cvtepu16_epi32(high(v)); }

private:
  static __m256i low(Bytes v) { return _mm512_castsi512_si256(v); }
  static __m256i high(Bytes v) { return _mm512_extracti64x4_epi64(v, 1); }
  static Bytes inOrder(Bytes packed) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), packed);
  }
};

template <>
struct ByteMatches<Avx512Ops> {
  using Bytes = Avx512Ops::Bytes;
  using Matches = __mmask64;
  static Matches first(Bytes a, Bytes b) { return _mm512_cmpeq_epi8_mask(a, b); }
  static Matches also(Matches m, Bytes a, Bytes b) { return _mm512_mask_cmpeq_epi8_mask(m, a, b); }
  static std::uint64_t bits(Matches m) { return m; }
};

}  // namespace
}  // namespace KIV::detail

#endif

#endif
