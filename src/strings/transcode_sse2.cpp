// The SSE2 kernels, the x86-64 baseline: runs of ASCII (for UTF-16, of units outside the
// surrogates) converted 32 at a time, and runs of three-byte characters encoded four at a time;
// everything else one character at a time.
#include "strings/transcode.h"

#if KIV_STRINGS_X86_KERNELS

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
  for (int i = 0; i < 4; ++i) {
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
      continue;
    }
    uint32_t codePoint;
    const int length = decodeUTF8Step(p, static_cast<size_t>(end - p), codePoint);
    if (length == 0) return false;
    if (*p > shape.largestByte) shape.largestByte = *p;
    shape.surrogates |= isSurrogate(codePoint);
    p += length;
    ++shape.length;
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

bool scanUTF16(const WideChar* units, size_t count, UTF16Shape& shape) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  __m128i seen = _mm_setzero_si128();
  // Every unit adds its bits, which only count where the text has no pair; a block with a
  // surrogate is checked unit by unit.
  while (end - p >= 8) {
    const __m128i v = load(p);
    seen = _mm_or_si128(seen, v);
    if (_mm_movemask_epi8(surrogates16(v)) == 0) {
      p += 8;
      continue;
    }
    if (!scanPairs(p, p + 8, end, shape)) return false;
  }
  shape.beyondLatin1 |= (_mm_movemask_epi8(_mm_cmpeq_epi8(
                             _mm_and_si128(seen, _mm_set1_epi16(static_cast<short>(0xFF00))),
                             _mm_setzero_si128())) != 0xFFFF);
  return scanUTF16Scalar(p, end, shape);
}

void narrowUTF16(const WideChar* units, size_t count, unsigned char* out) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    store(out + i, _mm_packus_epi16(load(units + i), load(units + i + 8)));
  }
  for (; i < count; ++i) out[i] = static_cast<unsigned char>(units[i]);
}

// Units outside the surrogates are code points as they stand. When the unit at p is one and a
// whole block follows, the block is widened and its leading units that are not surrogates count.
bool widenNonSurrogates(const WideChar*& p, const WideChar* end, uint32_t*& out,
                        const uint32_t* outEnd) {
  if (isSurrogate(*p)) return false;
  if (static_cast<size_t>(end - p) < kBlock || static_cast<size_t>(outEnd - out) < kBlock) {
    *out++ = *p++;
    return true;
  }
  uint32_t surrogates = 0;
  for (size_t part = 0; part < kBlock / 16; ++part) {
    const __m128i a = load(p + 16 * part);
    const __m128i b = load(p + 16 * part + 8);
    surrogates |=
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(surrogates16(a), surrogates16(b))))
        << (16 * part);
    uint32_t* const to = out + 16 * part;
    store(to, _mm_unpacklo_epi16(a, _mm_setzero_si128()));
    store(to + 4, _mm_unpackhi_epi16(a, _mm_setzero_si128()));
    store(to + 8, _mm_unpacklo_epi16(b, _mm_setzero_si128()));
    store(to + 12, _mm_unpackhi_epi16(b, _mm_setzero_si128()));
  }
  const size_t count = leading(surrogates);
  p += count;
  out += count;
  return true;
}

void decodeUTF16To4(const WideChar* units, size_t count, uint32_t* out, size_t length) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  const uint32_t* const outEnd = out + length;
  while (p != end) {
    if (!widenNonSurrogates(p, end, out, outEnd)) decodeUTF16Step(p, out);
  }
}

// Sixteen counters of bytes at or above `least` count up to 255 blocks at a time before they
// are summed; the signed compare sees bytes moved down by 0x80.
size_t countAtLeast(const unsigned char* p, size_t count, unsigned char least) {
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i threshold = _mm_set1_epi8(static_cast<char>(least - 1 - 0x80));
  size_t total = 0;
  size_t i = 0;
  while (count - i >= 16) {
    const size_t blocks = (count - i) / 16 < 255 ? (count - i) / 16 : 255;
    __m128i counters = _mm_setzero_si128();
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i v = _mm_xor_si128(load(p + i), bias);
      counters = _mm_sub_epi8(counters, _mm_cmpgt_epi8(v, threshold));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    total += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  for (; i < count; ++i) total += p[i] >= least;
  return total;
}

size_t utf8SizeOf1(const unsigned char* codePoints, size_t count) {
  return count + countAtLeast(codePoints, count, 0x80);
}

size_t utf8SizeOf2(const WideChar* codePoints, size_t count) {
  // 16-bit counters of the bytes beyond the first, summed before they could overflow.
  size_t extra = 0;
  size_t i = 0;
  const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i two = _mm_set1_epi16(static_cast<short>(0x80 - 1 - 0x8000));
  const __m128i three = _mm_set1_epi16(static_cast<short>(0x800 - 1 - 0x8000));
  while (count - i >= 8) {
    const size_t blocks = (count - i) / 8 < 16000 ? (count - i) / 8 : 16000;
    __m128i counters = _mm_setzero_si128();
    for (size_t b = 0; b < blocks; ++b, i += 8) {
      const __m128i v = _mm_xor_si128(load(codePoints + i), bias);
      counters = _mm_sub_epi16(counters, _mm_cmpgt_epi16(v, two));
      counters = _mm_sub_epi16(counters, _mm_cmpgt_epi16(v, three));
    }
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counters);
    for (uint16_t lane : lanes) extra += lane;
  }
  return i + extra + utf8SizeScalar(codePoints + i, count - i);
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

// The reverse of widenNonSurrogates: when the code point at p is a unit of its own, the block
// that starts there is narrowed whole and its leading code points that are units of their own
// count. The signed saturating pack keeps 16-bit values that are moved down by 0x8000 first.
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

size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  WideChar* out = units;
  const WideChar* const outEnd = units + 2 * count;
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
    scanUTF16,
    narrowUTF16,
    decodeUTF16To4,
    utf8SizeOf1,
    utf8SizeOf2,
    utf8SizeScalar<uint32_t>,
    encodeUTF8<unsigned char>,
    encodeUTF8<WideChar>,
    encodeUTF8<uint32_t>,
    widenTo2,
    encodeUTF16From4,
};

}  // namespace KIV::detail

#endif
