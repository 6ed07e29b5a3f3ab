#ifndef KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H
#define KIV_SRC_SEARCH_PROBE_SCAN_VECTOR_H

// The probe scan written once over a level's register operations (simd/<level>/ops.h), included
// only by each level's kernel file: Ops::kBytes windows a vector, Ops::splat8, load and prefetch,
// and the probes' compares in the form the level ands best (simd/byte_matches.h). Fewer windows
// than a vector go to the narrower level's scan, Narrower. Everything here has internal linkage
// (see scan_budget.h).

#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/verify_candidates.h"
#include "search/word_bytes.h"
#include "simd/byte_matches.h"

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
namespace {

// The first two probes decide most windows of ordinary text; the others are looked at only
// where those two pass, which in text of few distinct bytes is nearly everywhere. A round is two
// halves of as many windows as a mask has bits (two vectors, or one of 64 bytes), decided by one
// test where no window passes the first probes.
template <class Ops, std::size_t Count>
class VectorProbes {
  using Matches = ByteMatches<Ops>;
  using Lanes = typename Matches::Matches;
  static constexpr std::size_t kFirst = Count < 2 ? Count : 2;
  static constexpr std::size_t kPerHalf = Ops::kBytes < 64 ? 2 : 1;

public:
  static constexpr std::size_t kVectors = 2 * kPerHalf;
  static constexpr std::size_t kHalf = kPerHalf * Ops::kBytes;
  static constexpr std::size_t kRound = 2 * kHalf;

  explicit VectorProbes(const Probes& probes) {
    for (std::size_t p = 0; p < Count; ++p) {
      m_offset[p] = probes.offset[p];
      m_byte[p] = Ops::splat8(probes.byte[p]);
    }
  }

  // The first probes of the round at text, and whether any of its windows passes them.
  bool firstProbes(const unsigned char* text, Lanes (&passed)[kVectors]) const {
    for (std::size_t v = 0; v < kVectors; ++v)
      passed[v] = compare<0, kFirst>(text + v * Ops::kBytes);
    Lanes any = passed[0];
    for (std::size_t v = 1; v < kVectors; ++v) any = Matches::any(any, passed[v]);
    return !Matches::none(any);
  }

  // Bit i set when the window at start + Half * kHalf + i, i < kHalf, holds every probe, or 0
  // at once where none of that half passed the first probes (`passed`, the round's).
  template <std::size_t Half>
  std::uint64_t otherProbes(const unsigned char* start, const Lanes (&passed)[kVectors]) const {
    const unsigned char* const text = start + Half * kHalf;
    if constexpr (kPerHalf == 1) {
      if (Matches::none(passed[Half])) return 0;
      return Matches::bits(compareFrom<kFirst, Count>(passed[Half], text));
    } else {
      const Lanes low = passed[2 * Half], high = passed[2 * Half + 1];
      if (Matches::none(Matches::any(low, high))) return 0;
      return Matches::bitsOfTwo(compareFrom<kFirst, Count>(low, text),
                                compareFrom<kFirst, Count>(high, text + Ops::kBytes));
    }
  }

  // Bit i set when the window at text + i, i < Ops::kBytes, holds every probe.
  std::uint64_t matchesAll(const unsigned char* text) const {
    return Matches::bits(compare<0, Count>(text));
  }

private:
  // Where the window at text + i holds the probe bytes First to Last - 1, for i < Ops::kBytes.
  template <std::size_t First, std::size_t Last>
  Lanes compare(const unsigned char* text) const {
    return compareFrom<First + 1, Last>(
        Matches::first(Ops::load(text + m_offset[First]), m_byte[First]), text);
  }

  // `all`, and where the window holds the probe bytes First to Last - 1.
  template <std::size_t First, std::size_t Last>
  Lanes compareFrom(Lanes all, const unsigned char* text) const {
    for (std::size_t p = First; p < Last; ++p)
      all = Matches::also(all, Ops::load(text + m_offset[p]), m_byte[p]);
    return all;
  }

  std::size_t m_offset[Count];
  typename Ops::Bytes m_byte[Count];
};

// Compares the windows at start + each bit of `candidates`, lowest first.
inline bool verify(const SearchWindows& w, std::size_t start, std::uint64_t candidates,
                   ScanBudget& budget, ScanResult& result) {
  return verifyCandidates(w.pattern, w.m, w.text, start, candidates, budget, result);
}

// The processor's own prefetching leaves the scan waiting for memory on texts beyond the caches;
// asking for every line this far ahead gains 5-25% on English on Zen 3 (measured again with
// rounds of two halves, loaded machine; 2 KiB ahead measures the same; reported to cost as much
// on the next generation, not measured).
constexpr std::size_t kPrefetchDistance = 1024;
constexpr std::size_t kCacheLine = 64;

// The rounds that start before `stop`, asking for the lines kPrefetchDistance ahead if Ahead (the
// caller keeps them inside the text); true when `result` ends the scan.
template <bool Ahead, class Ops, std::size_t Count>
bool scanRounds(const SearchWindows& w, const VectorProbes<Ops, Count>& filter, std::size_t stop,
                std::size_t& start, ScanBudget& budget, ScanResult& result) {
  using Filter = VectorProbes<Ops, Count>;
  // The halves by name, not by a loop over an array, so that the round's first probes stay in
  // registers (an indexed loop measured 10% slower at m = 8).
  for (; start < stop; start += Filter::kRound) {
    if constexpr (Ahead) {
      for (std::size_t line = 0; line < Filter::kRound; line += kCacheLine)
        Ops::prefetch(w.text + start + kPrefetchDistance + line);
    }
    typename ByteMatches<Ops>::Matches first[Filter::kVectors];
    if (!filter.firstProbes(w.text + start, first)) continue;
    const std::uint64_t low = filter.template otherProbes<0>(w.text + start, first);
    if (low != 0 && verify(w, start, low, budget, result)) return true;
    const std::uint64_t high = filter.template otherProbes<1>(w.text + start, first);
    if (high != 0 && verify(w, start + Filter::kHalf, high, budget, result)) return true;
  }
  return false;
}

using ProbeScan = ScanResult (*)(const SearchWindows&, const Probes&);

template <class Ops, ProbeScan Narrower, std::size_t Count>
ScanResult scanWithCount(const SearchWindows& w, const Probes& probes) {
  constexpr std::size_t kWidth = Ops::kBytes;
  const VectorProbes<Ops, Count> filter(probes);
  const std::size_t last = w.n - w.m;
  ScanBudget budget = ScanBudget::forComparisons(w.from, w.m);
  ScanResult result{ScanStop::kEnd, 0};
  std::size_t start = w.from;
  // Whole rounds, the first of them while the lines ahead are still inside the text. (No
  // std::min: its shared instance would be compiled for this file's instructions.)
  constexpr std::size_t kRound = VectorProbes<Ops, Count>::kRound;
  const std::size_t rounds = last + 1 >= kRound ? last + 2 - kRound : 0;
  const std::size_t inside =
      w.n >= kPrefetchDistance + kRound ? w.n - kPrefetchDistance - kRound + 1 : 0;
  if (scanRounds<true>(w, filter, rounds < inside ? rounds : inside, start, budget, result) ||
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
