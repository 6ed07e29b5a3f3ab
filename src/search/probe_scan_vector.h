#ifndef KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H
#define KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H

// The probe scan written once over a level's register operations (simd/<level>/ops.h), included
// only by each level's kernel file: Ops::kBytes windows a vector, Ops::splat8, load, equal8, both,
// mask8 and prefetch. Fewer windows than a vector go to the narrower level's scan, Narrower.
// Everything here has internal linkage (see scan_budget.h).

#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/word_bytes.h"

#include <algorithm>
#include <cstdint>

namespace KIV::detail {
namespace {

// The first two probes decide most windows of ordinary text; the others are looked at only
// where those two pass, which in text of few distinct bytes is nearly everywhere. A round is four
// vectors of windows, decided by one test where no window passes the first probes; its halves
// of two vectors each are one mask of candidates.
template <class Ops, std::size_t Count>
class VectorProbes {
  using Bytes = typename Ops::Bytes;
  static constexpr std::size_t kFirst = Count < 2 ? Count : 2;

public:
  static constexpr std::size_t kHalf = 2 * Ops::kBytes;
  static constexpr std::size_t kRound = 2 * kHalf;

  explicit VectorProbes(const Probes& probes) {
    for (std::size_t p = 0; p < Count; ++p) {
      m_offset[p] = probes.offset[p];
      m_byte[p] = Ops::splat8(probes.byte[p]);
    }
  }

  // The first probes of the round at text, and whether any of its windows passes them.
  bool firstProbes(const unsigned char* text, Bytes (&passed)[4]) const {
    for (std::size_t v = 0; v < 4; ++v) passed[v] = equal<0, kFirst>(text + v * Ops::kBytes);
    return !Ops::allZero(
        Ops::either(Ops::either(passed[0], passed[1]), Ops::either(passed[2], passed[3])));
  }

  // Bit i set when the window at text + i, i < kHalf, holds every probe; `low` and `high` are
  // the first probes of its two vectors.
  std::uint64_t otherProbes(const unsigned char* text, Bytes low, Bytes high) const {
    if constexpr (Count > kFirst) {
      low = Ops::both(low, equal<kFirst, Count>(text));
      high = Ops::both(high, equal<kFirst, Count>(text + Ops::kBytes));
    }
    return Ops::mask8(low) | Ops::mask8(high) << Ops::kBytes;
  }

  // Bit i set when the window at text + i, i < Ops::kBytes, holds every probe.
  std::uint64_t matchesAll(const unsigned char* text) const {
    return Ops::mask8(equal<0, Count>(text));
  }

private:
  // Lanes set where the window holds the probe bytes First to Last - 1.
  template <std::size_t First, std::size_t Last>
  Bytes equal(const unsigned char* text) const {
    Bytes all = Ops::equal8(Ops::load(text + m_offset[First]), m_byte[First]);
    for (std::size_t p = First + 1; p < Last; ++p)
      all = Ops::both(all, Ops::equal8(Ops::load(text + m_offset[p]), m_byte[p]));
    return all;
  }

  std::size_t m_offset[Count];
  Bytes m_byte[Count];
};

// Compares the windows at start + each bit of `candidates`, lowest first.
inline bool verify(const SearchWindows& w, std::size_t start, std::uint64_t candidates,
                   ScanBudget& budget, ScanResult& result) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const std::size_t at = start + static_cast<std::size_t>(__builtin_ctzll(candidates));
    if (sameBytes(w.text + at, w.pattern, w.m)) {
      result = {ScanStop::kFound, at};
      return true;
    }
    if (budget.spend(at)) {
      result = {ScanStop::kBudget, at + 1};
      return true;
    }
  }
  return false;
}

// The processor's own prefetching leaves the scan waiting for memory on texts beyond the caches;
// asking for every line this far ahead gains 5-20% on Zen 3 (measured again with rounds of
// four vectors, loaded machine; 2 KiB ahead measures the same; reported to cost as much on the
// next generation, not measured).
constexpr std::size_t kPrefetchDistance = 1024;
constexpr std::size_t kCacheLine = 64;

// The rounds that start before `stop`, asking for the lines kPrefetchDistance ahead if Ahead (the
// caller keeps them inside the text); true when `result` ends the scan.
template <bool Ahead, class Ops, std::size_t Count>
bool scanRounds(const SearchWindows& w, const VectorProbes<Ops, Count>& filter, std::size_t stop,
                std::size_t& start, ScanBudget& budget, ScanResult& result) {
  constexpr std::size_t kHalf = VectorProbes<Ops, Count>::kHalf;
  for (; start < stop; start += 2 * kHalf) {
    if constexpr (Ahead) {
      for (std::size_t line = 0; line < 2 * kHalf; line += kCacheLine)
        Ops::prefetch(w.text + start + kPrefetchDistance + line);
    }
    typename Ops::Bytes first[4];
    if (!filter.firstProbes(w.text + start, first)) continue;
    if (!Ops::allZero(Ops::either(first[0], first[1]))) {
      const std::uint64_t low = filter.otherProbes(w.text + start, first[0], first[1]);
      if (low != 0 && verify(w, start, low, budget, result)) return true;
    }
    if (!Ops::allZero(Ops::either(first[2], first[3]))) {
      const std::uint64_t high = filter.otherProbes(w.text + start + kHalf, first[2], first[3]);
      if (high != 0 && verify(w, start + kHalf, high, budget, result)) return true;
    }
  }
  return false;
}

using ProbeScan = ScanResult (*)(const SearchWindows&, const Probes&);

template <class Ops, ProbeScan Narrower, std::size_t Count>
ScanResult scanWithCount(const SearchWindows& w, const Probes& probes) {
  constexpr std::size_t kWidth = Ops::kBytes;
  constexpr std::size_t kRound = VectorProbes<Ops, Count>::kRound;
  const VectorProbes<Ops, Count> filter(probes);
  const std::size_t last = w.n - w.m;
  ScanBudget budget = ScanBudget::forComparisons(w.from, w.m);
  ScanResult result{ScanStop::kEnd, 0};
  std::size_t start = w.from;
  // Whole rounds, the first of them while the lines ahead are still inside the text.
  const std::size_t rounds = last + 1 >= kRound ? last + 2 - kRound : 0;
  const std::size_t ahead =
      w.n >= kPrefetchDistance + kRound ? w.n - kPrefetchDistance - kRound + 1 : 0;
  if (scanRounds<true>(w, filter, std::min(rounds, ahead), start, budget, result) ||
      scanRounds<false>(w, filter, rounds, start, budget, result))
    return result;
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
