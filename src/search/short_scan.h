#ifndef KIV_SRC_SEARCH_SHORT_SCAN_H
#define KIV_SRC_SEARCH_SHORT_SCAN_H

#include "search/probe_scan.h"
#include "search/word_bytes.h"
#include "simd/features.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if KIV_SIMD_X86
#include "simd/cpu_features.h"
#endif

namespace KIV::detail {

// Texts with fewer windows than this are searched for a pattern of 1 to kShortPattern bytes by a
// filter on its first and last bytes that needs nothing prepared and no dispatch: on a text of a
// few hundred bytes, choosing probes, building tables, or the call into a dispatched kernel with
// its frame costs as much as the whole search. On x86-64 the filter takes sixteen windows a
// vector in SSE2, which every such processor runs, or where the level in force is AVX2,
// thirty-two up to kShortWindowsAvx2 windows (at 512 B-1 KiB 25-30% faster than the end-probe
// kernel with its budget, at 4 KiB no faster); a few windows are compared in the caller's body,
// without the vector filter's frame. Elsewhere eight a word in plain C++, which pays only while
// a vector kernel could not fill its register.
#if KIV_SIMD_X86
constexpr std::size_t kShortWindows = 256;
constexpr std::size_t kShortWindowsAvx2 = 2048;

inline bool avx2InForce() {
  const SimdLevel level = simdLevel();
  return level == SimdLevel::kAvx2 || level == SimdLevel::kAvx512;
}

inline std::size_t shortWindows() {
  return avx2InForce() ? kShortWindowsAvx2 : kShortWindows;
}
#else
constexpr std::size_t kShortWindows = 32;

inline std::size_t shortWindows() {
  return kShortWindows;
}
#endif

inline bool isShortText(std::size_t m, std::size_t n) {
  return n >= m && n - m < shortWindows() - 1;
}

// The windows from `start` to `end` - 1 in turn, for m <= kShortPattern; a window of the
// pattern's first and last bytes is compared whole.
inline std::size_t scanEachWindow(const unsigned char* pattern, std::size_t m,
                                  const unsigned char* text, std::size_t start, std::size_t end) {
  for (std::size_t at = start; at < end; ++at)
    if (text[at] == pattern[0] && text[at + m - 1] == pattern[m - 1] &&
        sameShortBytes(text + at, pattern, m))
      return at;
  return end;
}

// Patterns of up to this many bytes take the short path: a window that passes its filter is
// compared in registers, so it needs no budget (see findShort).
constexpr std::size_t kShortPattern = 4 * kWordBytes;

// Whether a search for m bytes in n takes the short path.
inline bool isShortSearch(std::size_t m, std::size_t n) {
  return m != 0 && m <= kShortPattern && isShortText(m, n);
}

// The answer of a scan that stopped at `at` of `windows`.
inline bool reportAt(std::size_t at, std::size_t windows, std::size_t& position) {
  const bool found = at < windows;
  position = found ? at : 0;
  return found;
}

#if KIV_SIMD_X86

constexpr std::size_t kShortLanes = 16;

// The first occurrence in a text of fewer than shortWindows() windows (isShortSearch), reported
// as the exported calls do: a few windows, or a text shorter than a vector, window by window in
// the caller's body, and otherwise a call that the caller's ends in.
inline bool findShort(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                      std::size_t n, std::size_t& position) {
  const std::size_t windows = n - m + 1;
  if (windows >= kWordBytes && n >= kShortLanes) {
    if (n >= 2 * kShortLanes && avx2InForce()) return findShortAvx2(pattern, m, text, n, position);
    return findShortSse2(pattern, m, text, n, position);
  }
  return reportAt(scanEachWindow(pattern, m, text, 0, windows), windows, position);
}

#else

// The first of the n - m + 1 windows that holds the pattern, or n - m + 1: a word of windows at
// a time, the last word ending with the last window; its windows seen already are not looked
// at again.
inline std::size_t scanWords(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                             std::size_t n) {
  const std::size_t windows = n - m + 1;
  if (windows < kWordBytes) return scanEachWindow(pattern, m, text, 0, windows);
  const std::uint64_t first = repeatedByte(pattern[0]);
  const std::uint64_t last = repeatedByte(pattern[m - 1]);
  for (std::size_t start = 0; start < windows; start += kWordBytes) {
    const std::size_t block = std::min(start, windows - kWordBytes);
    const std::uint64_t differences =
        (loadWord(text + block) ^ first) | (loadWord(text + block + m - 1) ^ last);
    if (!hasZeroByte(differences)) continue;
    const std::size_t end = block + kWordBytes;
    const std::size_t at = scanEachWindow(pattern, m, text, start, end);
    if (at < end) return at;
  }
  return windows;
}

// The first occurrence in a text of fewer than kShortWindows windows (isShortSearch): so few
// that no budget is needed, at most kShortWindows comparisons of up to 32 bytes.
inline bool findShort(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                      std::size_t n, std::size_t& position) {
  return reportAt(scanWords(pattern, m, text, n), n - m + 1, position);
}

#endif

}  // namespace KIV::detail

#endif
