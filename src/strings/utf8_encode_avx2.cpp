// The AVX2 UTF-8 encoding kernels: each code point is encoded in a lane of its own and the lanes
// are closed up by a shuffle that a table gives for the pattern of lengths. Blocks of one length
// (ASCII, three-byte runs) and of one- and two-byte characters take shorter ways of their own.
// Plain steps finish what the blocks leave.
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "simd/avx2/ops.h"
#include "strings/avx2_steps.h"
#include "strings/scalar_steps.h"
#include "strings/transcode_avx2.h"
#include "strings/vector_steps.h"

#include <immintrin.h>

namespace KIV::detail::avx2 {
namespace {

// each: the low bits in the low nibble, the high ones in the high nibble.
constexpr auto kClose = makeCloseUpTable<256>(4, [](unsigned lengths, unsigned lane) {
  return 1 + ((lengths >> lane) & 1) + 2 * ((lengths >> (lane + 4)) & 1);
});

// The UTF-8 lengths less one of code points below 0x200000.
__m256i lengthsLessOne(__m256i v) {
  const __m256i two = _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0x7F));
  const __m256i three = _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0x7FF));
  const __m256i four = _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0xFFFF));
  return _mm256_sub_epi32(_mm256_setzero_si256(),
                          _mm256_add_epi32(_mm256_add_epi32(two, three), four));
}

// Encodes eight code points below 0x200000 as the scalar encodeUpTo4 does, each in its lane,
// and writes the sequences closed up, in two stores of 16 bytes. Returns the bytes written.
size_t encodeLanes(__m256i v, char* out) {
  const __m256i extra = lengthsLessOne(v);
  const __m256i six = _mm256_set1_epi32(0x3F);
  const __m256i spread = _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi32(v, 18),
                      _mm256_and_si256(_mm256_srli_epi32(v, 4), _mm256_set1_epi32(0x3F00))),
      _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(v, 10), _mm256_set1_epi32(0x3F0000)),
                      _mm256_slli_epi32(_mm256_and_si256(v, six), 24)));
  const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(3), extra), 3);
  const __m256i mark = _mm256_and_si256(
      _mm256_srlv_epi32(_mm256_set1_epi32(0xFF00), _mm256_add_epi32(extra, _mm256_set1_epi32(1))),
      _mm256_set1_epi32(0xFF));
  const __m256i sequences = _mm256_or_si256(
      _mm256_srlv_epi32(_mm256_or_si256(spread, _mm256_set1_epi32(static_cast<int>(0x80808080))),
                        shift),
      mark);
  const __m256i ascii = _mm256_cmpeq_epi32(extra, _mm256_setzero_si256());
  const __m256i lanes = _mm256_blendv_epi8(sequences, v, ascii);
  // The two bits of the lengths, each moved to the sign and gathered one per lane.
  const unsigned ones =
      static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(extra, 31))));
  const unsigned twos =
      static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(extra, 30))));
  return storeClosedUp(lanes, kClose, (ones & 0xF) | (twos & 0xF) << 4, ones >> 4 | (twos & 0xF0),
                       out);
}

// Eight 16-bit lanes of one- or two-byte sequences, one bit per lane set where it holds two.
constexpr auto kTwoBytes = makeCloseUpTable<256>(
    8, [](unsigned twoBytes, unsigned lane) { return 1 + ((twoBytes >> lane) & 1); });

// Sixteen code points below 0x800 in 16-bit lanes: each sequence is built in its lane, lead byte
// first, and each eight are closed up by a shuffle. Returns the bytes written; the stores reach 32
// bytes past out.
size_t encodeOneOrTwoBytes(__m256i v, char* out) {
  const __m256i ascii = _mm256_cmpeq_epi16(_mm256_srli_epi16(v, 7), _mm256_setzero_si256());
  const __m256i sequences = _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi16(v, 6),
                      _mm256_slli_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x3F)), 8)),
      _mm256_set1_epi16(static_cast<short>(0x80C0)));
  const __m256i lanes = _mm256_blendv_epi8(sequences, v, ascii);
  const unsigned twoBytes = ~unitBits(ascii) & 0xFFFF;
  return storeClosedUp(lanes, kTwoBytes, twoBytes & 0xFF, twoBytes >> 8, out);
}

// The byte shuffles that lay out eight three-byte sequences, in 24 bytes, from a vector of their
// first two bytes in 16-bit lanes and one of their last bytes in the low bytes of 16-bit lanes:
// the first 16 bytes from each, and the last 8.
struct ThreeByteShuffles {
  unsigned char m_head[2][16];
  unsigned char m_tail[2][16];
};
constexpr ThreeByteShuffles makeThreeByteShuffles() {
  ThreeByteShuffles shuffles{};
  for (unsigned at = 0; at < 32; ++at) {
    const unsigned lane = at / 3;
    const unsigned byte = at % 3;
    unsigned char(&target)[2][16] = at < 16 ? shuffles.m_head : shuffles.m_tail;
    const unsigned index = at % 16;
    const bool there = at < 24;
    target[0][index] = there && byte < 2 ? static_cast<unsigned char>(2 * lane + byte) : 0x80;
    target[1][index] = there && byte == 2 ? static_cast<unsigned char>(2 * lane) : 0x80;
  }
  return shuffles;
}
constexpr ThreeByteShuffles kThreeBytes = makeThreeByteShuffles();

