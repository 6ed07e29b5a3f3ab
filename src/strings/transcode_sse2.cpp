// The SSE2 kernels, the x86-64 baseline: runs of ASCII (for UTF-16, of units outside the
// surrogates) converted 32 at a time, and runs of three-byte characters encoded four at a time;
// everything else one character at a time.
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "strings/scalar_steps.h"

#include <emmintrin.h>

namespace KIV::detail {
namespace {

// A block is tried only when the element at hand can start one, so text without such runs pays
// nothing for it. The block is converted whole and then only its leading elements of the run
// count, so there is no branch on where the run ends; a block longer than most words keeps the
// branch that follows it (is the run still going?) predictable in text that mixes runs with other
// characters.
constexpr size_t kBlock = 32;

__m128i load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
void store(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// The number of leading elements of the run, from a mask with one bit per element that is not.
size_t leading(uint32_t others) {
  return others == 0 ? kBlock : static_cast<size_t>(__builtin_ctz(others));
}

// Sixteen elements as bytes (exact for ASCII), with the mask of those that are not ASCII.
__m128i asBytes(const unsigned char* p, uint32_t& nonAscii) {
  const __m128i v = load(p);
  nonAscii = static_cast<uint32_t>(_mm_movemask_epi8(v));
  return v;
}
__m128i asBytes(const WideChar* p, uint32_t& nonAscii) {
  const __m128i a = load(p);
  const __m128i b = load(p + 8);
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i ascii =
      _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, high), _mm_setzero_si128()),
                      _mm_cmpeq_epi16(_mm_and_si128(b, high), _mm_setzero_si128()));
  nonAscii = ~static_cast<uint32_t>(_mm_movemask_epi8(ascii)) & 0xFFFF;
  return _mm_packus_epi16(_mm_and_si128(a, _mm_set1_epi16(0x7F)),
                          _mm_and_si128(b, _mm_set1_epi16(0x7F)));
}
__m128i asBytes(const uint32_t* p, uint32_t& nonAscii) {
  __m128i v[4];
  __m128i ascii[4];
  for (std::size_t i = 0; i < 4; ++i) {
    v[i] = _mm_and_si128(load(p + 4 * i), _mm_set1_epi32(0x7F));
    ascii[i] = _mm_cmpeq_epi32(_mm_andnot_si128(_mm_set1_epi32(0x7F), load(p + 4 * i)),
                               _mm_setzero_si128());
  }
  const __m128i mask =
      _mm_packs_epi16(_mm_packs_epi32(ascii[0], ascii[1]), _mm_packs_epi32(ascii[2], ascii[3]));
  nonAscii = ~static_cast<uint32_t>(_mm_movemask_epi8(mask)) & 0xFFFF;
  return _mm_packus_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3]));
}

// Sixteen bytes written as elements.
void storeBytes(__m128i bytes, char* out) {
  store(out, bytes);
}
void storeBytes(__m128i bytes, unsigned char* out) {
  store(out, bytes);
}
void storeBytes(__m128i bytes, WideChar* out) {
  store(out, _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  store(out + 8, _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
}
void storeBytes(__m128i bytes, uint32_t* out) {
  const __m128i low = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
  const __m128i high = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
  store(out, _mm_unpacklo_epi16(low, _mm_setzero_si128()));
  store(out + 4, _mm_unpackhi_epi16(low, _mm_setzero_si128()));
  store(out + 8, _mm_unpacklo_epi16(high, _mm_setzero_si128()));
  store(out + 12, _mm_unpackhi_epi16(high, _mm_setzero_si128()));
}

// When *in is ASCII, converts it and the ASCII elements that follow it in its block, and advances
// in and out past them. False, with nothing done, when *in is not ASCII.
template <class From, class To>
bool convertAscii(const From*& in, const From* end, To*& out, const To* outEnd) {
  if (static_cast<uint32_t>(*in) >= 0x80) return false;
  if (static_cast<size_t>(end - in) < kBlock || static_cast<size_t>(outEnd - out) < kBlock) {
    *out++ = static_cast<To>(*in++);
    return true;
  }
  uint32_t nonAscii = 0;
  for (size_t part = 0; part < kBlock / 16; ++part) {
    uint32_t mask;
    storeBytes(asBytes(in + 16 * part, mask), out + 16 * part);
    nonAscii |= mask << (16 * part);
  }
  const size_t count = leading(nonAscii);
  in += count;
  out += count;
  return true;
}

bool scanUTF8(const unsigned char* text, size_t size, UTF8Shape& shape) {
  const unsigned char* p = text;
  const unsigned char* const end = text + size;
  while (p != end) {
    if (*p < 0x80 && end - p >= 16) {
      const uint32_t nonAscii = static_cast<uint32_t>(_mm_movemask_epi8(load(p)));
      const size_t count = nonAscii == 0 ? 16 : static_cast<size_t>(__builtin_ctz(nonAscii));
      p += count;
      shape.length += count;
    } else if (!scanUTF8Step(p, end, shape)) {
      return false;
    }
  }
  return true;
}

template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t length) {
  const unsigned char* p = text;
  const unsigned char* const end = text + size;
  const Element* const outEnd = out + length;
  while (p != end) {
    if (convertAscii(p, end, out, outEnd)) continue;
    uint32_t codePoint = 0;
    p += decodeUTF8Step(p, static_cast<size_t>(end - p), codePoint);
    *out++ = static_cast<Element>(codePoint);
  }
}

// Lanes of all ones where the 16-bit unit is a surrogate.
__m128i surrogates16(__m128i v) {
  return _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))),
                         _mm_set1_epi16(static_cast<short>(0xD800)));
}

