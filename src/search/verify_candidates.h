#ifndef KIV_SRC_SEARCH_VERIFY_CANDIDATES_H
#define KIV_SRC_SEARCH_VERIFY_CANDIDATES_H

#include "search/probe_scan.h"
#include "search/scan_budget.h"
#include "search/word_bytes.h"

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
// Internal linkage, as scan_budget.h says: kernels of different instruction sets include this.
namespace {

// Compares the windows at start + each bit of `candidates`, lowest first, with the m bytes of
// the pattern; true with `result` set at the first that holds it or where the budget ran out
// (none before `result.start` holds it then).
inline bool verifyCandidates(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                             std::size_t start, std::uint64_t candidates, ScanBudget& budget,
                             ScanResult& result) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const std::size_t at = start + static_cast<std::size_t>(__builtin_ctzll(candidates));
    if (sameBytes(text + at, pattern, m)) {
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

}  // namespace
}  // namespace KIV::detail

#endif
