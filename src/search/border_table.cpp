/*
 * Builds the Knuth-Morris-Pratt failure table of a pattern and runs the same matching loop over
 * the end of a text, falling back to shorter borders on a mismatch.
 */
#include "search/border_table.h"

#include <algorithm>

namespace KIV::detail {

BorderTable::BorderTable(const unsigned char* pattern, std::size_t m) : m_border(m, 0) {
  std::size_t border = 0;
  for (std::size_t i = 1; i < m; ++i) {
    while (border > 0 && pattern[i] != pattern[border]) border = m_border[border - 1];
    if (pattern[i] == pattern[border]) ++border;
    m_border[i] = border;
  }
}

std::size_t BorderTable::longestPrefixEnd(const unsigned char* pattern, const unsigned char* bytes,
                                          std::size_t length) const {
  // Fewer than m bytes are read, so the matched prefix never reaches the whole pattern.
  const std::size_t read = std::min(length, m_border.size() - 1);
  // For pattern "abab" and bytes "cabab" only "bab" is read: matched goes 0, 1, 2, so the result
  // is 2 although the full pattern ends there.
  std::size_t matched = 0;
  for (const unsigned char* at = bytes + length - read; at != bytes + length; ++at) {
    while (matched > 0 && *at != pattern[matched]) matched = m_border[matched - 1];
    if (*at == pattern[matched]) ++matched;
  }
  return matched;
}

}  // namespace KIV::detail