size_t bitCount(uint32_t mask) {
  return static_cast<size_t>(__builtin_popcount(mask));
}

// The UTF-8 bytes beyond one per unit of eight units outside the surrogates: one for each unit
// from 0x80, another from 0x800. A 16-bit compare sets two bits of the byte mask.
size_t extraBytesOf8(__m128i v) {
  const __m128i below80 = _mm_cmpeq_epi16(_mm_srli_epi16(v, 7), _mm_setzero_si128());
  const __m128i below800 = _mm_cmpeq_epi16(_mm_srli_epi16(v, 11), _mm_setzero_si128());
  return 16 - (bitCount(static_cast<uint32_t>(_mm_movemask_epi8(below80))) +
               bitCount(static_cast<uint32_t>(_mm_movemask_epi8(below800)))) /
                  2;
}

size_t narrowLatin1Units(const WideChar* units, size_t count, unsigned char* out,
                         size_t& extraBytes) {
  size_t i = 0;
  for (; count - i >= 16; i += 16) {
    const __m128i a = load(units + i);
    const __m128i b = load(units + i + 8);
    const __m128i high =
        _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF00)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) break;
    const __m128i bytes = _mm_packus_epi16(a, b);
    store(out + i, bytes);
    extraBytes += bitCount(static_cast<uint32_t>(_mm_movemask_epi8(bytes)));
  }
  return static_cast<size_t>(narrowLatin1Scalar(units + i, units + count, out + i, extraBytes) -
                             units);
}

size_t copyBMPUnits(const WideChar* units, size_t count, WideChar* out, size_t& extraBytes) {
  size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m128i v = load(units + i);
    if (_mm_movemask_epi8(surrogates16(v)) != 0) break;
    store(out + i, v);
    extraBytes += extraBytesOf8(v);
  }
  return static_cast<size_t>(copyBMPScalar(units + i, units + count, out + i, extraBytes) - units);
}

// A block of units outside the surrogates is counted at once; the others unit by unit, where a
// pair may reach one unit past the block.
bool scanUTF16(const WideChar* units, size_t count, UTF16Shape& shape) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  while (end - p >= 8) {
    const __m128i v = load(p);
    if (_mm_movemask_epi8(surrogates16(v)) == 0) {
      shape.extraBytes += extraBytesOf8(v);
      p += 8;
      continue;
    }
    for (const WideChar* const stop = p + 8; p < stop;) {
      if (!scanUTF16Step(p, end, shape)) return false;
    }
  }
  return scanUTF16Scalar(p, end, shape);
}

void decodeUTF16To4(const WideChar* units, size_t count, uint32_t* out, size_t) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  while (end - p >= 8) {
    const __m128i v = load(p);
    if (_mm_movemask_epi8(surrogates16(v)) == 0) {
      store(out, _mm_unpacklo_epi16(v, _mm_setzero_si128()));
      store(out + 4, _mm_unpackhi_epi16(v, _mm_setzero_si128()));
      p += 8;
      out += 8;
      continue;
    }
    // A pair may reach one unit past the block.
    for (const WideChar* const stop = p + 8; p < stop;) decodeUTF16Step(p, out);
  }
  decodeUTF16Scalar(p, end, out);
}

// Sixteen counters of the bytes at or above 0x80 (negative when signed) count up to 255 blocks
// at a time before they are summed.
size_t copyLatin1(const unsigned char* text, size_t size, unsigned char* out) {
  size_t high = 0;
  size_t i = 0;
  while (size - i >= 16) {
    const size_t blocks = (size - i) / 16 < 255 ? (size - i) / 16 : 255;
    __m128i counters = _mm_setzero_si128();
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i v = load(text + i);
      store(out + i, v);
      counters = _mm_sub_epi8(counters, _mm_cmplt_epi8(v, _mm_setzero_si128()));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    high += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
            static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  return high + copyLatin1Scalar(text + i, text + size, out + i);
}

// Lanes of all ones where the 32-bit lane, below 0x80000000, lies in [low, high].
__m128i within(__m128i v, int low, int high) {
  return _mm_andnot_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(high)),
                          _mm_cmpgt_epi32(v, _mm_set1_epi32(low - 1)));
}

