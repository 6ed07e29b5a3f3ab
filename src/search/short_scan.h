#ifndef KIV_SRC_SEARCH_SHORT_SCAN_H
#define KIV_SRC_SEARCH_SHORT_SCAN_H

#include "search/probe_scan.h"
#include "search/scan_budget.h"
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
// its first and last bytes that needs nothing prepared and runs in the caller's body: on a text
// of a few hundred bytes, choosing probes, building tables, or the call into a dispatched kernel
// with its frame costs as much as the whole search. On x86-64 the filter takes sixteen windows a
// vector in SSE2, which every such processor runs, so it needs no dispatch; elsewhere eight a word
// in plain C++, which pays only while a vector kernel could not fill its register.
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

// Compares the windows at start + each bit of `candidates`, lowest first. A text of repeated
// bytes passes every window, so the comparisons draw on the budget of the other filters, and
// where it runs out the tables take over from the next window.
inline bool verifyShort(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                        std::size_t start, std::uint32_t candidates, ScanBudget& budget,
                        ScanResult& result) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const std::size_t at = start + static_cast<std::size_t>(__builtin_ctz(candidates));
    if (sameBytes(text + at, pattern, m)) {
      result = {ScanStop::kFound, at};
      return true;
    }
    if (budget.spend(at)) {
      result = {ScanStop::kBudget, at + 1};
      return true;
    }
  }
  return false;
}

#if KIV_SIMD_X86

// Lanes vectors of windows, Lanes 8 or 16: 8 for texts shorter than 16 bytes, which a 16-byte
// load would overrun.
template <std::size_t Lanes>
struct EndBytes {
  static __m128i load(const unsigned char* bytes) {
    if constexpr (Lanes == 8)
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    else
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  }

  static std::uint32_t equal(const unsigned char* bytes, __m128i byte) {
    constexpr std::uint32_t kLanes = (1u << Lanes) - 1;
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(bytes), byte))) &
           kLanes;
  }

  // The windows of the n >= Lanes bytes at text in ascending order, a vector at a time; the
  // windows that do not fill one are looked at through the last Lanes bytes of the text, the
  // first bytes shifted out as far as the vector could not start at them.
  // The byte in every lane, from a general register: GCC's _mm_set1_epi8 goes through a byte
  // on the stack that the vector load cannot take from the store, which stalled the search of a
  // short text for longer than its comparisons took.
  static __m128i repeated(unsigned char byte) {
    return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(byte * 0x01010101u)), 0);
  }

  [[gnu::always_inline]] static ScanResult scan(const unsigned char* pattern, std::size_t m,
                                                const unsigned char* text, std::size_t n) {
    const __m128i first = repeated(pattern[0]);
    const __m128i last = repeated(pattern[m - 1]);
    const std::size_t windows = n - m + 1;
    ScanBudget budget = ScanBudget::forComparisons(0, m);
    ScanResult result{ScanStop::kEnd, 0};
    std::size_t start = 0;
    for (; windows - start >= Lanes; start += Lanes) {
      const std::uint32_t candidates =
          equal(text + start, first) & equal(text + start + m - 1, last);
      if (candidates != 0 && verifyShort(pattern, m, text, start, candidates, budget, result))
        return result;
    }
    if (start == windows) return result;
    const std::size_t rest = windows - start;
    const std::size_t firsts = std::min(start, n - Lanes);
    const std::uint32_t candidates = (equal(text + firsts, first) >> (start - firsts)) &
                                     (equal(text + n - Lanes, last) >> (Lanes - rest));
    verifyShort(pattern, m, text, start, candidates, budget, result);
    return result;
  }
};

// A text of fewer than kShortWindows windows.
inline ScanResult shortScan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                            std::size_t n) {
  if (n >= 16) return EndBytes<16>::scan(pattern, m, text, n);
  if (n >= 8) return EndBytes<8>::scan(pattern, m, text, n);
  const std::size_t windows = n - m + 1;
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
