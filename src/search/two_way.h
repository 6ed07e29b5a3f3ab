#ifndef KIV_SRC_SEARCH_TWO_WAY_H
#define KIV_SRC_SEARCH_TWO_WAY_H

#include "search/probe_scan.h"

#include <cstddef>

namespace KIV::detail {

// The two-way search of Crochemore and Perrin: a pattern split at a critical position is
// compared right half first, left half second, and shifted by what the mismatch or the
// pattern's period allows. It looks at each text byte a bounded number of times and needs no
// table, so it serves where filters let too many windows through.
class TwoWay {
public:
  TwoWay(const unsigned char* pattern, std::size_t m);

  // The first window from w.from to lastStart (at most n - m) that holds the pattern, or a
  // value above lastStart when none does.
  std::size_t find(const SearchWindows& w, std::size_t lastStart) const;

private:
  std::size_t findPeriodic(const SearchWindows& w, std::size_t lastStart) const;
  std::size_t findAperiodic(const SearchWindows& w, std::size_t lastStart) const;

  std::size_t m_critical = 0;
  std::size_t m_period = 1;
  // Whether the whole pattern has period m_period; then matched bytes are remembered across
  // shifts, which keeps periodic texts linear.
  bool m_periodic = false;
};

}  // namespace KIV::detail

#endif
