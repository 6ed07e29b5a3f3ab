#ifndef KIV_SRC_SEARCH_GRAM_SCAN_H
#define KIV_SRC_SEARCH_GRAM_SCAN_H

#include "search/probe_scan.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace KIV::detail {

// Boyer-Moore for patterns of at least kMinPattern bytes in plain C++, with a shift table on the
// hashed last q bytes (a gram) of each window in front of the two shift rules: a window whose
// gram is not among the pattern's last grams cannot hold an occurrence, and the table says how
// far the next window that could is, so several windows go by per lookup without comparing a
// byte. Never passes over an occurrence.
class GramScan {
public:
  static constexpr std::size_t kMinPattern = 8;

  GramScan(const unsigned char* pattern, std::size_t m);

  // Whether this filter should come before the vector probe filter: its shifts are long enough
  // for the pattern's alphabet. Never for patterns below kMinPattern bytes.
  bool leads() const { return m_leads; }

  // The Boyer-Moore tables of the same pattern decide the shift after a comparison.
  ScanResult scan(const SearchWindows& w, const std::size_t* badCharacterShift,
                  const std::size_t* goodSuffixShift) const;

private:
  static constexpr unsigned kHashBits = 12;

  std::size_t shiftAt(const unsigned char* text, std::size_t end) const;

  // Selects the last q of the eight bytes loaded, whatever the byte order.
  std::uint64_t m_gramMask = 0;
  bool m_leads = false;
  std::size_t m_fullShift = 1;
  std::array<unsigned char, std::size_t{1} << kHashBits> m_shift{};
};

}  // namespace KIV::detail

#endif
