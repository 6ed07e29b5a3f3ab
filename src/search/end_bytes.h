#ifndef KIV_SRC_SEARCH_END_BYTES_H
#define KIV_SRC_SEARCH_END_BYTES_H

// The filter on a pattern's first and last bytes for short texts (short_scan.h) and patterns of
// up to 32 bytes, written once over a level's register operations
// (simd/<level>/ops.h) and compiled in each level's kernel file. Everything here has internal
// linkage (see scan_budget.h).

#include "search/probe_scan.h"
#include "search/word_bytes.h"

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
namespace {

// Ops::kBytes windows a vector, one branch each; the windows that do not fill one are looked at
// through the last vector of the text, the first bytes shifted out as far as the vector could
// not start at them. No budget: a window that passes costs a comparison of at most 32 bytes in
// registers, and the fewer than 2048 of them (a text of at most 64 KiB of comparisons) cost less
// than preparing any other filter.
template <class Ops>
struct EndBytes {
  static constexpr std::size_t kLanes = Ops::kBytes;
  static constexpr std::size_t kLongestPattern = 4 * kWordBytes;
  using Bytes = typename Ops::Bytes;

  // The byte in every lane, from a general register: GCC's byte broadcast of SSE2 goes through a
  // byte on the stack that the vector load cannot take from the store, which stalled the search
  // of a short text for longer than its comparisons took.
  static Bytes repeated(unsigned char byte) { return Ops::splat32(byte * 0x01010101u); }

  static std::uint32_t equal(const unsigned char* bytes, Bytes byte) {
    return static_cast<std::uint32_t>(Ops::mask8(Ops::equal8(Ops::load(bytes), byte)));
  }

  // True with `position` at the first window from `start` among the candidates (bit i for the
  // window at start + i) that holds the pattern.
  static bool found(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                    std::size_t start, std::uint32_t candidates, std::size_t& position) {
    for (; candidates != 0; candidates &= candidates - 1) {
      const std::size_t at = start + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (sameShortBytes(text + at, pattern, m)) {
        position = at;
        return true;
      }
    }
    return false;
  }

  // The first window of the n >= kLanes bytes at text that holds the pattern, in `position`
  // (0 where none does); m <= kLongestPattern and n - m + 1 >= 8. The caller's call ends in
  // this one, which reports the answer itself.
  static bool find(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                   std::size_t n, std::size_t& position) {
    const Bytes first = repeated(pattern[0]);
    const Bytes last = repeated(pattern[m - 1]);
    const std::size_t windows = n - m + 1;
    std::size_t start = 0;
    for (; windows - start >= kLanes; start += kLanes) {
      const std::uint32_t candidates = static_cast<std::uint32_t>(
          Ops::mask8(Ops::both(Ops::equal8(Ops::load(text + start), first),
                               Ops::equal8(Ops::load(text + start + m - 1), last))));
      if (candidates != 0 && found(pattern, m, text, start, candidates, position)) return true;
    }
    if (start != windows) {
      const std::size_t rest = windows - start;
      const std::size_t firsts = start < n - kLanes ? start : n - kLanes;
      const std::uint32_t candidates = (equal(text + firsts, first) >> (start - firsts)) &
                                       (equal(text + n - kLanes, last) >> (kLanes - rest));
      if (candidates != 0 && found(pattern, m, text, start, candidates, position)) return true;
    }
    position = 0;
    return false;
  }
};

}  // namespace
}  // namespace KIV::detail

#endif
