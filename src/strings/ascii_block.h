#ifndef KIV_STRINGS_ASCII_BLOCK_H
#define KIV_STRINGS_ASCII_BLOCK_H

#include <kiv/strings.h>

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace KIV {

// Most text is runs of ASCII. The converters try blocks of s_asciiBlock units only when the unit
// at hand is ASCII, so text without ASCII pays nothing for them. A block is converted whole in
// vector registers, and then only its leading ASCII units count: there is no branch on whether
// the whole block was ASCII, which mixed text would mispredict.
constexpr size_t s_asciiBlock = 8;

namespace AsciiBlock {

// The number of leading ASCII lanes, from a byte mask of the lanes that are not ASCII.
inline size_t leading(unsigned nonAscii, unsigned laneBytes) {
  return nonAscii == 0 ? s_asciiBlock : static_cast<size_t>(__builtin_ctz(nonAscii)) / laneBytes;
}

// The byte mask of the 32-bit lanes of a and b that are not ASCII.
inline unsigned nonAscii32(__m128i a, __m128i b) {
  const __m128i high = _mm_set1_epi32(~0x7F);
  const __m128i zero = _mm_setzero_si128();
  const unsigned low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, high), zero)));
  const unsigned upper = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(b, high), zero)));
  return ~(low | upper << 16);
}

// Each writes s_asciiBlock units to out, of which the leading ASCII ones are the conversion of
// the same units of in, and returns the number of those leading ASCII units.

inline size_t convert(const unsigned char* in, uint32_t* out) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
  const __m128i zero = _mm_setzero_si128();
  const __m128i halves = _mm_unpacklo_epi8(bytes, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(halves, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(halves, zero));
  return leading(static_cast<unsigned>(_mm_movemask_epi8(bytes)) & 0xFF, 1);
}

inline size_t convert(const WideChar* in, uint32_t* out) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(units, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(units, zero));
  const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(~0x7F)), zero);
  return leading(~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF, 2);
}

inline size_t convert(const uint32_t* in, char* out) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4));
  // Saturating packs keep ASCII values as they are; the other lanes do not count.
  const __m128i halves = _mm_packs_epi32(a, b);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(halves, halves));
  return leading(nonAscii32(a, b), 4);
}

inline size_t convert(const uint32_t* in, WideChar* out) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(a, b));
  return leading(nonAscii32(a, b), 4);
}

}  // namespace AsciiBlock

// When *in is ASCII, converts the run of ASCII units that starts there and advances in and out
// past it (or past some of it: the caller comes back). False, with nothing done, when *in is not
// ASCII.
template <class From, class To>
inline bool convertAscii(const From*& in, const From* end, To*& out, const To* outEnd) {
  if (static_cast<uint32_t>(*in) >= 0x80) return false;
  while (static_cast<size_t>(end - in) >= s_asciiBlock && static_cast<size_t>(outEnd - out) >= s_asciiBlock) {
    const size_t count = AsciiBlock::convert(in, out);
    if (count < s_asciiBlock) {
      in += count;
      out += count;
      return true;
    }
    // A constant step, so that the next block's load need not wait for this block's count.
    in += s_asciiBlock;
    out += s_asciiBlock;
  }
  if (in != end && static_cast<uint32_t>(*in) < 0x80) *out++ = static_cast<To>(*in++);
  return true;
}

}  // namespace KIV

#endif
