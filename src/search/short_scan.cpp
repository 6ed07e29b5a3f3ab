#include "search/short_scan.h"

#include "search/word_bytes.h"

#include <algorithm>
#include <cstdint>

namespace KIV::detail {

namespace {

// The windows from `start` to `end` - 1 in turn; a window of the pattern's first and last bytes
// is compared whole.
std::size_t scanEach(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                     std::size_t start, std::size_t end) {
  for (std::size_t at = start; at < end; ++at)
    if (text[at] == pattern[0] && text[at + m - 1] == pattern[m - 1] &&
        sameBytes(text + at, pattern, m))
      return at;
  return end;
}

}  // namespace

std::size_t shortScan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                      std::size_t n) {
  const std::size_t windows = n - m + 1;
  if (windows < kWordBytes) {
    const std::size_t at = scanEach(pattern, m, text, 0, windows);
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
    const std::size_t at = scanEach(pattern, m, text, start, end);
    if (at < end) return at;
  }
  return n;
}

}  // namespace KIV::detail
