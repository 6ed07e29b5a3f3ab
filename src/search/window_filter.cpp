#include "search/window_filter.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace KIV::SearchAlgorithms {

namespace {

constexpr std::size_t kMaxTableShift = 255;
// Below this length the shifts of the gram table are too short to pay for its lookups.
constexpr std::size_t kShortPattern = 8;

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

WindowFilter::WindowFilter(const unsigned char* pattern, std::size_t m) {
  if (m < kShortPattern) {
    useWords(pattern, m);
  } else {
    useGrams(pattern, m);
  }
}

void WindowFilter::useWords(const unsigned char* pattern, std::size_t m) {
  m_wordCount = std::min(m, kMaxWords);
  m_last = m - 1;
  // Spread over the pattern, first and last byte included.
  for (std::size_t w = 0; w < m_wordCount; ++w) {
    m_wordOffset[w] = m_wordCount == 1 ? 0 : w * m_last / (m_wordCount - 1);
    m_wordBytes[w] = pattern[m_wordOffset[w]] * 0x0101010101010101u;
  }
}

void WindowFilter::useGrams(const unsigned char* pattern, std::size_t m) {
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
    m_shift[hash(load(gram))] = static_cast<unsigned char>(d);
  }
}

}  // namespace KIV::SearchAlgorithms
