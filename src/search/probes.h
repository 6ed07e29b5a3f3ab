#ifndef KIV_SRC_SEARCH_PROBES_H
#define KIV_SRC_SEARCH_PROBES_H

#include <cstddef>

namespace KIV::detail {

// Pattern positions whose bytes a window must hold before the whole window is compared. The
// rarer the bytes in ordinary text, the fewer windows pass, so the probes are the pattern's
// rarest bytes by a fixed table of byte frequencies in text (English prose, code, UTF-8).
struct Probes {
  static constexpr std::size_t kMax = 6;
  std::size_t count = 0;
  std::size_t offset[kMax] = {};
  unsigned char byte[kMax] = {};
};

// The pattern's kMax rarest positions (all of them in a shorter pattern), rarest first, the first
// two of different bytes where the pattern has two, so that no text of one repeated byte passes
// them unless it holds the pattern itself; the last probe is the pattern's last byte.
Probes chooseProbes(const unsigned char* pattern, std::size_t m);

// The first two of the same (one if the pattern has one distinct byte), in two quick passes: for
// a search of one short text, where the others would cost more than they save.
Probes chooseTwoProbes(const unsigned char* pattern, std::size_t m);

// The first and the last byte (one probe for a pattern of one byte): nothing to choose, for a
// text so short that even two quick passes over the pattern cost more than the windows they would
// spare. Inline, as the short-text kernels take it on every call; internal, as they are compiled
// for wider instruction sets (see word_bytes.h).
namespace {
inline Probes chooseEndProbes(const unsigned char* pattern, std::size_t m) {
  Probes probes;
  const std::size_t ends[] = {0, m - 1};
  probes.count = m < 2 ? m : 2;
  for (std::size_t p = 0; p < probes.count; ++p) {
    probes.offset[p] = ends[p];
    probes.byte[p] = pattern[ends[p]];
  }
  return probes;
}
}  // namespace

}  // namespace KIV::detail

#endif
