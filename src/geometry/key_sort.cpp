#include "geometry/key_sort.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace KIV::Geometry {

void KeySort::sortSmall(int* order) {
  const std::uint64_t* keys = m_keys.get();
  std::iota(order, order + m_n, 0);
  std::sort(order, order + m_n,
            [keys](int a, int b) { return keys[a] < keys[b] || (keys[a] == keys[b] && a < b); });
  for (std::size_t k = 0; k < m_n; ++k) m_scratch[k] = keys[order[k]];
  m_sorted = m_scratch.get();
}

// Least significant digit first, each pass stable, so equal keys keep their index order. Passes
// whose digit is the same for every key move nothing and are left out; the index buffer the first
// pass fills is chosen so that the last pass ends in order.
void KeySort::sortByDigits(std::uint32_t* counts, int* order) {
  std::vector<int> passes;
  for (int pass = 0; pass < kPasses; ++pass) {
    if (counts[static_cast<std::size_t>(pass) * kBuckets + digit(m_keys[0], pass)] != m_n)
      passes.push_back(pass);
  }
  if (passes.empty()) {
    std::iota(order, order + m_n, 0);
    m_sorted = m_keys.get();
    return;
  }

  std::unique_ptr<int[]> spare(passes.size() > 1 ? new int[m_n] : nullptr);
  int* indexTo = passes.size() % 2 == 1 ? order : spare.get();
  const int* indexFrom = nullptr;
  std::uint64_t* from = m_keys.get();
  std::uint64_t* to = m_scratch.get();
  for (int pass : passes) {
    std::uint32_t* next = &counts[static_cast<std::size_t>(pass) * kBuckets];
    std::uint32_t start = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) start += std::exchange(next[b], start);
    if (indexFrom == nullptr) {
      for (std::size_t i = 0; i < m_n; ++i) {
        const std::uint32_t at = next[digit(from[i], pass)]++;
        to[at] = from[i];
        indexTo[at] = static_cast<int>(i);
      }
    } else {
      for (std::size_t i = 0; i < m_n; ++i) {
        const std::uint32_t at = next[digit(from[i], pass)]++;
        to[at] = from[i];
        indexTo[at] = indexFrom[i];
      }
    }
    std::swap(from, to);
    indexFrom = indexTo;
    indexTo = indexTo == order ? spare.get() : order;
  }
  m_sorted = from;
}

void KeySort::keepSorted() {
  if (m_sorted == m_keys.get()) {
    m_scratch.reset();
  } else {
    m_keys.reset();
  }
}

}  // namespace KIV::Geometry
