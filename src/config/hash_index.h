#ifndef KIV_SRC_CONFIG_HASH_INDEX_H
#define KIV_SRC_CONFIG_HASH_INDEX_H

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace KIV::detail {

// A hash of bytes for the tables of this library: eight bytes a step, well mixed at the end.
inline std::uint32_t hashBytes(std::string_view bytes) {
  constexpr std::uint64_t kOdd1 = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t kOdd2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t hash = bytes.size() * kOdd1;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    hash = (hash ^ (word * kOdd2)) * kOdd1;
    hash ^= hash >> 29;
  }
  std::uint64_t tail = 0;
  for (std::size_t k = at; k < bytes.size(); ++k) {
    tail |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * (k - at));
  }
  hash = (hash ^ (tail * kOdd2)) * kOdd1;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash * kOdd2 >> 32);
}

// Finds entries kept elsewhere, numbered from 0, by a 32-bit hash: open addressing with linear
// probing in a table of a power of two slots, never more than half full.
class HashIndex {
public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The entry with this hash that equals(entry) accepts; kNone when there is none.
  template <typename Equals>
  std::uint32_t find(std::uint32_t hash, Equals equals) const {
    if (m_slots.empty()) return kNone;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (slot.entry == kNone) return kNone;
      if (slot.hash == hash && equals(slot.entry)) return slot.entry;
    }
  }

  // Asks for the memory where find will look for the hash, ahead of the lookup.
  void prefetch(std::uint32_t hash) const {
#if defined(__GNUC__)
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
#else
    (void)hash;
#endif
  }

  // Adds an entry that find does not hold yet.
  void insert(std::uint32_t hash, std::uint32_t entry) {
    if (4 * (m_count + 1) > 3 * m_slots.size()) grow();
    place(Slot{hash, entry});
    ++m_count;
  }

private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
  };

  void place(Slot slot) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].entry != kNone) i = (i + 1) & mask;
    m_slots[i] = slot;
  }

  void grow() {
    std::vector<Slot> old(m_slots.empty() ? 16 : 2 * m_slots.size(), Slot{0, kNone});
    old.swap(m_slots);
    for (const Slot& slot : old) {
      if (slot.entry != kNone) place(slot);
    }
  }

  std::vector<Slot> m_slots;
  std::size_t m_count = 0;
};

}  // namespace KIV::detail

#endif
