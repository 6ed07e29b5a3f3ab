#ifndef KIV_SRC_SEARCH_PREFIX_ENDS_H
#define KIV_SRC_SEARCH_PREFIX_ENDS_H

#include <cstddef>
#include <vector>

namespace KIV::detail {

// Finds the longest end of a run of bytes that begins the pattern: what a stream's end may still
// share with an occurrence that later bytes complete.
class PrefixEnds {
public:
  PrefixEnds() = default;
  PrefixEnds(const unsigned char* pattern, std::size_t m);

  // The largest L < m such that the last L of the `length` bytes are the pattern's first L,
  // 0 if there is none. Linear in m whatever the bytes, and for most texts a small fraction of
  // a pass over the m - 1 bytes.
  std::size_t longest(const unsigned char* pattern, const unsigned char* bytes,
                      std::size_t length) const;

private:
  std::size_t longestByBorders(const unsigned char* pattern, const unsigned char* bytes,
                               std::size_t length) const;

  // For each prefix of the pattern, its longest border (a proper prefix that is also its
  // suffix), as Knuth, Morris and Pratt use them.
  std::vector<std::size_t> m_border;
  // The pattern backwards: candidate ends, longest first, are tested against its last byte a
  // word at a time.
  std::vector<unsigned char> m_reversed;
};

}  // namespace KIV::detail

#endif
