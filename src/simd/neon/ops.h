#ifndef KIV_SRC_SIMD_NEON_OPS_H
#define KIV_SRC_SIMD_NEON_OPS_H

// The register operations of the NEON level (AArch64), 16 bytes a vector (see sse2/ops.h for
// what each member means). NEON has no byte mask instruction: mask8 weighs each byte's top bit
// by its place in its half and adds the halves across.

#include "simd/byte_matches.h"
#include "simd/features.h"

#if KIV_SIMD_NEON

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
// Internal linkage: files compiled for different instruction sets include these, and no copy
// of one may stand in for another's at link time.
namespace {

struct NeonOps {
  static constexpr std::size_t kBytes = 16;
  using Bytes = uint8x16_t;

  static Bytes load(const void* p) { return vld1q_u8(static_cast<const std::uint8_t*>(p)); }
  static void store(void* p, Bytes v) { vst1q_u8(static_cast<std::uint8_t*>(p), v); }
  static void prefetch(const void* p) { __builtin_prefetch(p); }

  static Bytes zero() { return vdupq_n_u8(0); }
  static Bytes splat8(std::uint8_t b) { return vdupq_n_u8(b); }
  static Bytes splat16(std::uint16_t u) { return vreinterpretq_u8_u16(vdupq_n_u16(u)); }
  static Bytes splat32(std::uint32_t u) { return vreinterpretq_u8_u32(vdupq_n_u32(u)); }

  static Bytes both(Bytes a, Bytes b) { return vandq_u8(a, b); }
  static Bytes either(Bytes a, Bytes b) { return vorrq_u8(a, b); }
  static Bytes butNot(Bytes a, Bytes b) { return vbicq_u8(a, b); }

  static Bytes equal8(Bytes a, Bytes b) { return vceqq_u8(a, b); }
  static Bytes equal16(Bytes a, Bytes b) {
    return vreinterpretq_u8_u16(vceqq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
  }
  static Bytes equal32(Bytes a, Bytes b) {
    return vreinterpretq_u8_u32(vceqq_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
  }
  static Bytes high8(Bytes v) { return vcltzq_s8(vreinterpretq_s8_u8(v)); }

  static Bytes add8(Bytes a, Bytes b) { return vaddq_u8(a, b); }
  static Bytes sub8(Bytes a, Bytes b) { return vsubq_u8(a, b); }
  static Bytes add16(Bytes a, Bytes b) {
    return vreinterpretq_u8_u16(vaddq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
  }
  static Bytes maxU8(Bytes a, Bytes b) { return vmaxq_u8(a, b); }
  template <int N>
  static Bytes shiftRight16(Bytes v) {
    return vreinterpretq_u8_u16(vshrq_n_u16(vreinterpretq_u16_u8(v), N));
  }

  static std::uint64_t mask8(Bytes v) {
    static constexpr std::uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                  1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weighed = vandq_u8(high8(v), vld1q_u8(kWeights));
    return vaddv_u8(vget_low_u8(weighed)) |
           static_cast<std::uint64_t>(vaddv_u8(vget_high_u8(weighed))) << 8;
  }
  static bool allZero(Bytes v) { return vmaxvq_u8(v) == 0; }
  static std::size_t sumBytes(Bytes v) { return vaddlvq_u8(v); }
  static std::int64_t sum16(Bytes v) { return vaddlvq_s16(vreinterpretq_s16_u8(v)); }

  static Bytes narrow16To8(Bytes a, Bytes b) {
    return vcombine_u8(vqmovn_u16(vreinterpretq_u16_u8(a)), vqmovn_u16(vreinterpretq_u16_u8(b)));
  }
  static Bytes narrow32To16(Bytes a, Bytes b) {
    return vreinterpretq_u8_u16(
        vcombine_u16(vmovn_u32(vreinterpretq_u32_u8(a)), vmovn_u32(vreinterpretq_u32_u8(b))));
  }
  static Bytes widen8To16Low(Bytes v) { return vreinterpretq_u8_u16(vmovl_u8(vget_low_u8(v))); }
  static Bytes widen8To16High(Bytes v) { return vreinterpretq_u8_u16(vmovl_high_u8(v)); }
  static Bytes widen16To32Low(Bytes v) {
    return vreinterpretq_u8_u32(vmovl_u16(vget_low_u16(vreinterpretq_u16_u8(v))));
  }
  static Bytes widen16To32High(Bytes v) {
    return vreinterpretq_u8_u32(vmovl_high_u16(vreinterpretq_u16_u8(v)));
  }
};

// Compare results are lanes of all ones or zeros, so each lane weighed by its place in its half
// and three pairwise additions give two vectors' bits at once: six instructions for both, where
// mask8 takes eight for each.
template <>
struct ByteMatches<NeonOps> {
  using Bytes = NeonOps::Bytes;
  using Matches = Bytes;
  static Matches first(Bytes a, Bytes b) { return vceqq_u8(a, b); }
  static Matches also(Matches m, Bytes a, Bytes b) { return vandq_u8(m, vceqq_u8(a, b)); }
  static std::uint64_t bits(Matches m) { return bitsOfTwo(m, vdupq_n_u8(0)); }
  static std::uint64_t bitsOfTwo(Matches a, Matches b) {
    static constexpr std::uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                  1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weights = vld1q_u8(kWeights);
    uint8x16_t sums = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
  }
};

}  // namespace
}  // namespace KIV::detail

#endif

#endif
