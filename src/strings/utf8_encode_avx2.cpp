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

// Four 32-bit lanes of UTF-8 sequences of 1 to 4 bytes, each in the last bytes of its lane, their
// lengths less one in two bits each: the low bits in the low nibble, the high ones in the high
// nibble.
constexpr auto kClose = makeCloseUpTable<256>(
    4,
    [](unsigned lengths, unsigned lane) {
      return 1 + ((lengths >> lane) & 1) + 2 * ((lengths >> (lane + 4)) & 1);
    },
    true);

// Encodes eight code points below 0x200000, each in its lane, and writes the sequences closed
// up, in two stores of 16 bytes. Returns the bytes written. Every lane holds the four-byte form's
// bytes, lead first, each marked as a continuation byte; a sequence of L bytes is the last L of
// them, whose first carries no more bits than the shorter lead has room for, so that its mark
// alone differs (from 0x80 to 0xC0, 0xE0 or 0xF0). ASCII moves to the last byte as it is. Few
// constants, so that the loop keeps them in registers.
[[gnu::always_inline]] inline size_t encodeLanes(__m256i v, char* out) {
  const __m256i extra = _mm256_sub_epi32(
      _mm256_setzero_si256(),
      _mm256_add_epi32(_mm256_add_epi32(_mm256_cmpgt_epi32(v, _mm256_set1_epi32(0x7F)),
                                        _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0x7FF))),
                       _mm256_cmpgt_epi32(v, _mm256_set1_epi32(0xFFFF))));
  const __m256i spread = _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi32(v, 18),
                      _mm256_and_si256(_mm256_srli_epi32(v, 4), _mm256_set1_epi32(0x3F00))),
      _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(v, 10), _mm256_set1_epi32(0x3F0000)),
                      _mm256_srli_epi32(_mm256_slli_epi32(v, 26), 2)));
  // The lead's mark beyond 0x80, by the length less one: in the third byte for two bytes, the
  // second for three, the first for four.
  const __m256i marks =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 0x400000, 0x6000, 0x70, 0, 0, 0, 0), extra);
  const __m256i sequences = _mm256_or_si256(
      _mm256_or_si256(spread, _mm256_set1_epi32(static_cast<int>(0x80808080))), marks);
  const __m256i ascii = _mm256_cmpeq_epi32(extra, _mm256_setzero_si256());
  const __m256i lanes = _mm256_blendv_epi8(sequences, _mm256_slli_epi32(v, 24), ascii);
  // The two bits of the lengths, each moved to the sign and gathered one per lane.
  const unsigned ones =
      static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(extra, 31))));
  const unsigned twos =
      static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(extra, 30))));
  // The lengths are counted from the bits: the next block's stores wait for them.
  const __m128i low = _mm_shuffle_epi8(_mm256_castsi256_si128(lanes),
                                       load16(kClose.m_shuffle[(ones & 0xF) | (twos & 0xF) << 4]));
  const __m128i high = _mm_shuffle_epi8(_mm256_extracti128_si256(lanes, 1),
                                        load16(kClose.m_shuffle[ones >> 4 | (twos & 0xF0)]));
  store16(out, low);
  store16(out + 4 + bitCount(ones & 0xF) + 2 * bitCount(twos & 0xF), high);
  return 8 + bitCount(ones) + 2 * bitCount(twos);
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

// Thirty-two Latin-1 bytes, of which those set in `high` are from 0x80 on: a byte from 0x80 is
// the lead 0xC2 or 0xC3 (its top bit) and itself less bit 6 as the trail. Interleaving the leads
// with the trails gives each byte a 16-bit lane, lead first, and kTwoBytes closes up each eight
// by their bits of `high`: the lanes of bytes 0-7 and 16-23 come in one register, those of 8-15
// and 24-31 in the other. A block of none but such bytes is the lanes as they are, in order, with
// no closing up. Returns the bytes written; the stores reach 64 bytes past out.
[[gnu::always_inline]] inline size_t expandLatin1(__m256i v, unsigned high, char* out) {
  const __m256i upper = _mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(0xBF)));
  const __m256i leads =
      _mm256_blendv_epi8(v, _mm256_sub_epi8(_mm256_set1_epi8(static_cast<char>(0xC2)), upper), v);
  const __m256i trails = _mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xBF)));
  const __m256i first = _mm256_unpacklo_epi8(leads, trails);
  const __m256i second = _mm256_unpackhi_epi8(leads, trails);
  if (high == 0xFFFFFFFF) {
    store32(out, _mm256_permute2x128_si256(first, second, 0x20));
    store32(out + 32, _mm256_permute2x128_si256(first, second, 0x31));
    return 64;
  }
  const unsigned m0 = high & 0xFF;
  const unsigned m1 = (high >> 8) & 0xFF;
  const unsigned m2 = (high >> 16) & 0xFF;
  const unsigned m3 = high >> 24;
  const __m256i a = _mm256_shuffle_epi8(
      first, _mm256_inserti128_si256(_mm256_castsi128_si256(load16(kTwoBytes.m_shuffle[m0])),
                                     load16(kTwoBytes.m_shuffle[m2]), 1));
  const __m256i b = _mm256_shuffle_epi8(
      second, _mm256_inserti128_si256(_mm256_castsi128_si256(load16(kTwoBytes.m_shuffle[m1])),
                                      load16(kTwoBytes.m_shuffle[m3]), 1));
  // Each offset from the bits before it, apart from the others, so that no store waits on the
  // one before.
  store16(out, _mm256_castsi256_si128(a));
  store16(out + 8 + bitCount(m0), _mm256_castsi256_si128(b));
  store16(out + 16 + bitCount(high & 0xFFFF), _mm256_extracti128_si256(a, 1));
  store16(out + 24 + bitCount(high & 0xFFFFFF), _mm256_extracti128_si256(b, 1));
  return 32 + bitCount(high);
}

// The 32 Latin-1 bytes at p, encoded at out. Returns the bytes written; the stores reach 64 bytes
// past out.
[[gnu::always_inline]] inline size_t encodeLatin1Block(const unsigned char* p, char* out) {
  const __m256i v = load32(p);
  const unsigned high = mask32(v);
  if (high == 0) {
    store32(out, v);
    return 32;
  }
  return expandLatin1(v, high, out);
}

}  // namespace

void encodeUTF8(const unsigned char* codePoints, size_t count, char* text, size_t size) {
  const unsigned char* p = codePoints;
  const unsigned char* const end = codePoints + count;
  char* out = text;
  const char* const outEnd = text + size;
  // The room left is at least the bytes left, so that while a block's room of them is left the
  // room need not be checked: the blocks so taken are counted ahead.
  const size_t roomy = count >= kEncodeRoom ? (count - kEncodeRoom) / 32 + 1 : 0;
  for (size_t block = 0; block < roomy; ++block, p += 32) out += encodeLatin1Block(p, out);
  if (end - p >= 32 && outEnd - out >= kEncodeRoom) {
    out += encodeLatin1Block(p, out);
    p += 32;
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
[[gnu::always_inline]] inline void encodeEight(__m256i lanes, const uint32_t* p, char*& out,
                                               const char* outEnd) {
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
