#ifndef KIV_SRC_SEARCH_SHORT_SCAN_H
#define KIV_SRC_SEARCH_SHORT_SCAN_H

#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/verify_candidates.h"
#include "search/word_bytes.h"
#include "simd/features.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if KIV_SIMD_X86
#include <emmintrin.h>
#endif

namespace KIV::detail {

// Texts with fewer windows than this are searched for a pattern of m >= 1 bytes by a filter on
// its first and last bytes that needs nothing prepared and no dispatch: on a text of a few
// hundred bytes, choosing probes, building tables, or the call into a dispatched kernel with its
// frame costs as much as the whole search. On x86-64 the filter takes sixteen windows a vector in
// SSE2, which every such processor runs (a few windows are compared in the caller's body, without
// the vector filter's frame); elsewhere eight a word in plain C++, which pays only while a vector
// kernel could not fill its register.
#if KIV_SIMD_X86
constexpr std::size_t kShortWindows = 256;
#else
constexpr std::size_t kShortWindows = 32;
#endif

inline bool isShortText(std::size_t m, std::size_t n) {
  return n >= m && n - m < kShortWindows - 1;
}

// The windows from `start` to `end` - 1 in turn; a window of the pattern's first and last bytes
// is compared whole.
inline std::size_t scanEachWindow(const unsigned char* pattern, std::size_t m,
                                  const unsigned char* text, std::size_t start, std::size_t end) {
  for (std::size_t at = start; at < end; ++at)
    if (text[at] == pattern[0] && text[at + m - 1] == pattern[m - 1] &&
        sameBytes(text + at, pattern, m))
      return at;
  return end;
}

#if KIV_SIMD_X86

// Sixteen windows a vector; the windows that do not fill one are looked at through the last
// sixteen bytes of the text, the first bytes shifted out as far as the vector could not start at
// them.
struct EndBytes {
  static constexpr std::size_t kLanes = 16;

  // The byte in every lane, from a general register: GCC's _mm_set1_epi8 goes through a byte
  // on the stack that the vector load cannot take from the store, which stalled the search of a
  // short text for longer than its comparisons took.
  static __m128i repeated(unsigned char byte) {
    return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(byte * 0x01010101u)), 0);
  }

  static __m128i load(const unsigned char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  }

  static std::uint64_t equal(const unsigned char* bytes, __m128i byte) {
    return mask(_mm_cmpeq_epi8(load(bytes), byte));
  }

  // Where both bytes are, as a vector of lanes of all ones.
  static __m128i ends(const unsigned char* window, std::size_t m, __m128i first, __m128i last) {
    return _mm_and_si128(_mm_cmpeq_epi8(load(window), first),
                         _mm_cmpeq_epi8(load(window + m - 1), last));
  }

  static std::uint64_t mask(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
  }

  // The windows of the n >= kLanes bytes at text in ascending order, four vectors a round while
  // they last, so that one branch decides 64 windows. A text of repeated bytes passes every
  // window: the comparisons draw on the budget of the other filters, and where it runs out the
  // tables take over from the next window.
  static ScanResult scan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                         std::size_t n) {
    const __m128i first = repeated(pattern[0]);
    const __m128i last = repeated(pattern[m - 1]);
    const std::size_t windows = n - m + 1;
    ScanBudget budget = ScanBudget::forComparisons(0, m);
    ScanResult result{ScanStop::kEnd, 0};
    std::size_t start = 0;
    for (; windows - start >= 4 * kLanes; start += 4 * kLanes) {
      const unsigned char* at = text + start;
      const __m128i a = ends(at, m, first, last);
      const __m128i b = ends(at + kLanes, m, first, last);
      const __m128i c = ends(at + 2 * kLanes, m, first, last);
      const __m128i d = ends(at + 3 * kLanes, m, first, last);
      if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
      const std::uint64_t candidates =
          mask(a) | mask(b) << kLanes | mask(c) << 2 * kLanes | mask(d) << 3 * kLanes;
      if (verifyCandidates(pattern, m, text, start, candidates, budget, result)) return result;
    }
    for (; windows - start >= kLanes; start += kLanes) {
      const std::uint64_t candidates = mask(ends(text + start, m, first, last));
      if (candidates != 0 && verifyCandidates(pattern, m, text, start, candidates, budget, result))
        return result;
    }
    if (start == windows) return result;
    const std::size_t rest = windows - start;
    const std::size_t firsts = std::min(start, n - kLanes);
    const std::uint64_t candidates = (equal(text + firsts, first) >> (start - firsts)) &
                                     (equal(text + n - kLanes, last) >> (kLanes - rest));
    verifyCandidates(pattern, m, text, start, candidates, budget, result);
    return result;
  }
};

// A text of fewer than kShortWindows windows; a few windows, or a text shorter than a vector,
// window by window.
inline ScanResult shortScan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                            std::size_t n) {
  const std::size_t windows = n - m + 1;
  if (n >= EndBytes::kLanes && windows >= kWordBytes) return EndBytes::scan(pattern, m, text, n);
  const std::size_t at = scanEachWindow(pattern, m, text, 0, windows);
  return {at < windows ? ScanStop::kFound : ScanStop::kEnd, at};
}

#else

// A text of fewer than kShortWindows windows, so few that no budget is needed: at most
// kShortWindows comparisons of m bytes.
inline ScanResult shortScan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                            std::size_t n) {
  const std::size_t windows = n - m + 1;
  if (windows < kWordBytes) {
    const std::size_t at = scanEachWindow(pattern, m, text, 0, windows);
    return {at < windows ? ScanStop::kFound : ScanStop::kEnd, at};
  }
  const std::uint64_t first = repeatedByte(pattern[0]);
  const std::uint64_t last = repeatedByte(pattern[m - 1]);
  // A word of windows at a time, the last word ending with the last window; its windows seen
  // already are not looked at again.
  for (std::size_t start = 0; start < windows; start += kWordBytes) {
    const std::size_t block = std::min(start, windows - kWordBytes);
    const std::uint64_t differences =
        (loadWord(text + block) ^ first) | (loadWord(text + block + m - 1) ^ last);
    if (!hasZeroByte(differences)) continue;
    const std::size_t end = block + kWordBytes;
    const std::size_t at = scanEachWindow(pattern, m, text, start, end);
    if (at < end) return {ScanStop::kFound, at};
  }
  return {ScanStop::kEnd, n};
}

#endif

}  // namespace KIV::detail

#endif
