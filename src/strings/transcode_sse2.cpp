// The SSE2 kernels, the x86-64 baseline: the kernels of every 16-byte level (vector_steps.h) and
// two of SSE2's own, runs of three-byte characters encoded four at a time and code points
// narrowed to UTF-16 a block at a time.
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "simd/sse2/ops.h"
#include "strings/scalar_steps.h"
#include "strings/vector_steps.h"

#include <emmintrin.h>

namespace KIV::detail {
namespace {

using Steps = VectorSteps<Sse2Ops>;
constexpr size_t kBlock = Steps::kBlock;

__m128i load(const void* p) {
  return Sse2Ops::load(p);
}
void store(void* p, __m128i v) {
  Sse2Ops::store(p, v);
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

// Tried only where the next character is of the same size too, so that in text that mixes sizes
// the test is predictably false.
struct ThreeByteRuns {
  template <class Element>
  static bool encode(const Element*& p, const Element* end, char*& out, const char* outEnd) {
    if (!isThreeByte(*p) || end - p < 4 || !isThreeByte(p[1])) return false;
    const Element* const start = p;
    encodeThreeByteRun(p, end, out, outEnd);
    return p != start;
  }
  static bool encode(const unsigned char*&, const unsigned char*, char*&, const char*) {
    return false;
  }
};

template <class Element>
void encodeUTF8(const Element* codePoints, size_t count, char* text, size_t size) {
  Steps::encodeUTF8<ThreeByteRuns>(codePoints, count, text, size);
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
  const size_t count = others == 0 ? kBlock : static_cast<size_t>(__builtin_ctz(others));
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

constexpr auto scanUTF8 = &Steps::scanUTF8;
template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t length) {
  Steps::decodeUTF8(text, size, out, length);
}
constexpr auto narrowLatin1Units = &Steps::narrowLatin1Units;
constexpr auto copyBMPUnits = &Steps::copyBMPUnits;
constexpr auto scanUTF16 = &Steps::scanUTF16;
constexpr auto decodeUTF16To4 = &Steps::decodeUTF16To4;
constexpr auto copyLatin1 = &Steps::copyLatin1;
constexpr auto widenTo2 = &Steps::widenTo2;
// The scan and the decoder, two passes, serve instead.
constexpr std::nullptr_t decodeUTF8InOnePass = nullptr;

}  // namespace

const Transcoder kSse2Transcoder = {
#define KIV_TRANSCODER_KERNEL KIV_TRANSCODER_TABLE_ENTRY
#include "strings/transcoders.def"
#undef KIV_TRANSCODER_KERNEL
};

}  // namespace KIV::detail

#endif
