#ifndef KIV_SRC_GEOMETRY_KEY_SORT_H
#define KIV_SRC_GEOMETRY_KEY_SORT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace KIV::Geometry {

// Unsigned integers ordered as the doubles they stand for, with -0 counted as +0 and every NaN
// above +infinity: sorting them is a strict weak order whatever the input holds.
inline std::uint64_t sortKey(double value) {
  if (value != value) return ~std::uint64_t{0};
  if (value == 0.0) value = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The double a key stands for (+0 for either zero, a NaN for every NaN).
inline double keyValue(std::uint64_t key) {
  const std::uint64_t bits = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Sorts n keys, sortKey(keyOf(i)) for i = 0 ... n-1: order[k] becomes the index of the k-th
// smallest (equal keys in ascending index order) and sorted()[k] that key. Only the sorted keys
// are kept afterwards.
class KeySort {
public:
  template <class KeyOf>
  KeySort(std::size_t n, KeyOf keyOf, int* order);

  const std::uint64_t* sorted() const { return m_sorted; }

private:
  // Digits of 8 bits: eight passes, each scattering to few enough places at once to stay in cache.
  static constexpr int kDigitBits = 8;
  static constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  static constexpr int kPasses = 64 / kDigitBits;
  // Below this the histograms cost more than a comparison sort.
  static constexpr std::size_t kSmallSort = 256;

  static std::size_t digit(std::uint64_t key, int pass) {
    return static_cast<std::size_t>(key >> (pass * kDigitBits)) & (kBuckets - 1);
  }
  void sortSmall(int* order);
  void sortByDigits(std::uint32_t* counts, int* order);
  void keepSorted();

  std::size_t m_n;
  std::unique_ptr<std::uint64_t[]> m_keys;
  std::unique_ptr<std::uint64_t[]> m_scratch;
  const std::uint64_t* m_sorted = nullptr;
};

// The keys are counted for every pass while they are formed, so that the sort reads them once
// less.
template <class KeyOf>
KeySort::KeySort(std::size_t n, KeyOf keyOf, int* order)
    : m_n(n), m_keys(new std::uint64_t[n]), m_scratch(new std::uint64_t[n]) {
  if (n < kSmallSort) {
    for (std::size_t i = 0; i < n; ++i) m_keys[i] = sortKey(keyOf(i));
    sortSmall(order);
  } else {
    std::unique_ptr<std::uint32_t[]> counts(new std::uint32_t[kPasses * kBuckets]());
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t key = sortKey(keyOf(i));
      m_keys[i] = key;
      for (int pass = 0; pass < kPasses; ++pass) ++counts[pass * kBuckets + digit(key, pass)];
    }
    sortByDigits(counts.get(), order);
  }
  keepSorted();
}

}  // namespace KIV::Geometry

#endif
