#ifndef KIV_SRC_SEARCH_BORDER_TABLE_H
#define KIV_SRC_SEARCH_BORDER_TABLE_H

#include <cstddef>
#include <vector>

namespace KIV::detail {

// For each prefix of the pattern, its longest border (a proper prefix that is also its
// suffix): what the stream's end may still share with the pattern's start, found in one pass.
class BorderTable {
public:
  BorderTable() = default;
  BorderTable(const unsigned char* pattern, std::size_t m);

  // The largest L < m such that the last L of the `length` bytes are the pattern's first L,
  // 0 if there is none. Linear in m, whatever the bytes.
  std::size_t longestPrefixEnd(const unsigned char* pattern, const unsigned char* bytes,
                               std::size_t length) const;

private:
  std::vector<std::size_t> m_border;
};

}  // namespace KIV::detail

#endif
