#include "search/two_way.h"

#include <algorithm>
#include <cstring>

namespace KIV::detail {

namespace {

struct Suffix {
  std::size_t start;
  std::size_t period;
};

// The lexicographically greatest suffix of the pattern and its period, with the byte order
// reversed or not.
Suffix maximalSuffix(const unsigned char* x, std::size_t m, bool reversed) {
  std::size_t best = 0, challenger = 1, offset = 0, period = 1;
  while (challenger + offset < m) {
    const unsigned char a = x[best + offset], b = x[challenger + offset];
    if (a == b) {
      if (offset + 1 == period) {
        challenger += period;
        offset = 0;
      } else {
        ++offset;
      }
    } else if ((b < a) != reversed) {
      // The challenger is smaller: the best suffix so far repeats with a longer period.
      challenger += offset + 1;
      offset = 0;
      period = challenger - best;
    } else {
      best = challenger;
      challenger = best + 1;
      offset = 0;
      period = 1;
    }
  }
  return {best, period};
}

}  // namespace

TwoWay::TwoWay(const unsigned char* pattern, std::size_t m) {
  // An empty pattern, found without a search, may come as a null pointer.
  if (m == 0) return;
  const Suffix forward = maximalSuffix(pattern, m, false);
  const Suffix backward = maximalSuffix(pattern, m, true);
  const Suffix critical = forward.start >= backward.start ? forward : backward;
  m_critical = critical.start;
  m_periodic = std::memcmp(pattern, pattern + critical.period, m_critical) == 0;
  m_period = m_periodic ? critical.period : std::max(m_critical, m - m_critical) + 1;
}

std::size_t TwoWay::find(const SearchWindows& w, std::size_t lastStart) const {
  return m_periodic ? findPeriodic(w, lastStart) : findAperiodic(w, lastStart);
}

std::size_t TwoWay::findPeriodic(const SearchWindows& w, std::size_t lastStart) const {
  const unsigned char* x = w.pattern;
  const std::size_t m = w.m;
  // The first `known` bytes of the window are known to match from the previous window.
  std::size_t known = 0;
  std::size_t start = w.from;
  while (start <= lastStart) {
    const unsigned char* window = w.text + start;
    std::size_t right = std::max(m_critical, known);
    while (right < m && x[right] == window[right]) ++right;
    if (right < m) {
      start += right - m_critical + 1;
      known = 0;
      continue;
    }
    std::size_t left = m_critical;
    while (left > known && x[left - 1] == window[left - 1]) --left;
    if (left <= known) return start;
    start += m_period;
    known = m - m_period;
  }
  return start;
}

std::size_t TwoWay::findAperiodic(const SearchWindows& w, std::size_t lastStart) const {
  const unsigned char* x = w.pattern;
  const std::size_t m = w.m;
  std::size_t start = w.from;
  while (start <= lastStart) {
    const unsigned char* window = w.text + start;
    std::size_t right = m_critical;
    while (right < m && x[right] == window[right]) ++right;
    if (right < m) {
      start += right - m_critical + 1;
      continue;
    }
    std::size_t left = m_critical;
    while (left > 0 && x[left - 1] == window[left - 1]) --left;
    if (left == 0) return start;
    start += m_period;
  }
  return start;
}

}  // namespace KIV::detail
