#ifndef KIV_SRC_SEARCH_SHORT_SCAN_H
#define KIV_SRC_SEARCH_SHORT_SCAN_H

#include "search/word_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace KIV::detail {

// Texts with fewer windows than this are searched for a pattern of m >= 1 bytes by a filter on
// its first and last bytes, eight windows to a word, with nothing to prepare: on so few windows
// a vector filter cannot fill a register, and choosing probes or building tables costs more than
// the whole search. At most kShortWindows comparisons of m bytes, so linear in m.
constexpr std::size_t kShortWindows = 32;

inline bool isShortText(std::size_t m, std::size_t n) {
  return n >= m && n - m < kShortWindows - 1;
}

// Inline, so that the exported entry points search a short text in their own body: on a text of
// a few words, a call chain across files costs as much as the search.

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

// The first window of the n >= m bytes at text that holds the pattern, or n when none does.
inline std::size_t shortScan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                             std::size_t n) {
  const std::size_t windows = n - m + 1;
  if (windows < kWordBytes) {
    const std::size_t at = scanEachWindow(pattern, m, text, 0, windows);
    return at < windows ? at : n;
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
    if (at < end) return at;
  }
  return n;
}

}  // namespace KIV::detail

#endif
