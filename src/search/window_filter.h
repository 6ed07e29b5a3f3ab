#ifndef KIV_SEARCH_WINDOW_FILTER_H
#define KIV_SEARCH_WINDOW_FILTER_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace KIV {
namespace SearchAlgorithms {

// A shift table on the hashed last q bytes (a gram) of each window, consulted before the
// Boyer-Moore rules: a window whose gram is not among the pattern's last grams cannot hold an
// occurrence, and the table says how far the next window that could is. Several windows are
// passed over per lookup without comparing a byte, and since the skips never pass an
// occurrence, the scan still reports the first one.
class WindowFilter {
public:
  WindowFilter(const unsigned char* pattern, std::size_t m);

  // The first window end, from `end` on, whose window may hold an occurrence; `length` when no
  // window ending before `length` may.
  std::size_t next(const unsigned char* text, std::size_t length, std::size_t end) const {
    if (end < kGramLoad - 1) return end;
    const std::size_t full = m_fullShift;
    for (;;) {
      // Windows whose gram the pattern does not end with move by the whole shift; the loop
      // does not wait for one lookup to finish before it starts the next.
      while (end < length && shiftAt(text, end) == full) end += full;
      if (end >= length) return length;
      const std::size_t shift = shiftAt(text, end);
      if (shift == 0) return end;
      end += shift;
    }
  }

private:
  static constexpr std::size_t kGramLoad = 8;
  static constexpr unsigned kHashBits = 12;

  std::size_t shiftAt(const unsigned char* text, std::size_t end) const {
    return m_shift[hash(load(text + end + 1 - kGramLoad))];
  }
  std::size_t hash(std::uint64_t bytes) const {
    return static_cast<std::size_t>(((bytes & m_gramMask) * 0x9E3779B97F4A7C15u) >> (64 - kHashBits));
  }
  static std::uint64_t load(const unsigned char* bytes);

  // Selects the last q of the kGramLoad bytes loaded, whatever the byte order.
  std::uint64_t m_gramMask;
  std::size_t m_fullShift;
  std::array<unsigned char, std::size_t{1} << kHashBits> m_shift;
};

}  // namespace SearchAlgorithms
}  // namespace KIV

#endif
