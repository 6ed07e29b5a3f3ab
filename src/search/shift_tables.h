#ifndef KIV_SRC_SEARCH_SHIFT_TABLES_H
#define KIV_SRC_SEARCH_SHIFT_TABLES_H

#include <cstddef>
#include <vector>

namespace KIV::detail {

// The two Boyer-Moore shift tables of a pattern of m bytes. For m >= 1 every entry is at least 1,
// and the good-suffix entry of position j at least m - j; an empty pattern, which is never
// scanned, gets zeros and no entries.

// 256 entries: m for a byte absent from the pattern's first m - 1 bytes, otherwise the distance
// of its rightmost occurrence there from the pattern's end.
std::vector<std::size_t> badCharacterShift(const unsigned char* pattern, std::size_t m);

// m entries: how far the window may move after a mismatch at each pattern position.
std::vector<std::size_t> goodSuffixShift(const unsigned char* pattern, std::size_t m);

}  // namespace KIV::detail

#endif
