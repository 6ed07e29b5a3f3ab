#ifndef KIV_SRC_SEARCH_SHORT_SCAN_H
#define KIV_SRC_SEARCH_SHORT_SCAN_H

#include <cstddef>

namespace KIV::detail {

// Texts with fewer windows than this are searched for a pattern of m >= 1 bytes by a filter on
// its first and last bytes, eight windows to a word, with nothing to prepare: on so few windows
// a vector filter cannot fill a register, and choosing probes or building tables costs more than
// the whole search. At most kShortWindows comparisons of m bytes, so linear in m.
constexpr std::size_t kShortWindows = 32;

inline bool isShortText(std::size_t m, std::size_t n) {
  return n >= m && n - m < kShortWindows - 1;
}

// The first window of the n >= m bytes at text that holds the pattern, or n when none does.
std::size_t shortScan(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                      std::size_t n);

}  // namespace KIV::detail

#endif
