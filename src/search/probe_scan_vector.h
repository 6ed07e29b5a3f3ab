#ifndef KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H
#define KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H

// The probe scan written once over a level's register operations (simd/<level>/ops.h), included
// only by each level's kernel file: Ops::kBytes windows a vector, Ops::splat8, load, equal8, both,
// mask8 and prefetch. Fewer windows than a vector go to the narrower level's scan, Narrower.
// Everything here has internal linkage (see scan_budget.h).

#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/verify_candidates.h"
#include "search/word_bytes.h"

#include <algorithm>
#include <cstdint>

namespace KIV::detail {
namespace {

// The first two probes decide most windows of ordinary text; the others are looked at only
// where those two pass, which in text of few distinct bytes is nearly everywhere.
template <class Ops, std::size_t Count>
class VectorProbes {
public:
  explicit VectorProbes(const Probes& probes) {
    for (std::size_t p = 0; p < Count; ++p) {
      m_offset[p] = probes.offset[p];
      m_byte[p] = Ops::splat8(probes.byte[p]);
    }
  }

  // Bit i set when the window at text + i holds the probe bytes First to Last - 1.
  template <std::size_t First, std::size_t Last>
  std::uint64_t matches(const unsigned char* text) const {
    typename Ops::Bytes all = Ops::equal8(Ops::load(text + m_offset[First]), m_byte[First]);
    for (std::size_t p = First + 1; p < Last; ++p)
      all = Ops::both(all, Ops::equal8(Ops::load(text + m_offset[p]), m_byte[p]));
    return Ops::mask8(all);
  }

  // The same for two vectors of windows, text + i for i < 2 * kWidth.
  std::uint64_t matchesTwo(const unsigned char* text) const {
    constexpr std::size_t kFirst = Count < 2 ? Count : 2;
    constexpr std::size_t kWidth = Ops::kBytes;
    std::uint64_t found = matches<0, kFirst>(text) | matches<0, kFirst>(text + kWidth) << kWidth;
    if constexpr (Count > kFirst) {
      if (found != 0)
        found &= matches<kFirst, Count>(text) | matches<kFirst, Count>(text + kWidth) << kWidth;
    }
    return found;
  }

  std::uint64_t matchesAll(const unsigned char* text) const { return matches<0, Count>(text); }

private:
  std::size_t m_offset[Count];
  typename Ops::Bytes m_byte[Count];
};

// Compares the windows at start + each bit of `candidates`, lowest first.
inline bool verify(const SearchWindows& w, std::size_t start, std::uint64_t candidates,
                   ScanBudget& budget, ScanResult& result) {
  return verifyCandidates(w.pattern, w.m, w.text, start, candidates, budget, result);
}

// The processor's own prefetching leaves the scan waiting for memory on texts beyond the caches;
// asking this far ahead gains 10-20% on English on Zen 3 (measured again with the inline
// comparison, loaded machine; reported to cost as much on the next generation, not measured).
constexpr std::size_t kPrefetchDistance = 1024;

using ProbeScan = ScanResult (*)(const SearchWindows&, const Probes&);

template <class Ops, ProbeScan Narrower, std::size_t Count>
ScanResult scanWithCount(const SearchWindows& w, const Probes& probes) {
  constexpr std::size_t kWidth = Ops::kBytes;
  const VectorProbes<Ops, Count> filter(probes);
  const std::size_t last = w.n - w.m;
  ScanBudget budget = ScanBudget::forComparisons(w.from, w.m);
  ScanResult result{ScanStop::kEnd, 0};
  std::size_t start = w.from;
  // Two vectors a round, so that one branch decides 2 * kWidth windows.
  for (; start <= last && last - start >= 2 * kWidth - 1; start += 2 * kWidth) {
    Ops::prefetch(w.text + std::min(start + kPrefetchDistance, w.n - 1));
    const std::uint64_t candidates = filter.matchesTwo(w.text + start);
    if (candidates != 0 && verify(w, start, candidates, budget, result)) return result;
  }
  if (last + 1 >= kWidth) {
    // The last windows in vectors that end with the last window; those looked at already are
    // shifted out.
    for (; start <= last; start += kWidth) {
      const std::size_t block = start + kWidth - 1 <= last ? start : last + 1 - kWidth;
      const std::uint64_t candidates = filter.matchesAll(w.text + block) >> (start - block);
      if (candidates != 0 && verify(w, start, candidates, budget, result)) return result;
    }
    return result;
  }
  // Fewer windows than a vector holds; a narrower one may still hold them all.
  return Narrower(w, probes);
}

template <class Ops, ProbeScan Narrower>
ScanResult scanWith(const SearchWindows& w, const Probes& probes) {
  switch (probes.count) {
    case 1:
      return scanWithCount<Ops, Narrower, 1>(w, probes);
    case 2:
      return scanWithCount<Ops, Narrower, 2>(w, probes);
    case 3:
      return scanWithCount<Ops, Narrower, 3>(w, probes);
    case 4:
      return scanWithCount<Ops, Narrower, 4>(w, probes);
    case 5:
      return scanWithCount<Ops, Narrower, 5>(w, probes);
    default:
      return scanWithCount<Ops, Narrower, 6>(w, probes);
  }
}

template <class Ops, ProbeScan Narrower>
ScanResult scanEnds(const SearchWindows& w) {
  const Probes ends = chooseEndProbes(w.pattern, w.m);
  if (ends.count == 1) return scanWithCount<Ops, Narrower, 1>(w, ends);
  return scanWithCount<Ops, Narrower, 2>(w, ends);
}

}  // namespace
}  // namespace KIV::detail

#endif