// Text in one script of three-byte characters (CJK) is long runs of them: four at a time, their
// sequences are built in 32-bit lanes and closed up to twelve bytes with shifts, written as two
// overlapping stores of eight that reach fourteen bytes past out.
template <class Element>
__m128i load4(const Element* p);
template <>
__m128i load4(const WideChar* p) {
  return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_setzero_si128());
}
template <>
__m128i load4(const uint32_t* p) {
  return load(p);
}

template <class Element>
void encodeThreeByteRun(const Element*& p, const Element* end, char*& out, const char* outEnd) {
  while (end - p >= 4 && outEnd - out >= 16) {
    const __m128i v = load4(p);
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

bool isThreeByte(uint32_t c) {
  return c - 0x800 < 0x10000 - 0x800;
}

template <class Element>
bool encodeThreeBytes(const Element*& p, const Element* end, char*& out, const char* outEnd) {
  const Element* const start = p;
  encodeThreeByteRun(p, end, out, outEnd);
  return p != start;
}
template <>
bool encodeThreeBytes(const unsigned char*&, const unsigned char*, char*&, const char*) {
  return false;
}

template <class Element>
void encodeUTF8(const Element* codePoints, size_t count, char* text, size_t size) {
  const Element* p = codePoints;
  const Element* const end = codePoints + count;
  char* out = text;
  const char* const outEnd = text + size;
  while (p != end) {
    if (convertAscii(p, end, out, outEnd)) continue;
    const uint32_t c = *p;
    // Only where the next character is of the same size too, so that in text that mixes sizes
    // the test is predictably false.
    if (isThreeByte(c) && end - p >= 4 && isThreeByte(p[1]) &&
        encodeThreeBytes(p, end, out, outEnd)) {
      continue;
    }
    encodeUTF8Step(*p++, out, outEnd);
  }
}

void widenTo2(const unsigned char* codePoints, size_t count, WideChar* units) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) storeBytes(load(codePoints + i), units + i);
  for (; i < count; ++i) units[i] = codePoints[i];
}

// When the code point at p is a unit of its own, the block that starts there is narrowed whole and
// its leading code points that are units of their own count. The signed saturating pack keeps
// 16-bit values that are moved down by 0x8000 first.
bool narrowNonSurrogates(const uint32_t*& p, const uint32_t* end, WideChar*& out,
                         const WideChar* outEnd) {
  if (*p >= 0x10000 || isSurrogate(*p)) return false;
  if (static_cast<size_t>(end - p) < kBlock || static_cast<size_t>(outEnd - out) < kBlock) {
    *out++ = static_cast<WideChar>(*p++);
    return true;
  }
  const __m128i largest = _mm_set1_epi32(0xFFFF);
  const __m128i surrogateBits = _mm_set1_epi32(static_cast<int>(0xFFFFF800));
  const __m128i surrogate = _mm_set1_epi32(0xD800);
  const __m128i half = _mm_set1_epi32(0x8000);
  uint32_t others = 0;
  for (size_t part = 0; part < kBlock / 8; ++part) {
    const __m128i a = load(p + 8 * part);
    const __m128i b = load(p + 8 * part + 4);
    const __m128i otherA = _mm_or_si128(
        _mm_cmpgt_epi32(a, largest), _mm_cmpeq_epi32(_mm_and_si128(a, surrogateBits), surrogate));
    const __m128i otherB = _mm_or_si128(
        _mm_cmpgt_epi32(b, largest), _mm_cmpeq_epi32(_mm_and_si128(b, surrogateBits), surrogate));
    const __m128i other16 = _mm_packs_epi32(otherA, otherB);
    others |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(other16, other16)) & 0xFF)
              << (8 * part);
    const __m128i units = _mm_packs_epi32(_mm_sub_epi32(a, half), _mm_sub_epi32(b, half));
    store(out + 8 * part, _mm_add_epi16(units, _mm_set1_epi16(static_cast<short>(0x8000))));
  }
  const size_t count = leading(others);
  p += count;
  out += count;
  return true;
}

size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units, size_t room) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  WideChar* out = units;
  const WideChar* const outEnd = units + room;
  while (p != end) {
    if (narrowNonSurrogates(p, end, out, outEnd)) continue;
    if (!encodeUTF16Step(*p++, out)) return kNotUTF16;
  }
  return static_cast<size_t>(out - units);
}

}  // namespace

const Transcoder kSse2Transcoder = {
    scanUTF8,
    decodeUTF8<unsigned char>,
    decodeUTF8<WideChar>,
    decodeUTF8<uint32_t>,
    narrowLatin1Units,
    copyBMPUnits,
    scanUTF16,
    decodeUTF16To4,
    copyLatin1,
    encodeUTF8<unsigned char>,
    encodeUTF8<WideChar>,
    encodeUTF8<uint32_t>,
    widenTo2,
    encodeUTF16From4,
};

}  // namespace KIV::detail

#endif
