// Compiled with -mavx2; reached only when simdLevel() is kAvx2.
#include "search/probe_scan.h"

#if KIV_SEARCH_X86_KERNELS
#include "search/probe_scan_vector.h"

#include <immintrin.h>

namespace KIV::detail {
namespace {

struct Avx2 {
  static constexpr std::size_t kWidth = 32;
  using Bytes = __m256i;
  static Bytes broadcast(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
  static Bytes load(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static Bytes equal(Bytes a, Bytes b) { return _mm256_cmpeq_epi8(a, b); }
  static Bytes both(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
  static void prefetch(const unsigned char* at) {
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
  }
  static std::uint64_t mask(Bytes bytes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  }
  static ScanResult narrower(const SearchWindows& windows, const Probes& probes) {
    return probeScanSse2(windows, probes);
  }
};

}  // namespace

ScanResult probeScanAvx2(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Avx2>(windows, probes);
}

}  // namespace KIV::detail
#endif
