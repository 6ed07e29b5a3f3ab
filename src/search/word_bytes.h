#ifndef KIV_SRC_SEARCH_WORD_BYTES_H
#define KIV_SRC_SEARCH_WORD_BYTES_H

// Eight bytes in a 64-bit word, for the plain C++ filters that test eight windows at a time.
// Lanes are compared only for equality, so the machine's byte order does not matter.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV::detail {

constexpr std::size_t kWordBytes = 8;

inline std::uint64_t loadWord(const unsigned char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The byte in every lane.
inline std::uint64_t repeatedByte(unsigned char byte) {
  return byte * 0x0101010101010101u;
}

// Exact for every lane, unlike the shorter test that borrows across lanes.
inline bool hasZeroByte(std::uint64_t v) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return (~(((v & kLow7) + kLow7) | v) & ~kLow7) != 0;
}

}  // namespace KIV::detail

#endif
