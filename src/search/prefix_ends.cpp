#include "search/prefix_ends.h"

#include "search/word_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace KIV::detail {

namespace {

// How many leading bytes of a and b agree, up to n, compared a word at a time.
std::size_t commonPrefix(const unsigned char* a, const unsigned char* b, std::size_t n) {
  std::size_t same = 0;
  while (n - same >= kWordBytes && loadWord(a + same) == loadWord(b + same)) same += kWordBytes;
  while (same < n && a[same] == b[same]) ++same;
  return same;
}

}  // namespace

PrefixEnds::PrefixEnds(const unsigned char* pattern, std::size_t m)
    : m_border(m, 0), m_reversed(pattern, pattern + m) {
  std::reverse(m_reversed.begin(), m_reversed.end());
  std::size_t border = 0;
  for (std::size_t i = 1; i < m; ++i) {
    while (border > 0 && pattern[i] != pattern[border]) border = m_border[border - 1];
    if (pattern[i] == pattern[border]) ++border;
    m_border[i] = border;
  }
}

// An end of length L starts with the pattern's first three bytes and ends with its byte L - 1;
// the few candidates that pass all four (a word of them at a time) are compared whole. Should
// those comparisons run long, together more than twice the pattern, the rest is left to the
// borders. The last few ends, too short for the word test, are compared one by one.
std::size_t PrefixEnds::longest(const unsigned char* pattern, const unsigned char* bytes,
                                std::size_t length) const {
  constexpr std::size_t kTested = 3;
  const std::size_t m = m_border.size();
  const std::size_t read = std::min(length, m - 1);
  if (read == 0) return 0;
  const unsigned char* from = bytes + length - read;
  const unsigned char* lastBytes = m_reversed.data() + (m - read);
  const unsigned char lastByte = bytes[length - 1];
  std::size_t compared = 0;
  std::size_t k = 0;
  if (read >= kWordBytes + kTested) {
    std::uint64_t starts[kTested];
    for (std::size_t i = 0; i < kTested; ++i) starts[i] = repeatedByte(pattern[i]);
    const std::uint64_t last = repeatedByte(lastByte);
    for (; k + kWordBytes + kTested - 1 <= read; k += kWordBytes) {
      std::uint64_t differences = loadWord(lastBytes + k) ^ last;
      for (std::size_t i = 0; i < kTested; ++i) differences |= loadWord(from + k + i) ^ starts[i];
      if (!hasZeroByte(differences)) continue;
      for (std::size_t at = k; at < k + kWordBytes; ++at) {
        if (lastBytes[at] != lastByte || std::memcmp(from + at, pattern, kTested) != 0) continue;
        const std::size_t kept = read - at;
        const std::size_t same = commonPrefix(from + at, pattern, kept);
        if (same == kept) return kept;
        compared += same + kWordBytes;
        if (compared > 2 * m) return longestByBorders(pattern, from + at + 1, read - at - 1);
      }
    }
  }
  for (; k < read; ++k) {
    if (lastBytes[k] == lastByte && commonPrefix(from + k, pattern, read - k) == read - k)
      return read - k;
  }
  return 0;
}

std::size_t PrefixEnds::longestByBorders(const unsigned char* pattern, const unsigned char* bytes,
                                         std::size_t length) const {
  // Fewer than m bytes are read, so the matched prefix never reaches the whole pattern.
  std::size_t matched = 0;
  for (const unsigned char* at = bytes; at != bytes + length; ++at) {
    while (matched > 0 && *at != pattern[matched]) matched = m_border[matched - 1];
    if (*at == pattern[matched]) ++matched;
  }
  return matched;
}

}  // namespace KIV::detail
