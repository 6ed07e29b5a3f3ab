#include "strings/utf8.h"

#include "strings/ascii_block.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace KIV {

namespace {

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the sequence of Length bytes that starts at p, of which left are there. The sequence's
// length when it is valid, else 0.
template <int Length>
inline int decodeSequence(const unsigned char* p, size_t left, uint32_t& codePoint) {
  // The smallest value of each length: anything less is an overlong form (the lead bytes 0xC0
  // and 0xC1 included).
  constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  if (left < Length) return 0;
  uint32_t value = p[0] & (0x7F >> Length);
  unsigned notContinuation = 0;
  for (int i = 1; i < Length; ++i) {
    notContinuation |= (p[i] & 0xC0) ^ 0x80;
    value = (value << 6) | (p[i] & 0x3F);
  }
  codePoint = value;
  return notContinuation == 0 && value >= least[Length] ? Length : 0;
}

// The same for a sequence of any length, told by its lead byte, which is not ASCII.
inline int decodeMultiByte(const unsigned char* p, size_t left, uint32_t& codePoint) {
  const unsigned char lead = p[0];
  if (lead < 0xC0) return 0;  // a continuation byte
  if (lead < 0xE0) return decodeSequence<2>(p, left, codePoint);
  if (lead < 0xF0) return decodeSequence<3>(p, left, codePoint);
  if (lead < 0xF8) return decodeSequence<4>(p, left, codePoint);
  if (lead < 0xFC) return decodeSequence<5>(p, left, codePoint);
  if (lead < 0xFE) return decodeSequence<6>(p, left, codePoint);
  return 0;
}

// Writes the sequence with one store: a three-byte sequence is stored as a word whose last byte
// the next sequence, or the terminating zero, overwrites.
template <int Length>
inline void encodeSequence(uint32_t codePoint, char*& out) {
  constexpr unsigned mark = (0xFF << (8 - Length)) & 0xFF;
  constexpr int stored = Length == 3 ? 4 : Length;
  unsigned char bytes[stored] = {};
  bytes[0] = static_cast<unsigned char>(mark | (codePoint >> (6 * (Length - 1))));
  for (int i = 1; i < Length; ++i) {
    bytes[i] = static_cast<unsigned char>(0x80 | ((codePoint >> (6 * (Length - 1 - i))) & 0x3F));
  }
  std::memcpy(out, bytes, stored);
  out += Length;
}

// Encodes a code point below 0x200000 without branches on its length, storing four bytes of
// which the ones past the sequence are overwritten by what follows. The bytes are laid out as
// for a four-byte sequence and shifted so that a shorter sequence starts at the first; its lead
// then carries only high bits of the code point that fit below its length mark.
inline void encodeUpTo4(uint32_t c, char*& out) {
  const unsigned length = 1u + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
  const uint32_t spread =
      (c >> 18) | ((c >> 12) & 0x3F) << 8 | ((c >> 6) & 0x3F) << 16 | (c & 0x3F) << 24;
  const uint32_t sequence =
      ((spread | 0x80808080u) >> (8 * (4 - length))) | ((0xFF00u >> length) & 0xFF);
  const uint32_t word = length == 1 ? c : sequence;
  std::memcpy(out, &word, sizeof word);
  out += length;
}

bool isThreeByte(uint32_t c) {
  return c - 0x800 < 0x10000 - 0x800;
}

// Lanes of all ones where the 32-bit lane, below 0x80000000, lies in [low, high].
inline __m128i within(__m128i v, int low, int high) {
  return _mm_andnot_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(high)),
                          _mm_cmpgt_epi32(v, _mm_set1_epi32(low - 1)));
}

// Text in one script of three-byte characters (CJK) is long runs of them: four at a time, their
// sequences are built in 32-bit lanes and closed up to twelve bytes with shifts, written as two
// overlapping stores of eight that reach fourteen bytes past out.
inline void encodeThreeByteRun(const uint32_t*& p, const uint32_t* end, char*& out,
                               const char* outEnd) {
  while (end - p >= 4 && outEnd - out >= 16) {
    const __m128i v = AsciiBlock::load(p);
    if (_mm_movemask_epi8(within(v, 0x800, 0xFFFF)) != 0xFFFF) return;
    const __m128i six = _mm_set1_epi32(0x3F);
    const __m128i lanes = _mm_or_si128(
        _mm_or_si128(_mm_srli_epi32(v, 12),
                     _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(v, 6), six), 8)),
        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, six), 16), _mm_set1_epi32(0x8080E0)));
    const __m128i packed =
        _mm_or_si128(_mm_and_si128(lanes, _mm_set1_epi64x(0xFFFFFF)),
                     _mm_and_si128(_mm_srli_epi64(lanes, 8), _mm_set1_epi64x(0xFFFFFF000000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6), _mm_srli_si128(packed, 8));
    p += 4;
    out += 12;
  }
}

}  // namespace

size_t countUTF8CodePoints(const unsigned char* text, size_t size) {
  // Sixteen byte counters count up to 255 blocks at a time before they are summed.
  const __m128i lastContinuation = _mm_set1_epi8(static_cast<char>(0xBF));
  size_t count = 0;
  size_t i = 0;
  while (size - i >= 16) {
    const size_t blocks = std::min<size_t>((size - i) / 16, 255);
    __m128i counters = _mm_setzero_si128();
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      // Signed, continuation bytes are the least values: -128 to -65.
      counters = _mm_sub_epi8(counters, _mm_cmpgt_epi8(bytes, lastContinuation));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  for (; i < size; ++i) count += !isContinuation(text[i]);
  return count;
}

bool decodeUTF8(const unsigned char* text, size_t size, uint32_t* codePoints, size_t count) {
  const unsigned char* p = text;
  const unsigned char* const end = text + size;
  uint32_t* out = codePoints;
  const uint32_t* const outEnd = codePoints + count;
  while (p != end) {
    if (convertAscii(p, end, out, outEnd)) continue;
    // Written only when valid: invalid text may have no room left for it.
    uint32_t codePoint;
    const int length = decodeMultiByte(p, static_cast<size_t>(end - p), codePoint);
    if (length == 0) return false;
    p += length;
    *out++ = codePoint;
  }
  return true;
}

size_t utf8Size(const uint32_t* codePoints, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = codePoints[i];
    size += 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000) + (c >= 0x200000) + (c >= 0x4000000);
  }
  return size;
}

void encodeUTF8(const uint32_t* codePoints, size_t count, char* text, size_t size) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  char* out = text;
  const char* const outEnd = text + size;
  while (p != end) {
    if (convertAscii(p, end, out, outEnd)) continue;
    const uint32_t c = *p;
    // Only where the next character is of the same size too, so that in text that mixes sizes
    // the test is predictably false.
    if (isThreeByte(c) && end - p >= 4 && isThreeByte(p[1])) {
      const uint32_t* const start = p;
      encodeThreeByteRun(p, end, out, outEnd);
      if (p != start) continue;
    }
    if (c < 0x200000 && outEnd - out >= 4) {
      encodeUpTo4(c, out);
    } else if (c < 0x800) {
      encodeSequence<2>(c, out);
    } else if (c < 0x10000) {
      encodeSequence<3>(c, out);
    } else if (c < 0x200000) {
      encodeSequence<4>(c, out);
    } else if (c < 0x4000000) {
      encodeSequence<5>(c, out);
    } else {
      encodeSequence<6>(c, out);
    }
    ++p;
  }
}

}  // namespace KIV
