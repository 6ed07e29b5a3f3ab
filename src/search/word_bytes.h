#ifndef KIV_SRC_SEARCH_WORD_BYTES_H
#define KIV_SRC_SEARCH_WORD_BYTES_H

// Eight bytes in a 64-bit word, for the plain C++ filters that test eight windows at a time, and
// the comparison of a short window.
// Lanes are compared only for equality, so the machine's byte order does not matter.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV::detail {

constexpr std::size_t kWordBytes = 8;

// Internal linkage: the vector kernels' files include this, compiled for wider instruction sets,
// and the linker must not keep their copy of a shared inline function for every caller.
namespace {

template <class Word>
Word loadBytes(const unsigned char* bytes) {
  Word value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline std::uint64_t loadWord(const unsigned char* bytes) {
  return loadBytes<std::uint64_t>(bytes);
}

// The byte in every lane.
inline std::uint64_t repeatedByte(unsigned char byte) {
  return byte * 0x0101010101010101u;
}

// Whether m bytes at a and b are equal. Up to 32 bytes in two or four loads per side that may
// overlap, no call: the check after a filter passes a window, where a library call would cost
// more than the comparison.
inline bool sameBytes(const unsigned char* a, const unsigned char* b, std::size_t m) {
  if (m > 4 * kWordBytes) return std::memcmp(a, b, m) == 0;
  if (m > 2 * kWordBytes) {
    const std::size_t back = m - 2 * kWordBytes;
    return ((loadWord(a) ^ loadWord(b)) | (loadWord(a + kWordBytes) ^ loadWord(b + kWordBytes)) |
            (loadWord(a + back) ^ loadWord(b + back)) |
            (loadWord(a + back + kWordBytes) ^ loadWord(b + back + kWordBytes))) == 0;
  }
  if (m >= kWordBytes)
    return ((loadWord(a) ^ loadWord(b)) |
            (loadWord(a + m - kWordBytes) ^ loadWord(b + m - kWordBytes))) == 0;
  if (m >= 4)
    return ((loadBytes<std::uint32_t>(a) ^ loadBytes<std::uint32_t>(b)) |
            (loadBytes<std::uint32_t>(a + m - 4) ^ loadBytes<std::uint32_t>(b + m - 4))) == 0;
  if (m >= 2)
    return ((loadBytes<std::uint16_t>(a) ^ loadBytes<std::uint16_t>(b)) |
            (loadBytes<std::uint16_t>(a + m - 2) ^ loadBytes<std::uint16_t>(b + m - 2))) == 0;
  return m == 0 || *a == *b;
}

// The same for m <= 32, which the compiler is told: without the branch to the library call, a
// caller keeps its vectors in registers around the comparison instead of saving them.
inline bool sameShortBytes(const unsigned char* a, const unsigned char* b, std::size_t m) {
  if (m > 4 * kWordBytes) __builtin_unreachable();
  return sameBytes(a, b, m);
}

// Exact for every lane, unlike the shorter test that borrows across lanes.
inline bool hasZeroByte(std::uint64_t v) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return (~(((v & kLow7) + kLow7) | v) & ~kLow7) != 0;
}

}  // namespace
}  // namespace KIV::detail

#endif
