#ifndef KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H
#define KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H

// The probe scan written once over a level's register operations (simd/<level>/ops.h), included
// only by each level's kernel file: Ops::kBytes windows a vector, Ops::splat8, load and prefetch,
// and the probes' compares in the form the level ands best (simd/byte_matches.h). Fewer windows
// than a vector go to the narrower level's scan, Narrower. Everything here has internal linkage
// (see scan_budget.h).

#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/word_bytes.h"
#include "simd/byte_matches.h"

#include <cstddef>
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

  // The windows of one round, text + i for i < kRound: two vectors, or one where a vector holds
  // as many windows as the mask has bits.
  static constexpr std::size_t kRound = Ops::kBytes < 64 ? 2 * Ops::kBytes : Ops::kBytes;

  // Bit i set when the window at text + i holds every probe byte, for i < kRound.
  std::uint64_t matchesRound(const unsigned char* text) const {
    constexpr std::size_t kFirst = Count < 2 ? Count : 2;
    std::uint64_t found = inRound<0, kFirst>(text);
    if constexpr (Count > kFirst) {
      if (found != 0) found &= inRound<kFirst, Count>(text);
    }
    return found;
  }

  // The same for the windows of one vector.
  std::uint64_t matchesAll(const unsigned char* text) const {
    return Matches::bits(compare<0, Count>(text));
  }

private:
  using Matches = ByteMatches<Ops>;

  // Where the window at text + i holds the probe bytes First to Last - 1, for i < Ops::kBytes.
  template <std::size_t First, std::size_t Last>
  typename Matches::Matches compare(const unsigned char* text) const {
    typename Matches::Matches all =
        Matches::first(Ops::load(text + m_offset[First]), m_byte[First]);
    for (std::size_t p = First + 1; p < Last; ++p)
      all = Matches::also(all, Ops::load(text + m_offset[p]), m_byte[p]);
    return all;
  }

  template <std::size_t First, std::size_t Last>
  std::uint64_t inRound(const unsigned char* text) const {
    if constexpr (kRound == Ops::kBytes) {
      return Matches::bits(compare<First, Last>(text));
    } else {
      return Matches::bitsOfTwo(compare<First, Last>(text),
                                compare<First, Last>(text + Ops::kBytes));
    }
  }

  std::size_t m_offset[Count];
  typename Ops::Bytes m_byte[Count];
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
  // One branch decides a round of windows, as many as the mask has bits where the vectors are
  // narrower.
  constexpr std::size_t kRound = VectorProbes<Ops, Count>::kRound;
  for (; start <= last && last - start >= kRound - 1; start += kRound) {
    // No std::min: its shared instance would be compiled for this file's instructions.
    const std::size_t ahead = start + kPrefetchDistance;
    Ops::prefetch(w.text + (ahead < w.n ? ahead : w.n - 1));
    const std::uint64_t candidates = filter.matchesRound(w.text + start);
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
