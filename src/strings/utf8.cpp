#include "strings/utf8.h"

#include "strings/ascii_block.h"

namespace KIV {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence of Length bytes that starts at p, of which left are there. The sequence's
// length when it is valid, else 0.
template <int Length>
inline int decodeSequence(const unsigned char* p, size_t left, uint32_t& codePoint) {
  if (left < Length) return 0;
  const unsigned char lead = p[0];
  if constexpr (Length == 2) {
    // 0xC0 and 0xC1 could only start overlong forms of ASCII.
    if (lead < 0xC2) return 0;
  } else {
    // A lead byte without value bits needs the first continuation byte to carry the bits that
    // a shorter form could not hold.
    constexpr unsigned char leastSecond = 0x80 | (0x80 >> (Length - 1));
    if ((lead & (0x7F >> Length)) == 0 && p[1] < leastSecond) return 0;
  }
  uint32_t value = lead & (0x7F >> Length);
  for (int i = 1; i < Length; ++i) {
    if (!isContinuation(p[i])) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  codePoint = value;
  return Length;
}

// The same for a sequence of any length, told by its lead byte, which is not ASCII.
inline int decodeMultiByte(const unsigned char* p, size_t left, uint32_t& codePoint) {
  const unsigned char lead = p[0];
  if (lead < 0xE0) return decodeSequence<2>(p, left, codePoint);
  if (lead < 0xF0) return decodeSequence<3>(p, left, codePoint);
  if (lead < 0xF8) return decodeSequence<4>(p, left, codePoint);
  if (lead < 0xFC) return decodeSequence<5>(p, left, codePoint);
  if (lead < 0xFE) return decodeSequence<6>(p, left, codePoint);
  return 0;
}

template <int Length>
inline void encodeSequence(uint32_t codePoint, char*& out) {
  constexpr unsigned mark = (0xFF << (8 - Length)) & 0xFF;
  out[0] = static_cast<char>(mark | (codePoint >> (6 * (Length - 1))));
  for (int i = 1; i < Length; ++i) {
    out[i] = static_cast<char>(0x80 | ((codePoint >> (6 * (Length - 1 - i))) & 0x3F));
  }
  out += Length;
}

}  // namespace

size_t countUTF8CodePoints(const unsigned char* text, size_t size) {
  size_t count = 0;
  for (size_t i = 0; i < size; ++i) count += !isContinuation(text[i]);
  return count;
}

bool decodeUTF8(const unsigned char* text, size_t size, uint32_t* codePoints) {
  const unsigned char* p = text;
  const unsigned char* const end = text + size;
  uint32_t* out = codePoints;
  while (p != end) {
    if (copyAscii(p, end, out)) continue;
    const int length = decodeMultiByte(p, static_cast<size_t>(end - p), *out);
    if (length == 0) return false;
    p += length;
    ++out;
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

void encodeUTF8(const uint32_t* codePoints, size_t count, char* text) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  char* out = text;
  while (p != end) {
    if (copyAscii(p, end, out)) continue;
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
