#ifndef KIV_STRINGS_ASCII_BLOCK_H
#define KIV_STRINGS_ASCII_BLOCK_H

#include <kiv/strings.h>

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace KIV {

// Most text is runs of ASCII. The converters try a block of s_asciiBlock units only when the
// unit at hand is ASCII, so text without ASCII pays nothing for it. The block is converted whole
// in vector registers and then only its leading ASCII units count, so there is no branch on
// where the run ends; a block longer than most words keeps the branch that follows it (is the
// run still going?) predictable in text that mixes ASCII with other letters. The UTF-16
// converters take blocks of the same size, and its helpers below, for every unit outside the
// surrogates.
constexpr size_t s_asciiBlock = 32;

namespace AsciiBlock {

inline __m128i load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// The number of leading ASCII units, from a mask with one bit per unit that is not ASCII.
inline size_t leading(uint32_t nonAscii) {
  static_assert(s_asciiBlock % 16 == 0 && s_asciiBlock <= 32,
                "whole vectors, one bit per unit in a mask");
  return nonAscii == 0 ? s_asciiBlock : static_cast<size_t>(__builtin_ctz(nonAscii));
}

// Lanes of all ones where the 32-bit lane is ASCII.
inline __m128i ascii32(__m128i v) {
  return _mm_cmpeq_epi32(_mm_and_si128(v, _mm_set1_epi32(~0x7F)), _mm_setzero_si128());
}

// One bit per code point of v[0..3] (16 of them) that is not ASCII.
inline uint32_t nonAscii16(const __m128i* v) {
  const __m128i low = _mm_packs_epi32(ascii32(v[0]), ascii32(v[1]));
  const __m128i high = _mm_packs_epi32(ascii32(v[2]), ascii32(v[3]));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) & 0xFFFF;
}

// Zero-extends the sixteen 16-bit lanes of a and b into out[0..15].
inline void widen16(__m128i a, __m128i b, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  store(out, _mm_unpacklo_epi16(a, zero));
  store(out + 4, _mm_unpackhi_epi16(a, zero));
  store(out + 8, _mm_unpacklo_epi16(b, zero));
  store(out + 12, _mm_unpackhi_epi16(b, zero));
}

// Loads in[0..15] and returns the mask of those that are not ASCII; the saturating packs that
// narrow them keep ASCII values as they are, and the other lanes do not count.
inline uint32_t load16(const uint32_t* in, __m128i (&v)[4]) {
  for (size_t i = 0; i < 4; ++i) v[i] = load(in + 4 * i);
  return nonAscii16(v);
}

// Each writes s_asciiBlock units to out, of which the leading ASCII ones are the conversion of
// the same units of in, and returns the number of those leading ASCII units.

inline size_t convert(const unsigned char* in, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  uint32_t nonAscii = 0;
  for (size_t part = 0; part < s_asciiBlock / 16; ++part) {
    const __m128i bytes = load(in + 16 * part);
    nonAscii |= static_cast<uint32_t>(_mm_movemask_epi8(bytes)) << (16 * part);
    widen16(_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero), out + 16 * part);
  }
  return leading(nonAscii);
}

inline size_t convert(const uint32_t* in, char* out) {
  uint32_t nonAscii = 0;
  for (size_t part = 0; part < s_asciiBlock / 16; ++part) {
    __m128i v[4];
    nonAscii |= load16(in + 16 * part, v) << (16 * part);
    store(out + 16 * part,
          _mm_packus_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3])));
  }
  return leading(nonAscii);
}

}  // namespace AsciiBlock

// When *in is ASCII, converts it and the ASCII units that follow it in its block, and advances
// in and out past them. False, with nothing done, when *in is not ASCII.
template <class From, class To>
inline bool convertAscii(const From*& in, const From* end, To*& out, const To* outEnd) {
  if (static_cast<uint32_t>(*in) >= 0x80) return false;
  if (static_cast<size_t>(end - in) >= s_asciiBlock &&
      static_cast<size_t>(outEnd - out) >= s_asciiBlock) {
    const size_t count = AsciiBlock::convert(in, out);
    in += count;
    out += count;
  } else {
    *out++ = static_cast<To>(*in++);
  }
  return true;
}

}  // namespace KIV

#endif
