#include "strings/utf8.h"

#include "strings/ascii_block.h"

#include <algorithm>
#include <cstring>

namespace KIV {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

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
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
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
    if (c < 0x800) {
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
