#ifndef KIV_SRC_SEARCH_WINDOW_FILTER_H
#define KIV_SRC_SEARCH_WINDOW_FILTER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV::SearchAlgorithms {

// Passes over the windows that cannot hold an occurrence before the Boyer-Moore rules look at
// any, in one of two ways:
// - a shift table on the hashed last q bytes (a gram) of each window: a window whose gram is
//   not among the pattern's last grams cannot hold an occurrence, and the table says how far the
//   next window that could is, so several windows go by per lookup without comparing a byte;
// - for patterns too short for long shifts, a few pattern bytes compared with the windows eight
//   at a time, one 64-bit word per pattern byte.
// Neither passes over an occurrence, so the scan still reports the first one.
class WindowFilter {
public:
  WindowFilter(const unsigned char* pattern, std::size_t m);

  // The first window end, from `end` on, whose window may hold an occurrence; a value of at
  // least `length` when no window ending before `length` may. Windows too near either end of
  // the text for the filter's loads come back as candidates.
  std::size_t next(const unsigned char* text, std::size_t length, std::size_t end) const {
    switch (m_wordCount) {
      case 0:
        return nextByGram(text, length, end);
      case 1:
        return nextByWords<1>(text, length, end);
      case 2:
        return nextByWords<2>(text, length, end);
      case 3:
        return nextByWords<3>(text, length, end);
      default:
        return nextByWords<4>(text, length, end);
    }
  }

private:
  static constexpr std::size_t kWord = 8;
  static constexpr unsigned kHashBits = 12;
  static constexpr std::size_t kMaxWords = 4;

  static std::uint64_t load(const unsigned char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  void useGrams(const unsigned char* pattern, std::size_t m);
  void useWords(const unsigned char* pattern, std::size_t m);

  std::size_t nextByGram(const unsigned char* text, std::size_t length, std::size_t end) const {
    if (end < kWord - 1) return end;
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

  std::size_t shiftAt(const unsigned char* text, std::size_t end) const {
    return m_shift[hash(load(text + end + 1 - kWord))];
  }
  std::size_t hash(std::uint64_t bytes) const {
    return static_cast<std::size_t>(((bytes & m_gramMask) * 0x9E3779B97F4A7C15u) >>
                                    (64 - kHashBits));
  }

  template <std::size_t Words>
  std::size_t nextByWords(const unsigned char* text, std::size_t length, std::size_t end) const {
    std::size_t start = end - m_last;
    for (; start + kWord + m_last <= length; start += kWord) {
      std::uint64_t differences = 0;
      for (std::size_t w = 0; w < Words; ++w)
        differences |= load(text + start + m_wordOffset[w]) ^ m_wordBytes[w];
      if (hasZeroByte(differences)) {
        for (std::size_t s = start;; ++s)
          if (matchesWords<Words>(text + s)) return s + m_last;
      }
    }
    return start + m_last;
  }

  template <std::size_t Words>
  bool matchesWords(const unsigned char* window) const {
    for (std::size_t w = 0; w < Words; ++w)
      if (window[m_wordOffset[w]] != static_cast<unsigned char>(m_wordBytes[w])) return false;
    return true;
  }

  // Exact for every byte, unlike the shorter test that borrows across bytes.
  static bool hasZeroByte(std::uint64_t v) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    return (~(((v & low7) + low7) | v) & ~low7) != 0;
  }

  // Gram mode: selects the last q of the kWord bytes loaded, whatever the byte order.
  std::uint64_t m_gramMask = 0;
  std::size_t m_fullShift = 1;
  std::array<unsigned char, std::size_t{1} << kHashBits> m_shift{};
  // Word mode (m_wordCount > 0): the pattern bytes compared, each repeated in every byte.
  std::size_t m_wordCount = 0;
  std::size_t m_last = 0;
  std::array<std::size_t, kMaxWords> m_wordOffset{};
  std::array<std::uint64_t, kMaxWords> m_wordBytes{};
};

}  // namespace KIV::SearchAlgorithms

#endif
