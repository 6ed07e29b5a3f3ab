// SSE2 is part of every x86-64 processor.
#include "search/probe_scan.h"

#if KIV_SEARCH_X86_KERNELS
#include "search/probe_scan_vector.h"

#include <emmintrin.h>

namespace KIV::detail {
namespace {

struct Sse2 {
  static constexpr std::size_t kWidth = 16;
  using Bytes = __m128i;
  static Bytes broadcast(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Bytes load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static Bytes equal(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
  static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  static void prefetch(const unsigned char* at) {
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
  }
  static std::uint64_t mask(Bytes bytes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
  }
  static ScanResult narrower(const SearchWindows& windows, const Probes& probes) {
    return probeScanScalar(windows, probes);
  }
};

}  // namespace

ScanResult probeScanSse2(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Sse2>(windows, probes);
}

}  // namespace KIV::detail
#endif
