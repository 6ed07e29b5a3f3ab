#include "search/prefix_ends.h"

#include "search/word_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace KIV::detail {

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

// An end of length L starts with the pattern's first two bytes and ends with its byte L - 1; the
// few candidates that pass all three (a word of them at a time) are compared whole. Should those
// comparisons run long, the rest is left to the borders.
std::size_t PrefixEnds::longest(const unsigned char* pattern, const unsigned char* bytes,
                                std::size_t length) const {
  const std::size_t m = m_border.size();
  const std::size_t read = std::min(length, m - 1);
  if (read == 0) return 0;
  const unsigned char* from = bytes + length - read;
  const unsigned char* lastBytes = m_reversed.data() + (m - read);
  const std::uint64_t first = repeatedByte(pattern[0]), second = repeatedByte(pattern[1]);
  const std::uint64_t last = repeatedByte(bytes[length - 1]);
  std::size_t compared = 0;
  std::size_t k = 0;
  const auto candidate = [&](std::size_t at) {
    const std::size_t kept = read - at;
    return from[at] == pattern[0] && lastBytes[at] == bytes[length - 1] &&
           (kept == 1 || from[at + 1] == pattern[1]);
  };
  // Ends of at least two bytes for every lane, so that the second byte is there to test.
  for (; k + kWordBytes < read; k += kWordBytes) {
    if (!hasZeroByte((loadWord(from + k) ^ first) | (loadWord(from + k + 1) ^ second) |
                     (loadWord(lastBytes + k) ^ last)))
      continue;
    for (std::size_t at = k; at < k + kWordBytes; ++at) {
      if (!candidate(at)) continue;
      const std::size_t kept = read - at;
      if (std::memcmp(from + at, pattern, kept) == 0) return kept;
      compared += kept;
      if (compared > 2 * m) return longestByBorders(pattern, from + at + 1, read - at - 1);
    }
  }
  for (; k < read; ++k) {
    if (candidate(k) && std::memcmp(from + k, pattern, read - k) == 0) return read - k;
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
