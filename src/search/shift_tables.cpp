#include "search/shift_tables.h"

namespace KIV::detail {

std::vector<std::size_t> badCharacterShift(const unsigned char* pattern, std::size_t m) {
  std::vector<std::size_t> shift(256, m);
  for (std::size_t i = 0; i + 1 < m; ++i) shift[pattern[i]] = m - 1 - i;
  return shift;
}

namespace {

// For each position p, the length of the longest common end of pattern[0 .. p] and the whole
// pattern. Right to left, reusing the rightmost stretch already matched against the pattern's
// end, so that each byte is compared a bounded number of times (Charras and Lecroq).
std::vector<std::size_t> suffixLengths(const unsigned char* pattern, std::size_t m) {
  std::vector<std::size_t> suffix(m);
  suffix[m - 1] = m;
  // pattern[low .. high] is the rightmost stretch known to equal an end of the pattern.
  std::size_t low = m, high = m - 1;
  for (std::size_t p = m - 1; p-- > 0;) {
    const std::size_t mirror = p + (m - 1 - high);
    if (p >= low && suffix[mirror] < p + 1 - low) {
      suffix[p] = suffix[mirror];
      continue;
    }
    if (p + 1 < low) low = p + 1;
    high = p;
    while (low > 0 && pattern[low - 1] == pattern[low - 1 + (m - 1 - high)]) --low;
    suffix[p] = high + 1 - low;
  }
  return suffix;
}

}  // namespace

std::vector<std::size_t> goodSuffixShift(const unsigned char* pattern, std::size_t m) {
  std::vector<std::size_t> shift(m);
  if (m == 0) return shift;
  const std::vector<std::size_t> suffix = suffixLengths(pattern, m);
  // Where the rest of the pattern after p is also its beginning, a window may move so that this
  // beginning lines up with the matched end.
  std::size_t lastPrefix = m - 1;
  for (std::size_t p = m; p-- > 0;) {
    const std::size_t rest = m - 1 - p;
    if (rest == 0 || suffix[rest - 1] == rest) lastPrefix = p + 1;
    shift[p] = lastPrefix + rest;
  }
  // A matched end of `length` bytes that recurs ending at p, preceded by a different byte (or by
  // nothing but at least reaching the start), gives the nearer shift at the mismatch before it.
  for (std::size_t p = 0; p + 1 < m; ++p) {
    const std::size_t length = suffix[p];
    if (length <= p) shift[m - 1 - length] = (m - 1 - p) + length;
  }
  return shift;
}

}  // namespace KIV::detail
