#include "search/shift_tables.h"

#include <algorithm>

namespace KIV::detail {

std::vector<std::size_t> badCharacterShift(const unsigned char* pattern, std::size_t m) {
  std::vector<std::size_t> shift(256, m);
  for (std::size_t i = 0; i + 1 < m; ++i) shift[pattern[i]] = m - 1 - i;
  return shift;
}

namespace {

// Whether the bytes after position p are also the pattern's first bytes.
bool restIsPrefix(const unsigned char* pattern, std::size_t m, std::size_t p) {
  return std::equal(pattern + p + 1, pattern + m, pattern);
}

// The length of the common end of pattern[0 .. p] and the pattern, at most p.
std::size_t commonSuffixLength(const unsigned char* pattern, std::size_t m, std::size_t p) {
  std::size_t length = 0;
  while (length < p && pattern[p - length] == pattern[m - 1 - length]) ++length;
  return length;
}

}  // namespace

std::vector<std::size_t> goodSuffixShift(const unsigned char* pattern, std::size_t m) {
  std::vector<std::size_t> shift(m);
  std::size_t lastPrefix = m - 1;
  for (std::size_t p = m; p-- > 0;) {
    if (restIsPrefix(pattern, m, p)) lastPrefix = p + 1;
    shift[p] = lastPrefix + (m - 1 - p);
  }
  for (std::size_t p = 0; p + 1 < m; ++p) {
    const std::size_t length = commonSuffixLength(pattern, m, p);
    if (pattern[p - length] != pattern[m - 1 - length])
      shift[m - 1 - length] = (m - 1 - p) + length;
  }
  return shift;
}

}  // namespace KIV::detail
