#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/word_bytes.h"

#include <algorithm>
#include <cstdint>

namespace KIV::detail {

namespace {

// The probe bytes in a word at each probe's offset: a byte lane is zero in the result where the
// window starting in that lane holds them all, whatever the byte order of the machine.
class WordProbes {
public:
  explicit WordProbes(const Probes& probes) : m_probes(probes) {
    for (std::size_t p = 0; p < probes.count; ++p) m_repeated[p] = repeatedByte(probes.byte[p]);
  }

  // The first two probes decide most words of ordinary text; the others are looked at only
  // where those two leave a window.
  bool anyMatch(const unsigned char* text) const {
    const std::size_t first = std::min<std::size_t>(m_probes.count, 2);
    std::uint64_t differences = differencesOf(text, 0, first);
    if (!hasZeroByte(differences)) return false;
    return first == m_probes.count ||
           hasZeroByte(differences | differencesOf(text, first, m_probes.count));
  }

  bool match(const unsigned char* window) const {
    for (std::size_t p = 0; p < m_probes.count; ++p)
      if (window[m_probes.offset[p]] != m_probes.byte[p]) return false;
    return true;
  }

private:
  std::uint64_t differencesOf(const unsigned char* text, std::size_t first,
                              std::size_t last) const {
    std::uint64_t differences = 0;
    for (std::size_t p = first; p < last; ++p)
      differences |= loadWord(text + m_probes.offset[p]) ^ m_repeated[p];
    return differences;
  }

  Probes m_probes;
  std::uint64_t m_repeated[Probes::kMax] = {};
};

}  // namespace

ScanResult probeScanScalar(const SearchWindows& w, const Probes& probes) {
  const WordProbes filter(probes);
  const std::size_t last = w.n - w.m;
  ScanBudget budget = ScanBudget::forComparisons(w.from, w.m);
  for (std::size_t start = w.from; start <= last;) {
    // Windows whose probe bytes cannot all be there go by a word at a time.
    if (last - start >= kWordBytes - 1 && !filter.anyMatch(w.text + start)) {
      start += kWordBytes;
      continue;
    }
    for (const std::size_t end = std::min(start + kWordBytes, last + 1); start < end; ++start) {
      if (!filter.match(w.text + start)) continue;
      if (sameBytes(w.text + start, w.pattern, w.m)) return {ScanStop::kFound, start};
      if (budget.spend(start)) return {ScanStop::kBudget, start + 1};
    }
  }
  return {ScanStop::kEnd, 0};
}

}  // namespace KIV::detail
