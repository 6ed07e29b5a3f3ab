#ifndef KIV_SRC_STRINGS_AVX2_STEPS_H
#define KIV_SRC_STRINGS_AVX2_STEPS_H

// The register steps that the AVX2 conversion kernels of every family share: loads and stores,
// masks, and the tables that close up the lanes a block keeps. Included only by files that
// kiv_simd_sources compiles for AVX2.

#include "simd/features.h"

#if KIV_SIMD_X86

#include "simd/avx2/ops.h"
#include "strings/transcode.h"
#include "strings/vector_steps.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace KIV::detail::avx2 {
// Internal linkage, as in avx2/ops.h: files compiled for other instruction sets may hold steps
// of the same names.
namespace {

using Steps = VectorSteps<Avx2Ops>;

// 256-bit vectors stay in registers and are loaded and stored unaligned (see avx2/ops.h).
inline __m256i load32(const void* p) {
  return Avx2Ops::load(p);
}
inline void store32(void* p, __m256i v) {
  Avx2Ops::store(p, v);
}
inline __m128i load16(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store16(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
inline unsigned mask32(__m256i v) {
  return static_cast<unsigned>(_mm256_movemask_epi8(v));
}

// One bit per unit of a mask of 16-bit lanes.
inline unsigned unitBits(__m256i mask) {
  const unsigned bytes = mask32(_mm256_packs_epi16(mask, mask));
  return (bytes & 0xFF) | ((bytes >> 8) & 0xFF00);
}

inline size_t bitCount(unsigned mask) {
  return static_cast<size_t>(__builtin_popcount(mask));
}

// For each 8-bit mask of lanes to keep: the indices of the kept lanes, in order, as nibbles, for
// a permute of eight 32-bit lanes; and how many they are.
struct KeepTable {
  uint32_t m_indices[256];
  unsigned char m_count[256];
};
constexpr KeepTable makeKeepTable() {
  KeepTable table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned count = 0;
    for (unsigned lane = 0; lane < 8; ++lane) {
      if ((mask >> lane) & 1) table.m_indices[mask] |= lane << (4 * count++);
    }
    table.m_count[mask] = static_cast<unsigned char>(count);
  }
  return table;
}
constexpr KeepTable kKeep = makeKeepTable();

// For each pattern of how many leading bytes each lane of a 16-byte vector keeps (keptBytes tells,
// from the pattern and the lane): the byte shuffle that closes the kept bytes up, and how many
// they are.
template <unsigned Patterns>
struct CloseUpTable {
  unsigned char m_shuffle[Patterns][16];
  unsigned char m_length[Patterns];
};
template <unsigned Patterns, class KeptBytes>
constexpr CloseUpTable<Patterns> makeCloseUpTable(unsigned lanes, KeptBytes keptBytes) {
  CloseUpTable<Patterns> table{};
  for (unsigned pattern = 0; pattern < Patterns; ++pattern) {
    unsigned at = 0;
    for (unsigned lane = 0; lane < lanes; ++lane) {
      for (unsigned byte = 0; byte < keptBytes(pattern, lane); ++byte) {
        table.m_shuffle[pattern][at++] = static_cast<unsigned char>(16 / lanes * lane + byte);
      }
    }
    table.m_length[pattern] = static_cast<unsigned char>(at);
    for (; at < 16; ++at) table.m_shuffle[pattern][at] = 0x80;
  }
  return table;
}

// Closes up each half of `lanes` by its pattern in `table` and writes the halves one after the
// other at out; returns the bytes written. The stores reach 16 bytes past the second half's start.
template <unsigned Patterns>
inline size_t storeClosedUp(__m256i lanes, const CloseUpTable<Patterns>& table, unsigned low,
                            unsigned high, void* out) {
  char* const bytes = static_cast<char*>(out);
  store16(bytes, _mm_shuffle_epi8(_mm256_castsi256_si128(lanes), load16(table.m_shuffle[low])));
  const size_t lowLength = table.m_length[low];
  store16(bytes + lowLength,
          _mm_shuffle_epi8(_mm256_extracti128_si256(lanes, 1), load16(table.m_shuffle[high])));
  return lowLength + table.m_length[high];
}

// Eight elements from eight 32-bit lanes of values that fit them.
inline void storeLanes(__m256i v, uint32_t* out) {
  store32(out, v);
}
inline void storeLanes(__m256i v, WideChar* out) {
  store16(out, _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}
inline void storeLanes(__m256i v, unsigned char* out) {
  const __m128i units = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
}

// The lanes kept by `mask`, closed up to the first; how many.
inline __m256i keep(__m256i v, unsigned mask) {
  const __m256i indices =
      _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(kKeep.m_indices[mask])),
                        _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28));
  return _mm256_permutevar8x32_epi32(v, indices);
}

// Eight code points in 32-bit lanes.
inline __m256i lanesOf(const WideChar* p) {
  return _mm256_cvtepu16_epi32(load16(p));
}
inline __m256i lanesOf(const uint32_t* p) {
  return load32(p);
}

}  // namespace
}  // namespace KIV::detail::avx2

#endif

#endif
