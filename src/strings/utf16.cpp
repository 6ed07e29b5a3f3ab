#include "strings/utf16.h"

#include "strings/ascii_block.h"

namespace KIV {

namespace {

bool isSurrogate(uint32_t value) {
  return (value & 0xFFFFF800) == 0xD800;
}
bool isHighSurrogate(uint32_t value) {
  return (value & 0xFFFFFC00) == 0xD800;
}
bool isLowSurrogate(uint32_t value) {
  return (value & 0xFFFFFC00) == 0xDC00;
}

// The steps are written without branches on the text, which in text that mixes characters of
// different sizes would be mispredicted all the time. Each returns false for input it cannot take.

// Decodes the unit at p, or the pair that starts there; next is the unit after p, or 0 at the end.
inline bool decodeStep(const WideChar*& p, uint32_t next, uint32_t*& out) {
  const uint32_t unit = *p;
  const bool pair = isHighSurrogate(unit) && isLowSurrogate(next);
  *out++ = pair ? ((unit - 0xD800) << 10) + (next - 0xDC00) + 0x10000 : unit;
  p += 1 + pair;
  return pair || !isSurrogate(unit);
}

// Encodes one code point, always writing two units of which the second counts only for a pair.
inline bool encodeStep(uint32_t c, WideChar*& out) {
  const bool pair = c >= 0x10000;
  const uint32_t offset = c - 0x10000;
  out[0] = static_cast<WideChar>(pair ? 0xD800 + (offset >> 10) : c);
  out[1] = static_cast<WideChar>(0xDC00 + (offset & 0x3FF));
  out += 1 + pair;
  return !isSurrogate(c) && c <= 0x10FFFF;
}

// Units outside the surrogates are code points as they stand. When the unit at p is one and a
// whole block follows, the block is widened in vector registers and its leading units that are
// not surrogates count, as the ASCII blocks do; out has room for as many code points as there
// are units left.
inline bool widenNonSurrogates(const WideChar*& p, const WideChar* end, uint32_t*& out) {
  if (isSurrogate(*p)) return false;
  if (static_cast<size_t>(end - p) < s_asciiBlock) {
    *out++ = *p++;
    return true;
  }
  const __m128i surrogateBits = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  uint32_t surrogates = 0;
  for (size_t part = 0; part < s_asciiBlock / 16; ++part) {
    const __m128i a = AsciiBlock::load(p + 16 * part);
    const __m128i b = AsciiBlock::load(p + 16 * part + 8);
    const __m128i found =
        _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, surrogateBits), surrogate),
                        _mm_cmpeq_epi16(_mm_and_si128(b, surrogateBits), surrogate));
    surrogates |= static_cast<uint32_t>(_mm_movemask_epi8(found)) << (16 * part);
    AsciiBlock::widen16(a, b, out + 16 * part);
  }
  const size_t count = AsciiBlock::leading(surrogates);
  p += count;
  out += count;
  return true;
}

// The reverse: when the code point at p is a unit of its own, the block that starts there is
// narrowed whole and its leading code points that are units of their own count. The signed
// saturating pack keeps 16-bit values that are moved down by 0x8000 first.
inline bool narrowNonSurrogates(const uint32_t*& p, const uint32_t* end, WideChar*& out,
                                const WideChar* outEnd) {
  if (*p >= 0x10000 || isSurrogate(*p)) return false;
  if (static_cast<size_t>(end - p) < s_asciiBlock ||
      static_cast<size_t>(outEnd - out) < s_asciiBlock) {
    *out++ = static_cast<WideChar>(*p++);
    return true;
  }
  const __m128i largest = _mm_set1_epi32(0xFFFF);
  const __m128i surrogateBits = _mm_set1_epi32(static_cast<int>(0xFFFFF800));
  const __m128i surrogate = _mm_set1_epi32(0xD800);
  const __m128i half = _mm_set1_epi32(0x8000);
  uint32_t others = 0;
  for (size_t part = 0; part < s_asciiBlock / 8; ++part) {
    const __m128i a = AsciiBlock::load(p + 8 * part);
    const __m128i b = AsciiBlock::load(p + 8 * part + 4);
    const __m128i otherA = _mm_or_si128(
        _mm_cmpgt_epi32(a, largest), _mm_cmpeq_epi32(_mm_and_si128(a, surrogateBits), surrogate));
    const __m128i otherB = _mm_or_si128(
        _mm_cmpgt_epi32(b, largest), _mm_cmpeq_epi32(_mm_and_si128(b, surrogateBits), surrogate));
    const __m128i other16 = _mm_packs_epi32(otherA, otherB);
    others |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(other16, other16)) & 0xFF)
              << (8 * part);
    const __m128i units = _mm_packs_epi32(_mm_sub_epi32(a, half), _mm_sub_epi32(b, half));
    AsciiBlock::store(out + 8 * part,
                      _mm_add_epi16(units, _mm_set1_epi16(static_cast<short>(0x8000))));
  }
  const size_t count = AsciiBlock::leading(others);
  p += count;
  out += count;
  return true;
}

}  // namespace

size_t decodeUTF16(const WideChar* units, size_t count, uint32_t* codePoints) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  uint32_t* out = codePoints;
  while (p != end) {
    if (widenNonSurrogates(p, end, out)) continue;
    const uint32_t next = end - p >= 2 ? p[1] : 0;
    if (!decodeStep(p, next, out)) return s_notUTF16;
  }
  return static_cast<size_t>(out - codePoints);
}

size_t encodeUTF16(const uint32_t* codePoints, size_t count, WideChar* units) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  WideChar* out = units;
  const WideChar* const outEnd = units + 2 * count;
  while (p != end) {
    if (narrowNonSurrogates(p, end, out, outEnd)) continue;
    if (!encodeStep(*p++, out)) return s_notUTF16;
  }
  return static_cast<size_t>(out - units);
}

}  // namespace KIV