__m256i shuffleBoth(__m256i v, const unsigned char* indices) {
  return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(load16(indices)));
}

// Sixteen code points from 0x800 to 0xFFFF in 16-bit lanes: 48 bytes at out.
void encodeThreeBytes(__m256i v, char* out) {
  const __m256i six = _mm256_set1_epi16(0x3F);
  const __m256i firstTwo = _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi16(v, 12),
                      _mm256_slli_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 6), six), 8)),
      _mm256_set1_epi16(static_cast<short>(0x80E0)));
  const __m256i last = _mm256_or_si256(_mm256_and_si256(v, six), _mm256_set1_epi16(0x80));
  const __m256i head = _mm256_or_si256(shuffleBoth(firstTwo, kThreeBytes.m_head[0]),
                                       shuffleBoth(last, kThreeBytes.m_head[1]));
  const __m256i tail = _mm256_or_si256(shuffleBoth(firstTwo, kThreeBytes.m_tail[0]),
                                       shuffleBoth(last, kThreeBytes.m_tail[1]));
  store16(out, _mm256_castsi256_si128(head));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(tail));
  store16(out + 24, _mm256_extracti128_si256(head, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 40), _mm256_extracti128_si256(tail, 1));
}

// Sixteen code points below 0x10000 in 16-bit lanes, which are those at p: blocks of one length
// of sequence, or of ASCII and two-byte ones, take a way of their own, and the rest go eight at a
// time in 32-bit lanes. Returns the bytes written; the stores reach 52 bytes past out.
template <class Element>
size_t encodeSixteen(__m256i v, const Element* p, char* out) {
  if (_mm256_testz_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80)))) {
    store16(out, _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08)));
    return 16;
  }
  const unsigned belowThreeBytes =
      mask32(_mm256_cmpeq_epi16(_mm256_srli_epi16(v, 11), _mm256_setzero_si256()));
  if (belowThreeBytes == 0xFFFFFFFF) return encodeOneOrTwoBytes(v, out);
  if (belowThreeBytes == 0) {
    encodeThreeBytes(v, out);
    return 48;
  }
  const size_t first = encodeLanes(lanesOf(p), out);
  return first + encodeLanes(lanesOf(p + 8), out + first);
}

// Room that a block's stores may reach past the output position.
constexpr ptrdiff_t kEncodeRoom = 64;

}  // namespace

void encodeUTF8(const unsigned char* codePoints, size_t count, char* text, size_t size) {
  const unsigned char* p = codePoints;
  const unsigned char* const end = codePoints + count;
  char* out = text;
  const char* const outEnd = text + size;
  while (end - p >= 32 && outEnd - out >= kEncodeRoom) {
    const __m256i v = load32(p);
    p += 32;
    if (mask32(v) == 0) {
      store32(out, v);
      out += 32;
      continue;
    }
    out += encodeOneOrTwoBytes(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)), out);
    out += encodeOneOrTwoBytes(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)), out);
  }
  encodeUTF8Scalar(p, end, out, outEnd);
}

void encodeUTF8(const WideChar* codePoints, size_t count, char* text, size_t size) {
  const WideChar* p = codePoints;
  const WideChar* const end = codePoints + count;
  char* out = text;
  const char* const outEnd = text + size;
  for (; end - p >= 16 && outEnd - out >= kEncodeRoom; p += 16) {
    out += encodeSixteen(load32(p), p, out);
  }
  encodeUTF8Scalar(p, end, out, outEnd);
}

namespace {

// The eight code points at p, which are `lanes`; five- and six-byte sequences one by one. The
// block's stores reach 32 bytes past out, which the room must hold: the eight before may have
// taken up to 48 bytes.
void encodeEight(__m256i lanes, const uint32_t* p, char*& out, const char* outEnd) {
  if (outEnd - out >= 32 &&
      _mm256_testz_si256(lanes, _mm256_set1_epi32(static_cast<int>(0xFFE00000)))) {
    out += encodeLanes(lanes, out);
  } else {
    for (int k = 0; k < 8; ++k) encodeUTF8Step(p[k], out, outEnd);
  }
}

}  // namespace

void encodeUTF8(const uint32_t* codePoints, size_t count, char* text, size_t size) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  char* out = text;
  const char* const outEnd = text + size;
  while (end - p >= 16 && outEnd - out >= kEncodeRoom) {
    const __m256i a = load32(p);
    const __m256i b = load32(p + 8);
    if (_mm256_testz_si256(_mm256_or_si256(a, b),
                           _mm256_set1_epi32(static_cast<int>(0xFFFF0000)))) {
      out += encodeSixteen(_mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8), p, out);
      p += 16;
      continue;
    }
    encodeEight(a, p, out, outEnd);
    encodeEight(b, p + 8, out, outEnd);
    p += 16;
  }
  encodeUTF8Scalar(p, end, out, outEnd);
}

}  // namespace KIV::detail::avx2

#endif
