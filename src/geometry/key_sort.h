#ifndef KIV_GEOMETRY_KEY_SORT_H
#define KIV_GEOMETRY_KEY_SORT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace KIV::Geometry {

// Unsigned integers ordered as the doubles they stand for, with -0 counted as +0 and every NaN
// above +infinity: sorting them is a strict weak order whatever the input holds.
inline std::uint64_t sortKey(double value) {
  if (value != value) return ~std::uint64_t {0};
  if (value == 0.0) value = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t {1} << 63);
}

// The double a key stands for (+0 for either zero, a NaN for every NaN).
inline double keyValue(std::uint64_t key) {
  const std::uint64_t bits = (key >> 63) != 0 ? key & ~(std::uint64_t {1} << 63) : ~key;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// n keys with room for the sort beside them. The caller fills keys(), then sort(order) orders
// them: order[k] becomes the index of the k-th smallest key (equal keys in ascending index
// order) and sorted()[k] that key. Only the sorted keys are kept after the sort.
class KeySort {
public:
  explicit KeySort(std::size_t n);
  std::uint64_t* keys() { return m_keys.get(); }
  void sort(int* order);
  const std::uint64_t* sorted() const { return m_sorted; }

private:
  void sortSmall(int* order);
  void sortByDigits(int* order);

  std::size_t m_n;
  std::unique_ptr<std::uint64_t[]> m_keys;
  std::unique_ptr<std::uint64_t[]> m_scratch;
  const std::uint64_t* m_sorted = nullptr;
};

}  // namespace KIV::Geometry

#endif
