#include "search/gram_scan.h"

#include "search/scan_budget.h"
#include "search/word_bytes.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace KIV::detail {

namespace {

constexpr std::size_t kMaxTableShift = 255;
// A lookup that moves the window by less than the full shift costs about what a comparison
// does; these may come one per four windows before another method is cheaper (in text of
// period two they come one per two).
constexpr std::size_t kWindowsPerLookup = 4;

std::size_t hash(std::uint64_t bytes, unsigned bits) {
  return static_cast<std::size_t>((bytes * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

struct GramChoice {
  std::size_t length;
  double advance;  // modelled bytes per lookup
};

// The gram length that moves farthest per lookup, taking the pattern's own alphabet as the
// text's: short grams leave longer shifts, but windows whose gram the pattern holds (or that
// hash like one) cost a mispredicted branch, counted as `kMissCost` lookups.
GramChoice chooseGram(std::size_t m, double alphabet, std::size_t maxLength, double tableSize) {
  constexpr double kMissCost = 16.0;
  GramChoice best{1, 0.0};
  double grams = 1.0;
  for (std::size_t q = 1; q <= std::min(m, maxLength); ++q) {
    grams *= alphabet;
    const double shift = static_cast<double>(std::min(m - q + 1, kMaxTableShift));
    const double hitRate = std::min(1.0, shift / grams + shift / tableSize);
    const double advance = shift / (1.0 + kMissCost * hitRate);
    if (advance > best.advance) best = {q, advance};
  }
  return best;
}

// Whether the gram filter is expected to beat the vector probe filter. Measured on Zen 3 with
// text in the caches, the gram filter moves about 0.9 bytes per modelled byte of advance and a
// cycle per 4 bytes, the AVX2 probes about 45 GB/s on text of many distinct bytes and 16 GB/s
// on text of eight or fewer, where their first two probes pass most windows.
bool gramsBeatProbes(const GramChoice& gram, double alphabet) {
  return gram.advance >= (alphabet <= 8 ? 20.0 : 56.0);
}

}  // namespace

GramScan::GramScan(const unsigned char* pattern, std::size_t m) {
  if (m < kMinPattern) return;
  std::bitset<256> seen;
  for (std::size_t i = 0; i < m; ++i) seen.set(pattern[i]);
  const double alphabet = static_cast<double>(seen.count());
  const GramChoice choice =
      chooseGram(m, alphabet, kWordBytes, static_cast<double>(m_shift.size()));
  m_leads = gramsBeatProbes(choice, alphabet);
  const std::size_t q = choice.length;
  unsigned char maskBytes[kWordBytes] = {};
  std::fill(maskBytes + kWordBytes - q, maskBytes + kWordBytes, 0xFF);
  m_gramMask = loadWord(maskBytes);
  m_fullShift = std::min(m - q + 1, kMaxTableShift);
  m_shift.fill(static_cast<unsigned char>(m_fullShift));
  // Nearer grams are entered last, so that each entry keeps the smallest safe shift.
  for (std::size_t d = m_fullShift; d-- > 0;) {
    unsigned char gram[kWordBytes] = {};
    std::memcpy(gram + kWordBytes - q, pattern + m - d - q, q);
    m_shift[hash(loadWord(gram) & m_gramMask, kHashBits)] = static_cast<unsigned char>(d);
  }
}

std::size_t GramScan::shiftAt(const unsigned char* text, std::size_t end) const {
  return m_shift[hash(loadWord(text + end + 1 - kWordBytes) & m_gramMask, kHashBits)];
}

ScanResult GramScan::scan(const SearchWindows& w, const std::size_t* badCharacterShift,
                          const std::size_t* goodSuffixShift) const {
  const std::size_t last = w.m - 1;
  const std::size_t full = m_fullShift;
  ScanBudget budget(w.from, 1, kWindowsPerLookup);
  // Window ends: the last byte of each window, where the Boyer-Moore comparison starts.
  std::size_t end = w.from + last;
  for (;;) {
    // Windows whose gram the pattern does not end with move by the whole shift; the loop does
    // not wait for one lookup to finish before it starts the next.
    while (end < w.n && shiftAt(w.text, end) == full) end += full;
    if (end >= w.n) return {ScanStop::kEnd, 0};
    const std::size_t shift = shiftAt(w.text, end);
    if (shift != 0) {
      end += shift;
    } else {
      std::size_t i = end, j = last;
      while (w.text[i] == w.pattern[j]) {
        if (j == 0) return {ScanStop::kFound, i};
        --i;
        --j;
      }
      end = i + std::max(badCharacterShift[w.text[i]], goodSuffixShift[j]);
    }
    if (budget.spend(end - last)) return {ScanStop::kBudget, end - last};
  }
}

}  // namespace KIV::detail
