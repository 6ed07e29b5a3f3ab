#ifndef KIV_STRINGS_ASCII_BLOCK_H
#define KIV_STRINGS_ASCII_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV {

// Most text is runs of ASCII. The converters try a block copy only when the unit at hand is
// ASCII, so text without ASCII pays nothing for it; the fixed block size lets the compiler keep
// the whole block in vector registers.
constexpr size_t s_asciiBlock = 8;

// Copies s_asciiBlock units, widened or narrowed, when every one of them is ASCII; otherwise
// writes nothing and returns false.
template <class From, class To>
inline bool copyAsciiBlock(const From* in, To* out) {
  // A local copy tells the compiler that the output cannot overlap the input.
  From block[s_asciiBlock];
  std::memcpy(block, in, sizeof block);
  uint32_t seen = 0;
  for (From unit : block) seen |= static_cast<uint32_t>(unit);
  if (seen >= 0x80) return false;
  for (size_t i = 0; i < s_asciiBlock; ++i) out[i] = static_cast<To>(block[i]);
  return true;
}

// When *in is ASCII, copies it, or the block it starts when that is all ASCII, and advances in
// and out past what was copied. False, with nothing done, when *in is not ASCII.
template <class From, class To>
inline bool copyAscii(const From*& in, const From* end, To*& out) {
  if (static_cast<uint32_t>(*in) >= 0x80) return false;
  if (static_cast<size_t>(end - in) >= s_asciiBlock && copyAsciiBlock(in, out)) {
    in += s_asciiBlock;
    out += s_asciiBlock;
  } else {
    *out++ = static_cast<To>(*in++);
  }
  return true;
}

}  // namespace KIV

#endif
