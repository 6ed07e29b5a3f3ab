#include "search/gram_scan.h"

#include "search/scan_budget.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace KIV::detail {

namespace {

constexpr std::size_t kMaxTableShift = 255;
// A lookup that moves the window by less than the full shift costs about what a comparison
// does; these may come one per two windows before another method is cheaper.
constexpr std::size_t kWindowsPerLookup = 2;

std::uint64_t load(const unsigned char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::size_t hash(std::uint64_t bytes, unsigned bits) {
  return static_cast<std::size_t>((bytes * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

// The gram length that moves farthest per lookup, taking the pattern's own alphabet as the
// text's: short grams leave longer shifts, but windows whose gram the pattern holds (or that
// hash like one) cost a mispredicted branch, counted as `kMissCost` lookups.
std::size_t gramLength(const unsigned char* pattern, std::size_t m, std::size_t maxLength,
                       double tableSize) {
  constexpr double kMissCost = 16.0;
  std::bitset<256> seen;
  for (std::size_t i = 0; i < m; ++i) seen.set(pattern[i]);
  const double alphabet = static_cast<double>(seen.count());
  std::size_t best = 1;
  double bestAdvance = 0.0;
  double grams = 1.0;
  for (std::size_t q = 1; q <= std::min(m, maxLength); ++q) {
    grams *= alphabet;
    const double shift = static_cast<double>(std::min(m - q + 1, kMaxTableShift));
    const double hitRate = std::min(1.0, shift / grams + shift / tableSize);
    const double advance = shift / (1.0 + kMissCost * hitRate);
    if (advance > bestAdvance) {
      best = q;
      bestAdvance = advance;
    }
  }
  return best;
}

}  // namespace

GramScan::GramScan(const unsigned char* pattern, std::size_t m) {
  if (m < kMinPattern) return;
  const std::size_t q = gramLength(pattern, m, kWord, static_cast<double>(m_shift.size()));
  unsigned char maskBytes[kWord] = {};
  std::fill(maskBytes + kWord - q, maskBytes + kWord, 0xFF);
  m_gramMask = load(maskBytes);
  m_fullShift = std::min(m - q + 1, kMaxTableShift);
  m_shift.fill(static_cast<unsigned char>(m_fullShift));
  // Nearer grams are entered last, so that each entry keeps the smallest safe shift.
  for (std::size_t d = m_fullShift; d-- > 0;) {
    unsigned char gram[kWord] = {};
    std::memcpy(gram + kWord - q, pattern + m - d - q, q);
    m_shift[hash(load(gram) & m_gramMask, kHashBits)] = static_cast<unsigned char>(d);
  }
}

std::size_t GramScan::shiftAt(const unsigned char* text, std::size_t end) const {
  return m_shift[hash(load(text + end + 1 - kWord) & m_gramMask, kHashBits)];
}

ScanResult GramScan::scan(const Windows& w, const std::size_t* badCharacterShift,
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
